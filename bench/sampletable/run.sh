#!/usr/bin/env bash
# sampletable from-gct on a generated 91 MB GCT file (11,500 genes x 1,000 samples) at one
# thread and at eight (OMP_NUM_THREADS), repetitions interleaved, the table and names file
# written to a file as a user would; prints the fastest and median times and the ratio (goal:
# eight threads at least 4x faster than one), and checks that both write the same bytes.
# The file goes to $BENCH_DATA (default build/bench-data), made once (about ten seconds).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$data"
cd "$root"
gct="$data/expr_11500x1000.gct"
[ -f "$gct" ] || python3 bench/sampletable/make_gct.py "$gct" 11500 1000
cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target sampletable >/dev/null
program=build/bench/sampletable/sampletable
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repetitions=${REPETITIONS:-5}
for ((r = 0; r < repetitions; ++r)); do
  for threads in 1 8; do
    start=$EPOCHREALTIME
    OMP_NUM_THREADS=$threads "$program" from-gct "$gct" "${gct%.gct}.cls" \
      -o "$work/t$threads.txt" -n "$work/t$threads.names" >/dev/null
    echo "$threads $start $EPOCHREALTIME" >>"$work/times"
  done
done
cmp -s "$work/t1.txt" "$work/t8.txt" && cmp -s "$work/t1.names" "$work/t8.names" ||
  { echo "the tables or names files written at 1 and 8 threads differ" >&2; exit 1; }
python3 - "$work/times" "$(stat -c %s "$gct")" <<'PY'
import statistics, sys
times = {1: [], 8: []}
for line in open(sys.argv[1]):
    threads, start, end = line.split()
    times[int(threads)].append(float(end) - float(start))
megabytes = int(sys.argv[2]) / 1e6
for name, pick in (("fastest", min), ("median", statistics.median)):
    one, eight = pick(times[1]), pick(times[8])
    print(f"sampletable from-gct, {megabytes:.0f} MB GCT ({name}): 1 thread {one:.2f} s, "
          f"8 threads {eight:.2f} s, {one / eight:.2f}x faster (goal 4x); same bytes")
PY
