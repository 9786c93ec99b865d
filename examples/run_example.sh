#!/usr/bin/env bash
# Builds the programs, clusters the bundled leukaemia table in a scratch directory and scores
# the full table and both result tables, so the three accuracies stand side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
table="$root/examples/all_leukaemia_b_vs_t_top2000.txt"
out=${1:-$root/build/example-run}
mkdir -p "$out"
cd "$out"
"$root/build/release/geneclust/geneclust" -f "$table"
echo
echo "Results in $out"
for t in "$table" actualgenes.txt meangenes.txt; do
  printf '%-20s' "$(basename "$t")"
  "$root/build/release/looeval/looeval" "$t" | tr -d '\n'
  echo
done
