#!/usr/bin/env bash
# geneclust-cv against scikit-learn's cross-validated gene filter + KNN (sklearn_peer.py) on
# the 128 x 12,625 leukaemia table, at leave-one-out and 10 folds, on one core and on all,
# and geneclust-cv's peak memory on the 128 x 50,500 table against geneclust's own.
# Needs $GENECLUST_SHARED_DIR/data (make_tables.py); installs python3-sklearn and libopenblas0-pthread
# when run as root and they are missing. The peer runs under Debian's python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}
data=$root/build/bench-data
py=/usr/bin/python3
mkdir -p "$data"
cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
[ -f "$data/all_bt.txt" ] || python3 "$shared/data/make_tables.py" "$data" all_bt
[ -f "$data/all_wide.txt" ] || python3 "$shared/data/make_tables.py" "$data" all_wide
if ! $py -c 'import sklearn' 2>/dev/null || ! dpkg -s libopenblas0-pthread >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y -qq python3-sklearn libopenblas0-pthread >/dev/null
  else
    echo "scikit-learn is missing: apt-get install python3-sklearn libopenblas0-pthread" >&2
  fi
fi

cv=$root/build/release/crossval/geneclust-cv
gc=$root/build/release/geneclust/geneclust
cores=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The least wall time of three runs of a command, in seconds.
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local t
    /usr/bin/time -o "$scratch/time" -f %e "$@" >/dev/null 2>&1
    t=$(tail -1 "$scratch/time")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; fi
  done
  echo "$best"
}
peak_kb() { /usr/bin/time -o "$scratch/peak" -f %M "$@" >/dev/null 2>&1; tail -1 "$scratch/peak"; }

echo "cores: $cores"
# Whole processes, reading included; the peer's cross_val_score alone in the last column.
printf '%-28s %8s %8s %7s %14s\n' "all_bt (128 x 12,625)" "ours s" "peer s" "ratio" "peer's cv only"
for folds in 128 10; do
  for jobs in 1 "$cores"; do
    ours=$(best_of_three "$cv" -f "$data/all_bt.txt" -k "$folds" -j "$jobs" -o "$scratch/o")
    if $py -c 'import sklearn' 2>/dev/null; then
      peer=$(OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 best_of_three "$py" \
        "$root/bench/crossval/sklearn_peer.py" "$data/all_bt.txt" "$folds" "$jobs")
      ratio=$(awk -v a="$peer" -v b="$ours" 'BEGIN{printf "%.2f", a/b}')
      inner=$(OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$py" "$root/bench/crossval/sklearn_peer.py" \
        "$data/all_bt.txt" "$folds" "$jobs" | awk '{print $4}')
    else
      peer=n/a ratio=n/a inner=n/a
    fi
    printf '%-28s %8s %8s %7s %14s\n' "$folds folds, $jobs threads" "$ours" "$peer" "$ratio" "$inner"
  done
done
echo
echo "peak memory on all_wide (128 x 50,500), 10 folds, 8 threads:"
echo "  geneclust-cv $(peak_kb "$cv" -f "$data/all_wide.txt" -k 10 -j 8 -o "$scratch/w") KB"
echo "  geneclust    $(cd "$scratch" && peak_kb "$gc" -f "$data/all_wide.txt") KB"
