#!/usr/bin/env bash
# Runs every benchmark: the kernel benchmarks of the release build, then each area's
# whole-program comparisons (bench/*/run.sh). Tables are derived into $BENCH_DATA
# (default build/bench-data) by the shared make_tables.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BENCH_DATA=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$BENCH_DATA"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
for script in "$root"/bench/*/run.sh; do
  echo "== $script"
  bash "$script"
done
