#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset `fuzz`: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from its committed
# corpus, and prints each harness's executions per second. Fails on any finding (crash,
# sanitizer report, leak, timeout, memory blow-up, a difference from the baseline); the input
# that found it is kept in build/fuzz/findings/.
# The harnesses that compare with the baseline run when the build has it (by default when
# ../shared/baseline exists; CMAKE_ARGS such as -DGENECLUST_BASELINE_DIR=DIR go to the
# configure step).
#   usage: fuzz/run_fuzzers.sh [SECONDS_PER_HARNESS [CMAKE_ARGS...]]   (default 60; what CI runs)
#          fuzz/run_fuzzers.sh --long [SECONDS_PER_HARNESS [CMAKE_ARGS...]]   (default 3600)
# The long campaign keeps what it finds worth keeping in build/fuzz/long-corpus/HARNESS, so that
# each campaign goes on from where the last one stopped, and takes inputs up to 4 KiB. An hour
# is some 10 to 400 million runs per harness at the rates the bounded run prints; run it on a
# machine of its own, or one harness at a time:
#   HARNESSES=sample_table fuzz/run_fuzzers.sh --long 36000
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi
seconds="${1:-$([ "$long" = 1 ] && echo 3600 || echo 60)}"
configure_args=("${@:2}")
max_len=$([ "$long" = 1 ] && echo 4096 || echo 512)

# Scratch on a memory file system where there is one: the whole-program harnesses write their
# result files there for every input.
scratch_root="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
work="$(cd "$(mktemp -d "$scratch_root/fuzz-run-XXXXXX")" && pwd)"
trap 'rm -rf "$work"' EXIT
findings="$PWD/build/fuzz/findings"

# Warnings are the gcc builds' business; this build looks for memory and UB faults only.
if ! { CXXFLAGS= cmake --preset fuzz "${configure_args[@]}" && cmake --build --preset fuzz -j4; } \
  >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi
mkdir -p "$findings"

# harness:corpus (the differential harnesses share the corpora of the plain runs)
pairs=(sample_table:sample_table number_parse:number_parse geneclust_run:geneclust_run
  looeval_run:looeval_run sampletable_readers:sampletable_readers fold_file:fold_file
  json_reader:json_reader names_file:names_file gzip_input:gzip_input)
if grep -q '^GENECLUST_BASELINE_DIR:PATH=/' build/fuzz/CMakeCache.txt; then
  pairs+=(geneclust_vs_baseline:geneclust_run looeval_vs_baseline:looeval_run)
else
  echo "fuzz_geneclust_vs_baseline, fuzz_looeval_vs_baseline: not built (no baseline; configure with -DGENECLUST_BASELINE_DIR=DIR)"
fi

failed=0
for pair in "${pairs[@]}"; do
  harness="${pair%%:*}"
  if [ -n "${HARNESSES:-}" ] && [[ " $HARNESSES " != *" $harness "* ]]; then continue; fi
  binary="$PWD/build/fuzz/fuzz/fuzz_$harness"
  # New inputs go to a scratch copy, or in a long campaign to its kept corpus; the committed
  # corpus stays small and reviewed.
  corpus="$work/corpus-$harness"
  [ "$long" = 1 ] && corpus="$PWD/build/fuzz/long-corpus/$harness"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"${pair#*:}"/* "$corpus"/
  log="$work/$harness.log"
  status=0
  TMPDIR="$work" "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$harness-" \
    "$corpus" >"$log" 2>&1 || status=$?
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz_$harness: FINDING (status $status) after ${executions:-?} executions"
    grep -E 'ERROR|runtime error|SUMMARY|differs|Test unit written' "$log" | head -20 || true
  else
    echo "fuzz_$harness: ${executions} executions in ${seconds} s (${rate} per second), no finding"
  fi
done
exit "$failed"
