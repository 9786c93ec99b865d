#!/usr/bin/env bash
# geneclust end to end on all_bt and all_wide, side by side with the baseline in one run:
# wall time and peak resident memory of each, the speed ratio, and whether every output
# (standard output with the elapsed time masked, every file, the status) is identical.
# Then the kernel benchmarks. Builds the bench preset with the baseline from $GENECLUST_SHARED_DIR (required);
# tables go to $BENCH_DATA. Exits 1 when an output differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=$(cd "${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}" 2>/dev/null && pwd) ||
  { echo "needs the baseline and the data tables: set GENECLUST_SHARED_DIR to their folder" >&2; exit 1; }
data=${BENCH_DATA:-$root/build/bench-data}
build=$root/build/bench
ours=$build/geneclust/geneclust
baseline=$build/baseline/geneclust
mkdir -p "$data"

(cd "$root" && cmake --preset bench -DGENECLUST_BASELINE_DIR="$shared/baseline" >/dev/null &&
  cmake --build --preset bench --target geneclust geneclust_similarity_bench \
    geneclust_ranking_bench baseline_programs >/dev/null)
for table in all_bt all_wide; do
  [ -f "$data/$table.txt" ] || python3 "$shared/data/make_tables.py" "$data" "$table" >/dev/null
done

# measure DIR PROGRAM TABLE: runs PROGRAM in DIR, prints "seconds peak_kb status".
measure() {
  python3 - "$@" <<'PY'
import os, resource, subprocess, sys, time
cwd, program, table = sys.argv[1:4]
with open(os.path.join(cwd, "stdout.txt"), "wb") as out:
    start = time.perf_counter()
    status = subprocess.run([program, "-f", table], cwd=cwd, stdout=out).returncode
    seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{seconds:.3f} {peak} {status}")
PY
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-9s %-9s %9s %12s %8s %s\n' table program seconds "peak RSS MB" speedup output
different=0
for table in all_bt all_wide; do
  mkdir -p "$work/$table/baseline" "$work/$table/ours"
  read -r base_s base_kb base_status < <(measure "$work/$table/baseline" "$baseline" "$data/$table.txt")
  read -r our_s our_kb our_status < <(measure "$work/$table/ours" "$ours" "$data/$table.txt")
  for side in baseline ours; do
    sed -i 's/REQUIRED=-\{0,1\}[0-9]*/REQUIRED=#/' "$work/$table/$side/stdout.txt"
  done
  same=identical
  if [ "$base_status" != "$our_status" ] || ! diff -r -q "$work/$table/baseline" "$work/$table/ours" >/dev/null; then
    same=DIFFERENT
    different=1
  fi
  ratio=$(python3 -c "print(f'{$base_s / max($our_s, 1e-9):.1f}x')")
  printf '%-9s %-9s %9s %12.1f\n' "$table" baseline "$base_s" "$(python3 -c "print($base_kb / 1024)")"
  printf '%-9s %-9s %9s %12.1f %8s %s\n' "$table" geneclust "$our_s" "$(python3 -c "print($our_kb / 1024)")" "$ratio" "$same"
done
values_mb=$(python3 -c "print(f'{128 * 50500 * 8 / 1e6:.1f}')")
echo "all_wide value matrix in doubles: $values_mb MB; memory target 1.3 x that + 8 MB"

echo
"$build/bench/geneclust/geneclust_similarity_bench"
BENCH_DATA=$data "$build/bench/geneclust/geneclust_ranking_bench"
exit "$different"
