#!/usr/bin/env bash
# The Snakemake workflow runs the folds of two tables as independent jobs, and those of a third
# with repeats, permutations and thresholds chosen inside the folds (each repeat and permutation
# a job too), and merges them into exactly the files of single geneclust-cv runs. Skipped
# (status 77) where snakemake is not installed.
# The configuration is of the oldest form (settings at the top level), which keeps working.
# Usage: run_workflow_test.sh SOURCE_DIR GENECLUST_CV GENECLUST_REPORT
set -euo pipefail
source_dir=$1
cv=$2
report=$3
if ! command -v snakemake >/dev/null 2>&1; then
  echo "snakemake is not installed (Debian: apt-get install snakemake): the workflow test is skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/all_leukaemia_b_vs_t_top2000.txt" "$source_dir/examples/noise_40x500.txt" "$work/"
cat > "$work/config.yaml" <<CONFIG
tables:
  leukaemia: $work/all_leukaemia_b_vs_t_top2000.txt
  noise: $work/noise_40x500.txt
  rounds:
    path: $work/noise_40x500.txt
    repeats: 2
    permutations: 3
    thresholds: [0.9, 0.8]
    inner_folds: 3
folds: 5
seed: 7
threshold: 0.8
output: $work/merged
geneclust_cv: $cv
geneclust_report: $report
CONFIG
snakemake -s "$source_dir/workflow/Snakefile" --configfile "$work/config.yaml" --cores 2 \
  --directory "$work" --quiet >"$work/snakemake.log" 2>&1 || { cat "$work/snakemake.log"; exit 1; }

status=0
for table in leukaemia noise rounds; do
  input=$work/all_leukaemia_b_vs_t_top2000.txt
  [ "$table" != leukaemia ] && input=$work/noise_40x500.txt
  more=()
  [ "$table" = rounds ] &&
    more=(--repeats 2 --permutations 3 --thresholds 0.8,0.9 --inner-folds 3)
  "$cv" -f "$input" -k 5 -s 7 -t 0.8 -j 2 "${more[@]}" -o "$work/single/$table" >/dev/null
  # Everything a single run writes, but its run.json (whose command line differs), must be in
  # the merged folder with the same bytes; the merged folder adds only the fold files.
  for file in "$work/single/$table"/*; do
    name=$(basename "$file")
    [ "$name" = run.json ] && continue
    if ! cmp -s "$file" "$work/merged/$table/$name"; then
      echo "$table: $name differs from a single run (or is missing)"
      status=1
    fi
  done
  for file in "$work/merged/$table"/*; do
    name=$(basename "$file")
    case $name in
      cv_fold-*.tsv | cv_repeat-*.tsv | cv_permutation-*.tsv | run.json | report.html) ;;
      *) [ -e "$work/single/$table/$name" ] || { echo "$table: $name is not a file of a single run"; status=1; } ;;
    esac
  done
  [ -s "$work/merged/$table/report.html" ] || { echo "$table: no report.html"; status=1; }
  folds=$(ls "$work/merged/$table" | grep -c '^cv_fold-')
  [ "$folds" = 6 ] || { echo "$table: $folds fold files, expected 6"; status=1; }
done
jobs=$(ls "$work/merged/rounds" | grep -c -E '^cv_(repeat|permutation)-')
[ "$jobs" = 4 ] || { echo "rounds: $jobs repeat and permutation files, expected 4"; status=1; }
[ "$(cut -f1 "$work/merged/summary.tsv" | tr '\n' ' ')" = "table leukaemia noise rounds " ] ||
  { echo "summary.tsv does not list every table"; status=1; }
[ $status = 0 ] && echo "the merged jobs of every table equal single runs"
exit $status
