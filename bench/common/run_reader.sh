#!/usr/bin/env bash
# The table reader on generated 2,000 x 20,000 ("wide") and 20,000 x 2,000 ("tall") tables of
# six significant digits: against a minimal row-major std::from_chars loop at one thread, its
# scaling over 1, 2, 4 and 8 threads, reading as float, and reading the gzip-compressed wide
# table against the plain one plus zlib's own inflating time. Repetitions are interleaved and
# the ratios taken from the fastest and the median repetitions, side by side in one process.
# Then the MB/s of reading the wide table against the parsing goals (800 MB/s on one thread,
# 4 GB/s on eight), and the peak memory of reading it, against the table's own 320 MB.
# Tables go to $READER_BENCH_DATA (default build/reader-bench-data), made once (a few minutes).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export READER_BENCH_DATA=${READER_BENCH_DATA:-$root/build/reader-bench-data}
mkdir -p "$READER_BENCH_DATA"
cd "$root"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
[ -f "$READER_BENCH_DATA/wide.txt" ] ||
  python3 bench/common/make_reader_tables.py "$READER_BENCH_DATA/wide.txt" 2000 20000
[ -f "$READER_BENCH_DATA/tall.txt" ] ||
  python3 bench/common/make_reader_tables.py "$READER_BENCH_DATA/tall.txt" 20000 2000
[ -f "$READER_BENCH_DATA/wide.txt.gz" ] ||
  gzip -6 -c "$READER_BENCH_DATA/wide.txt" >"$READER_BENCH_DATA/wide.txt.gz"
cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target table_reader_bench >/dev/null
bench=build/bench/bench/common/table_reader_bench
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_repetitions="${REPETITIONS:-5}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json \
  >/dev/null
python3 - "$json" <<'PY'
import json, os, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def t(statistic, name):
    for r in runs:
        if r.get("aggregate_name") == statistic and r["run_name"] == name + "/real_time":
            return r["real_time"]
    return float("nan")
shapes = {0: "wide 2,000 x 20,000", 1: "tall 20,000 x 2,000"}
for statistic in ("min", "median"):
    print(f"== {statistic} of the repetitions (ms)")
    for kind in ("double", "float"):
        for shape, label in shapes.items():
            minimal = t(statistic, f"minimal<{kind}>/table:{shape}")
            one = t(statistic, f"reader_text<{kind}>/table:{shape}/threads:1")
            line = f"{label} {kind}: minimal loop {minimal:.0f}, reader {one:.0f} ({one / minimal:.2f}x the loop)"
            for threads in (2, 4, 8):
                many = t(statistic, f"reader_text<{kind}>/table:{shape}/threads:{threads}")
                line += f"; {threads} threads {many:.0f} ({one / many:.2f}x faster)"
            print(line)
    # The parsing goals: 800 MB/s on one thread, 4 GB/s on eight, on the wide table's text.
    wide_bytes = os.path.getsize(os.path.join(os.environ["READER_BENCH_DATA"], "wide.txt"))
    for threads, goal in ((1, 800), (8, 4000)):
        rate = wide_bytes / t(statistic, f"reader_text<double>/table:0/threads:{threads}") / 1e3
        print(f"wide double, {threads} thread(s): {rate:.0f} MB/s, {rate / goal:.2f}x the goal of "
              f"{goal} MB/s")
    plain = t(statistic, "reader_text<double>/table:0/threads:1")
    inflate = t(statistic, "inflate_only/table:0")
    for threads in (1, 8):
        packed = t(statistic, f"reader_gz<double>/table:0/threads:{threads}")
        plain_n = t(statistic, f"reader_text<double>/table:0/threads:{threads}")
        print(f"wide double, gzip, {threads} thread(s): {packed:.0f} against plain {plain_n:.0f} + "
              f"inflating {inflate:.0f} = {plain_n + inflate:.0f} ({packed / (plain_n + inflate):.2f}x)")
PY
# Peak memory of one read of the wide table as double (the table itself: 320 MB).
for threads in 1 8; do
  kb=$( { /usr/bin/time -f '%M' "$bench" --benchmark_filter="^reader_text<double>/table:0/threads:$threads/" \
          --benchmark_min_time=0.001 >/dev/null; } 2>&1 | tail -1)
  echo "peak memory reading the wide table with $threads thread(s): $((kb / 1024)) MB"
done
