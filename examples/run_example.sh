#!/usr/bin/env bash
# The quick start: sets up what a fresh Debian machine lacks, builds the programs, clusters the
# bundled leukaemia table and scores the full table and both result tables side by side, then
# cross-validates the selection on the leukaemia table and on a table of pure noise, so the
# honest (inside the folds) and the optimistic (all samples) figures stand side by side, and
# writes an HTML report of the leukaemia results.
# Usage: examples/run_example.sh [OUTPUT_DIR]   (default build/example-run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# What the build and the test suite need from Debian's archive (zlib for compressed input,
# nettle for the SHA-256 of the run records).
. "$root/packaging/require_packages.sh"
require_packages g++ make cmake libgtest-dev groff-base zlib1g-dev nettle-dev

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=$root/build/release
table="$root/examples/all_leukaemia_b_vs_t_top2000.txt"
out=${1:-$root/build/example-run}
mkdir -p "$out"
cd "$out"
"$bin/geneclust/geneclust" -f "$table"

accuracy() { "$bin/looeval/looeval" "$1" | sed -n 's/^Accuracy::\t *//p'; }
echo
echo "Result files in $out"
echo "Leave-one-out K-nearest-neighbour accuracy (%):"
printf '  %-42s %s\n' "full table ($(head -c 40 "$table" | awk 'NR==1{print $2}') genes)" "$(accuracy "$table")"
printf '  %-42s %s\n' "actualgenes.txt (most relevant genes)" "$(accuracy actualgenes.txt)"
printf '  %-42s %s\n' "meangenes.txt (cluster mean genes)" "$(accuracy meangenes.txt)"

# Those figures score the genes on the samples that chose them. Cross-validation chooses them
# inside each fold instead; on noise only that figure stays near chance.
for case in "leukaemia:$table" "noise:$root/examples/noise_40x500.txt"; do
  name=${case%%:*}
  echo
  echo "Cross-validated ($name table, 10 folds):"
  "$bin/crossval/geneclust-cv" -f "${case#*:}" -o "$out/cv-$name" | sed -n '/^  /p'
done
"$bin/report/geneclust-report" "$out/cv-leukaemia" -o "$out/report.html" >/dev/null
echo
echo "HTML report of the cross-validated leukaemia results: $out/report.html"
