#!/usr/bin/env bash
# Writes the golden outputs from the baseline programs, for every case of
# tests/golden/cases.txt: tests/golden/NAME/ holds geneclust's standard output with the
# elapsed-time figure masked (geneclust.stdout), its exit status (geneclust.status), every
# file it wrote (files/), and looeval's standard output and status on the input table and on
# the two result tables (looeval-table.*, looeval-actualgenes.*, looeval-meangenes.*).
# Run it only when a case is added or changed, and review the difference before committing.
# geneclust runs in an empty directory with the table one level up, as the golden test runs
# ours, since its output names the table as given.
#   usage: tests/golden/regenerate.sh [BASELINE_SOURCE_DIR]   (default $GENECLUST_SHARED_DIR/baseline,
#   GENECLUST_SHARED_DIR defaulting to ../shared)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source_dir=${1:-${GENECLUST_SHARED_DIR:-../shared}/baseline}
[ -f "$source_dir/Makefile" ] ||
  { echo "regenerate.sh: no baseline sources in $source_dir (give their folder)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/golden-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The sources are read-only: built out of tree, plainly.
mkdir "$work/baseline"
env -u MAKEFLAGS -u CFLAGS -u CC make -s -C "$source_dir" OUT="$work/baseline"

# run NAME COMMAND...: standard output to NAME.stdout, the exit status to NAME.status.
run() {
  local name=$1 status=0
  shift
  env -u TERM "$@" >"$name.stdout" || status=$?
  echo "$status" >"$name.status"
}

while read -r name table options; do
  case "$name" in '' | '#'*) continue ;; esac
  read -r -a options <<<"$options"
  golden="$root/tests/golden/$name"
  rm -rf "$golden"
  mkdir -p "$golden/files" "$work/$name/run"
  cp "$table" "$work/$name/"
  (cd "$work/$name/run" &&
    run "$golden/geneclust" "$work/baseline/geneclust" -f "../$(basename "$table")" "${options[@]}")
  sed -i 's/TOTAL TIME REQUIRED=-\{0,1\}[0-9]\{1,\} millisec/TOTAL TIME REQUIRED=# millisec/g' \
    "$golden/geneclust.stdout"
  cp "$work/$name/run/"* "$golden/files/"
  run "$golden/looeval-table" "$work/baseline/looeval" "$table"
  for result in actualgenes meangenes; do
    run "$golden/looeval-$result" "$work/baseline/looeval" "$golden/files/$result.txt"
  done
  echo "$name: geneclust status $(cat "$golden/geneclust.status"), $(ls "$golden/files" | wc -l) files"
done <tests/golden/cases.txt
du -sh --apparent-size tests/golden
