#!/usr/bin/env bash
# Runs geneclust and looeval under valgrind's memcheck: one real run of each on the bundled
# example, looeval on geneclust's own result table, and three stops midway (a NaN in the
# engine, an unwritable result file, a class-count mismatch). Any memory error or leak, of
# any kind, or an unexpected exit status fails the script.
#   usage: tests/robustness/memcheck.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build/release}" && pwd)"
geneclust="$build/geneclust/geneclust"
looeval="$build/looeval/looeval"
example="$PWD/examples/all_leukaemia_b_vs_t_top2000.txt"
work="$(mktemp -d "${TMPDIR:-/tmp}/memcheck-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

failed=0
# check NAME EXPECTED_STATUS COMMAND...: with --quiet, valgrind writes its log only when it
# has something to report.
check() {
  local name="$1" expected="$2" status=0
  shift 2
  valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --log-file="$work/$name.valgrind" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if [ "$status" -eq "$expected" ] && [ ! -s "$work/$name.valgrind" ]; then
    echo "memcheck $name: status $status, no errors, no leaks"
  else
    echo "memcheck $name: FAILED (status $status, expected $expected)"
    cat "$work/$name.valgrind" "$work/$name.err"
    failed=1
  fi
}

check geneclust 0 "$geneclust" -f "$example"
check looeval 0 "$looeval" "$example"
check looeval-meangenes 0 "$looeval" meangenes.txt

printf '4 2 2\n0 1 1\nnan 2 2\n10 3 2\n1 4 1\n' >nan.txt
check geneclust-nan 1 "$geneclust" -f nan.txt
mkdir -p blocked/actualgenes.txt
cd blocked
check geneclust-unwritable 1 "$geneclust" -f "$example"
cd ..
printf '3 1 2\n1 1\n2 2\n3 3\n' >classes.txt
check looeval-classes 1 "$looeval" classes.txt
exit "$failed"
