#!/usr/bin/env bash
# Builds the programs, clusters the bundled leukaemia table in a scratch directory and scores
# the full table and both result tables, so the three accuracies stand side by side.
# Usage: examples/run_example.sh [OUTPUT_DIR]   (default build/example-run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
table="$root/examples/all_leukaemia_b_vs_t_top2000.txt"
out=${1:-$root/build/example-run}
mkdir -p "$out"
cd "$out"
"$root/build/release/geneclust/geneclust" -f "$table"

accuracy() { "$root/build/release/looeval/looeval" "$1" | sed -n 's/^Accuracy::\t *//p'; }
echo
echo "Result files in $out"
echo "Leave-one-out K-nearest-neighbour accuracy (%):"
printf '  %-42s %s\n' "full table ($(head -c 40 "$table" | awk 'NR==1{print $2}') genes)" "$(accuracy "$table")"
printf '  %-42s %s\n' "actualgenes.txt (most relevant genes)" "$(accuracy actualgenes.txt)"
printf '  %-42s %s\n' "meangenes.txt (cluster mean genes)" "$(accuracy meangenes.txt)"
