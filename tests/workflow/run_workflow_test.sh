#!/usr/bin/env bash
# The Snakemake workflow runs the folds of two tables as independent jobs and merges them into
# exactly the files of single geneclust-cv runs. Skipped (status 77) where snakemake is not
# installed.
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
for table in leukaemia noise; do
  input=$work/all_leukaemia_b_vs_t_top2000.txt
  [ "$table" = noise ] && input=$work/noise_40x500.txt
  "$cv" -f "$input" -k 5 -s 7 -t 0.8 -j 2 -o "$work/single/$table" >/dev/null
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
      cv_fold-*.tsv | run.json | report.html) ;;
      *) [ -e "$work/single/$table/$name" ] || { echo "$table: $name is not a file of a single run"; status=1; } ;;
    esac
  done
  [ -s "$work/merged/$table/report.html" ] || { echo "$table: no report.html"; status=1; }
  folds=$(ls "$work/merged/$table" | grep -c '^cv_fold-')
  [ "$folds" = 6 ] || { echo "$table: $folds fold files, expected 6"; status=1; }
done
[ "$(cut -f1 "$work/merged/summary.tsv" | tr '\n' ' ')" = "table leukaemia noise " ] ||
  { echo "summary.tsv does not list both tables"; status=1; }
[ $status = 0 ] && echo "the merged folds of both tables equal single runs"
exit $status
