#!/usr/bin/env bash
# Runs every benchmark: each area's kernel benchmarks and whole-program comparisons
# (bench/*/run.sh), from the bench preset built with the baseline. Needs the baseline and
# the data tables, from $GENECLUST_SHARED_DIR (required); tables are derived into $BENCH_DATA (default
# build/bench-data) by the shared make_tables.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shared="${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}"
[ -d "$shared/baseline" ] && [ -d "$shared/data" ] ||
  { echo "the benchmarks need the baseline and the data tables in $shared (set GENECLUST_SHARED_DIR)" >&2; exit 1; }
export BENCH_DATA=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$BENCH_DATA"
cd "$root"
cmake --preset bench -DGENECLUST_BASELINE_DIR="$(cd "$shared/baseline" && pwd)" >/dev/null
cmake --build --preset bench --target all baseline_programs >/dev/null
for script in "$root"/bench/*/run.sh; do
  echo "== $script"
  bash "$script"
done
