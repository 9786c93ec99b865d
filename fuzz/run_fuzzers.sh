#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset `fuzz`: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from its committed
# corpus, and prints each harness's executions per second. Fails on any finding (crash,
# sanitizer report, leak, timeout, memory blow-up, a difference from the baseline); the input
# that found it is kept in build/fuzz/findings/.
# The harnesses that compare with the baseline run when the build has it: give
# -DGENECLUST_BASELINE_DIR=DIR among the CMAKE_ARGS, which go to the configure step.
#   usage: fuzz/run_fuzzers.sh [SECONDS_PER_HARNESS [CMAKE_ARGS...]]   (default 60; what CI runs)
#          fuzz/run_fuzzers.sh --long [SECONDS_PER_HARNESS [CMAKE_ARGS...]]   (default 3600)
# The long campaign keeps what it finds worth keeping in build/fuzz/long-corpus/HARNESS, so that
# each campaign goes on from where the last one stopped, and takes inputs up to 4 KiB. An hour
# is some 10 to 400 million runs per harness at the rates the bounded run prints; run it on a
# machine of its own, or a few harnesses at a time (JOBS of them at once, default 1):
#   HARNESSES=sample_table fuzz/run_fuzzers.sh --long 36000
#   JOBS=3 fuzz/run_fuzzers.sh --long 1800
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

# run_harness HARNESS CORPUS: one bounded run; its report line goes to $work/HARNESS.result and
# its status to $work/HARNESS.status.
run_harness() {
  local harness="$1" corpus_name="$2"
  local binary="$PWD/build/fuzz/fuzz/fuzz_$harness"
  # New inputs go to a scratch copy, or in a long campaign to its kept corpus; the committed
  # corpus stays small and reviewed.
  local corpus="$work/corpus-$harness"
  [ "$long" = 1 ] && corpus="$PWD/build/fuzz/long-corpus/$harness"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$corpus_name"/* "$corpus"/
  local log="$work/$harness.log" status=0
  TMPDIR="$work" "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$harness-" \
    "$corpus" >"$log" 2>&1 || status=$?
  local executions rate
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  if [ "$status" -ne 0 ]; then
    { echo "fuzz_$harness: FINDING (status $status) after ${executions:-?} executions"
      grep -E 'ERROR|runtime error|SUMMARY|differs|Test unit written' "$log" | head -20 || true
    } >"$work/$harness.result"
  else
    echo "fuzz_$harness: ${executions} executions in ${seconds} s (${rate} per second), no finding" \
      >"$work/$harness.result"
  fi
  echo "$status" >"$work/$harness.status"
}

# JOBS harnesses at a time (default 1: each has a core to itself).
jobs=${JOBS:-1}
ran=()
for pair in "${pairs[@]}"; do
  harness="${pair%%:*}"
  if [ -n "${HARNESSES:-}" ] && [[ " $HARNESSES " != *" $harness "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_harness "$harness" "${pair#*:}" &
  ran+=("$harness")
done
wait
failed=0
for harness in "${ran[@]}"; do
  cat "$work/$harness.result"
  [ "$(cat "$work/$harness.status")" = 0 ] || failed=1
done
exit "$failed"
