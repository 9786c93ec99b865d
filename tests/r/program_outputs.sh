#!/usr/bin/env bash
# Runs the built programs on the tables of cases.txt and leaves their outputs where the R
# package's tests read them (the environment variable GENECLUST_R_PROGRAM_OUTPUTS names the
# folder):
#   OUT/cases.tsv                 name, table (absolute path), threshold, folds, seed
#   OUT/NAME/geneclust/           geneclust -f TABLE -t THRESHOLD -o ...: its result files
#   OUT/NAME/geneclust.stdout     its standard output (the trace and the summary)
#   OUT/NAME/looeval.stdout       looeval TABLE
#   OUT/NAME/cv/                  geneclust-cv -f TABLE -t THRESHOLD -k FOLDS -s SEED -o ...
#   OUT/noise/cv_rounds/          the same with --repeats 2 --permutations 4
#                                 --thresholds 0.8,0.9 --inner-folds 3
# usage: program_outputs.sh OUT REPOSITORY GENECLUST LOOEVAL GENECLUST_CV
set -euo pipefail
out=$1 root=$2 geneclust=$3 looeval=$4 cv=$5
rm -rf "$out"
mkdir -p "$out"
printf 'name\ttable\tthreshold\tfolds\tseed\n' >"$out/cases.tsv"
while read -r name table threshold folds seed; do
  case "$name" in '' | '#'*) continue ;; esac
  path=$root/$table
  mkdir -p "$out/$name"
  "$geneclust" -f "$path" -t "$threshold" -o "$out/$name/geneclust" >"$out/$name/geneclust.stdout"
  "$looeval" "$path" >"$out/$name/looeval.stdout"
  "$cv" -f "$path" -t "$threshold" -k "$folds" -s "$seed" -j 2 -o "$out/$name/cv" >/dev/null
  [ "$name" = noise ] &&
    "$cv" -f "$path" -t "$threshold" -k "$folds" -s "$seed" -j 2 --repeats 2 --permutations 4 \
      --thresholds 0.8,0.9 --inner-folds 3 -o "$out/$name/cv_rounds" >/dev/null
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$path" "$threshold" "$folds" "$seed" >>"$out/cases.tsv"
done <"$root/tests/r/cases.txt"
