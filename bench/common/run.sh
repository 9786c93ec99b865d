#!/usr/bin/env bash
# Reading all_bt (128 x 12,625): the project's reader against a plain fscanf loop, in one
# process with the repetitions interleaved, and the ratio of the median and fastest times;
# then the peak memory of each way of reading.
# The table is derived into $BENCH_DATA (default build/bench-data) by make_tables.py from
# $GENECLUST_SHARED_DIR (required) when it is not there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
make_tables="${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}/data/make_tables.py"
export BENCH_DATA=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$BENCH_DATA"
if [ ! -f "$BENCH_DATA/all_bt.txt" ]; then
  [ -f "$make_tables" ] ||
    { echo "needs $BENCH_DATA/all_bt.txt or $make_tables to make it (set GENECLUST_SHARED_DIR)" >&2; exit 1; }
  python3 "$make_tables" "$BENCH_DATA" all_bt
fi
cd "$root"
# Without it the script would stop silently: the shell's error goes into the captured figure.
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target read_table_bench >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
build/bench/bench/common/read_table_bench --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def times(statistic):
    return {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == statistic}
for statistic in ("median", "min"):
    t = times(statistic)
    for kind in ("double", "float"):
        ours, plain = t["project_reader_" + kind], t["fscanf_" + kind]
        print(f"reading all_bt as {kind} ({statistic} of the repetitions): project reader "
              f"{ours:.1f} ms, fscanf {plain:.1f} ms, {plain / ours:.1f}x faster")
PY
# Peak memory of one process doing each kind of read (the double table itself is 12.9 MB).
for kind in project_reader_double fscanf_double; do
  kb=$( { /usr/bin/time -f '%M' build/bench/bench/common/read_table_bench \
          --benchmark_filter="^$kind\$" --benchmark_min_time=0.01 >/dev/null; } 2>&1 | tail -1)
  echo "peak memory, $kind: $((kb / 1024)) MB"
done
