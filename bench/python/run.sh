#!/usr/bin/env bash
# The Python package side by side with the programs and scikit-learn (compare.py): select_genes
# against geneclust's compute time and peak memory on all_bt (128 x 12,625) and all_wide
# (128 x 50,500) at one thread and at all, and cross_validate against scikit-learn's
# cross_val_score on all_bt at 10 folds and leave-one-out on one thread. Needs $GENECLUST_SHARED_DIR/data
# (make_tables.py) and Debian's python3 with numpy, pybind11 and scikit-learn.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}
data=${BENCH_DATA:-$root/build/bench-data}
py=${GENECLUST_PYTHON_EXECUTABLE:-/usr/bin/python3}
mkdir -p "$data"
cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
package=$root/build/release/python
if [ ! -f "$package/geneclust/__init__.py" ]; then
  echo "the release build has no Python package (see its configure messages)" >&2
  exit 1
fi
for table in all_bt all_wide; do
  [ -f "$data/$table.txt" ] || python3 "$shared/data/make_tables.py" "$data" "$table"
done
gc=$root/build/release/geneclust/geneclust
cores=$(nproc)
export PYTHONPATH=$package${PYTHONPATH:+:$PYTHONPATH}
for table in all_bt all_wide; do
  "$py" "$root/bench/python/compare.py" speed "$gc" "$data/$table.txt" 1 "$cores"
done
for table in all_bt all_wide; do
  for threads in 1 "$cores"; do
    "$py" "$root/bench/python/compare.py" memory "$gc" "$data/$table.txt" "$threads"
  done
done
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$py" "$root/bench/python/compare.py" cv "$data/all_bt.txt"
