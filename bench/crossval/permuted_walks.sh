#!/usr/bin/env bash
# Why a permutation costs what it costs: geneclust-cv on all_bt (128 x 12,625), 10 folds, one
# thread, once on the table's labels and once with P permuted labellings; each run's trials of
# a candidate (geneclust's best_trial) and similarity judgements counted through uprobes, and
# per selection (11 a labelling: 10 folds and all samples) the trials, the time and the time a
# trial. The folds' label-independent work (moments, normalised genes, distances) is made once
# and reused by every labelling; what is left per labelling is the walk on labels that carry no
# information, whose clusters never reach degree 1.0 early, so each tries nearly every later
# gene. Needs root for perf probe (without it only the times are printed).
#
#     bench/crossval/permuted_walks.sh [P]      (P = 4 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}
data=${BENCH_DATA:-$root/build/bench-data}
permutations=${1:-4}
[ -f "$data/all_bt.txt" ] || python3 "$shared/data/make_tables.py" "$data" all_bt >/dev/null
scratch=$(mktemp -d /dev/shm/permuted-walks.XXXXXX 2>/dev/null || mktemp -d)
# A copy of its own, so that the probes are this script's alone.
cp "$root/build/release/crossval/geneclust-cv" "$scratch/cv"
cv=$scratch/cv
# perf probe names the probes of a binary called cv "probe_cv".
group=probe_cv
cleanup() {
  perf probe -d "$group:*" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

probed=no
# The first function whose mangled name starts so (whatever parameters it has now).
address() { nm "$cv" | awk -v name="$1" 'index($3, name) == 1 && $2 == "T" {print "0x" $1; exit}'; }
if perf probe -x "$cv" -a "trial=$(address _ZN9geneclust10best_trialE)" >/dev/null 2>&1 &&
  perf probe -x "$cv" -a "similarity=$(address _ZN9geneclust20calculate_similarityE)" >/dev/null 2>&1; then
  probed=yes
fi

# Seconds of one run, and with probes its trial and similarity counts.
measure() {
  local start end
  if [ "$probed" = yes ]; then
    perf stat -x, -e "$group:trial,$group:similarity" -o "$scratch/counts" \
      "$cv" -f "$data/all_bt.txt" -k 10 -j 1 -o "$scratch/out" "$@" >/dev/null
    awk -F, -v group="$group" 'index($3, group) == 1 {printf "%s ", $1}' "$scratch/counts"
  fi
  start=$(date +%s.%N)
  "$cv" -f "$data/all_bt.txt" -k 10 -j 1 -o "$scratch/out" "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$start $end" | awk '{print $2 - $1}'
}

echo "all_bt, 10 folds, one thread; load $(cut -d' ' -f1 /proc/loadavg)"
read -r -a plain <<<"$(measure)"
read -r -a permuted <<<"$(measure --permutations "$permutations")"
if [ "$probed" = yes ]; then
  awk -v p="$permutations" -v t0="${plain[0]}" -v s0="${plain[1]}" -v w0="${plain[2]}" \
    -v t1="${permuted[0]}" -v s1="${permuted[1]}" -v w1="${permuted[2]}" 'BEGIN {
      sel = 11; extra = (t1 - t0) / (p * sel); extra_s = (s1 - s0) / (p * sel)
      per = (w1 - w0) / (p * sel)
      printf "table labels: %d trials, %d similarity judgements per selection; run %.3f s\n", t0 / sel, s0 / sel, w0
      printf "permuted:     %d trials, %d similarity judgements per selection (%.0fx); %.1f ms a selection, %.0f ns a trial\n", extra, extra_s, extra / (t0 / sel), per * 1000, per / extra * 1e9
      printf "100 permutations would take about %.0fx the single run (goal <= 40x)\n", (w0 + 100 * (w1 - w0) / p) / w0
    }'
else
  echo "perf probe unavailable: times only"
  awk -v p="$permutations" -v w0="${plain[0]}" -v w1="${permuted[0]}" 'BEGIN {
    printf "single run %.3f s; a permutation %.3f s (%.1f ms a selection); 100 permutations about %.0fx the single run\n", w0, (w1 - w0) / p, (w1 - w0) / p / 11 * 1000, (w0 + 100 * (w1 - w0) / p) / w0 }'
fi
