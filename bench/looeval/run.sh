#!/usr/bin/env bash
# Whole-program timings of looeval side by side with R's class::knn.cv (timed inside R,
# without the reading) and with the baseline's looeval, with looeval's peak memory against
# its budget of 1.3 x the table in floats + 16 MB. Installs R and its class package with
# apt-get when they are missing. Builds looeval and the baseline in the bench preset; tables are derived into $BENCH_DATA.
# The baseline and data tables come from $GENECLUST_SHARED_DIR (required).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/bench/looeval"
shared=$(cd "${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}" 2>/dev/null && pwd) ||
  { echo "needs the baseline and the data tables: set GENECLUST_SHARED_DIR to their folder" >&2; exit 1; }
data=${BENCH_DATA:-$root/build/bench-data}
repeats=${REPEATS:-3}
mkdir -p "$data"
# Without it the script would stop silently: the shell's error goes into the captured figure.
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

looeval="$root/build/bench/looeval/looeval"
baseline="$root/build/bench/baseline/looeval"
(cd "$root" && cmake --preset bench -DGENECLUST_BASELINE_DIR="$shared/baseline" >/dev/null &&
  cmake --build --preset bench --target looeval baseline_programs >/dev/null)
if ! command -v Rscript >/dev/null || ! Rscript -e 'library(class)' >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
    --no-install-recommends r-base-core r-cran-class >/dev/null
fi

[ -s "$data/digits.txt" ] || cp "$shared/data/digits.txt" "$data/digits.txt"
for name in all_bt all_bt_x4 synthetic:5000:50 synthetic:10000:50; do
  file="$data/$(echo "$name" | tr : _).txt"
  [ -s "$file" ] || python3 "$shared/data/make_tables.py" "$data" "$name" >/dev/null
done

# Best wall time in seconds (nanosecond clock) and the peak RSS in KB of that run.
best_run() {
  local best="" best_kb=""
  for _ in $(seq "$repeats"); do
    local start end kb s
    start=$(date +%s%N)
    kb=$( { /usr/bin/time -f "%M" "$@" >/dev/null; } 2>&1 | tail -1)
    end=$(date +%s%N)
    s=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", (b - a) / 1e9}')
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN{exit !(a<b)}'; then
      best=$s best_kb=$kb
    fi
  done
  echo "$best $best_kb"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ printf "%.1f", a / b }'; }

printf "%-20s %6s %6s | %9s %8s %9s | %9s %7s | %10s %7s\n" table N M looeval_s peak_MB budget_MB \
  knn.cv_s ratio baseline_s ratio
declare -A seconds
for name in digits all_bt all_bt_x4 synthetic_5000_50 synthetic_10000_50; do
  file="$data/$name.txt"
  read -r n m _ < <(head -n 1 "$file")
  read -r s kb < <(best_run "$looeval" "$file")
  seconds[$name]=$s
  budget=$(awk -v n="$n" -v m="$m" 'BEGIN{printf "%.1f", 1.3 * n * m * 4 / 1048576 + 16}')
  peak=$(awk -v kb="$kb" 'BEGIN{printf "%.1f", kb / 1024}')
  r=$(Rscript "$here/knn_cv.R" "$file" "$repeats")
  if [[ $name == synthetic_* ]]; then
    b="-" br="-"  # the baseline is cubic in N: hours at these sizes
  else
    read -r b _ < <(repeats=1 best_run "$baseline" "$file")
    br=$(ratio "$b" "$s")
  fi
  printf "%-20s %6s %6s | %9s %8s %9s | %9s %7s | %10s %7s\n" "$name" "$n" "$m" "$s" "$peak" \
    "$budget" "$r" "$(ratio "$r" "$s")" "$b" "$br"
done
echo "synthetic 5,000 -> 10,000 samples: time x$(ratio "${seconds[synthetic_10000_50]}" \
  "${seconds[synthetic_5000_50]}") (targets: <= 4.5; knn.cv ratio >= 3 on digits, all_bt," \
  "all_bt_x4; baseline ratio >= 100 on digits; peak <= budget)"
