#!/usr/bin/env bash
# looeval against exact K-nearest-neighbour search in FAISS (IndexFlatL2) and scikit-learn
# (brute force), each a whole process that reads the same table and prints the accuracy
# (knn_peers.py). Every figure comes from one run of this script: the commands take turns,
# REPEATS times (default 3), and the medians are compared, on 1 thread and on all the CPUs this
# process may use (OMP_NUM_THREADS for all three). Also prints looeval's compute alone (the
# kernels benchmark) and each program's peak memory. Builds the bench preset.
#
# Installs python3-faiss, python3-sklearn and libopenblas0-pthread (so that numpy and FAISS use
# OpenBLAS, not the reference BLAS) with apt-get when run as root; otherwise prints the line to
# run and leaves out what is missing. Tables are made in $BENCH_DATA (default build/bench-data).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/bench/looeval"
data=${BENCH_DATA:-$root/build/bench-data}
repeats=${REPEATS:-3}
tables=${TABLES:-"synthetic:20000:50 synthetic:10000:50 synthetic:2000:5000"}
python=/usr/bin/python3
mkdir -p "$data"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

packages=()
for pkg in python3-numpy python3-faiss python3-sklearn python3-threadpoolctl libopenblas0-pthread; do
  dpkg -s "$pkg" >/dev/null 2>&1 || packages+=("$pkg")
done
if [ ${#packages[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      --no-install-recommends "${packages[@]}" >/dev/null
  else
    echo "missing: ${packages[*]}; to compare with them run: sudo apt-get install ${packages[*]}"
  fi
fi
peers=()
$python -c 'import faiss' 2>/dev/null && peers+=(faiss)
$python -c 'import sklearn' 2>/dev/null && peers+=(sklearn)

looeval="$root/build/bench/looeval/looeval"
kernels="$root/build/bench/bench/looeval/looeval_kernels_bench"
(cd "$root" && cmake --preset bench >/dev/null &&
  cmake --build --preset bench --target looeval looeval_kernels_bench >/dev/null)
make_tables="${GENECLUST_SHARED_DIR:?set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/}/data/make_tables.py"
for name in $tables; do
  file="$data/$(echo "$name" | tr : _).txt"
  if [ ! -s "$file" ]; then
    [ -f "$make_tables" ] || { echo "needs $make_tables to make $name" >&2; exit 1; }
    $python "$make_tables" "$data" "$name" >/dev/null
  fi
done

all=$(nproc)
echo "cores: $all (CPUs in this process's affinity mask); repeats: $repeats; load now: $(cut -d' ' -f1-3 /proc/loadavg)"
# A few processors here set OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE for old OpenBLAS builds;
# they slow a current one, so the peers run without them.
peer_env=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE)
if [ ${#peers[@]} -gt 0 ]; then
  echo "peer libraries (API, kernel, threads, file):"
  "${peer_env[@]}" $python "$here/knn_peers.py" info | sed 's/^/  /'
fi

# run THREADS COMMAND...: one whole-process run; prints "seconds peak_MiB accuracy".
run() {
  local threads=$1 start end out
  shift
  start=$(date +%s%N)
  out=$( { OMP_NUM_THREADS=$threads /usr/bin/time -f "peak %M" "$@" 2>&1; } )
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" -v kb="$(echo "$out" | awk '/^peak/{print $2}')" \
    -v acc="$(echo "$out" | awk -F'\t' '/Accuracy/{print $2}')" \
    'BEGIN{printf "%.3f %.1f %s\n", (b - a) / 1e9, kb / 1024, acc}'
}
median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / b}'; }

declare -A wall peak accuracy
programs=(looeval "${peers[@]}")
for name in $tables; do
  file="$data/$(echo "$name" | tr : _).txt"
  for threads in 1 "$all"; do
    declare -A samples=()
    for _ in $(seq "$repeats"); do
      for program in "${programs[@]}"; do
        if [ "$program" = looeval ]; then
          line=$(run "$threads" "$looeval" "$file")
        else
          line=$(run "$threads" "${peer_env[@]}" $python "$here/knn_peers.py" "$program" "$file")
        fi
        read -r s mb acc <<<"$line"
        samples[$program]+="$s "
        peak[$name,$threads,$program]=$mb
        accuracy[$name,$program]=$acc
      done
    done
    for program in "${programs[@]}"; do
      wall[$name,$threads,$program]=$(echo "${samples[$program]}" | tr ' ' '\n' | grep . | median)
    done
  done
done

echo
echo "whole process, median wall seconds; ratio = peer / looeval (above 1: looeval faster)"
printf "%-20s %7s | %9s %8s" table threads looeval_s peak_MiB
for p in "${peers[@]}"; do printf " | %9s %8s %6s" "${p}_s" peak_MiB ratio; done
echo
for name in $tables; do
  for threads in 1 "$all"; do
    l=${wall[$name,$threads,looeval]}
    printf "%-20s %7s | %9s %8s" "$name" "$threads" "$l" "${peak[$name,$threads,looeval]}"
    for p in "${peers[@]}"; do
      printf " | %9s %8s %6s" "${wall[$name,$threads,$p]}" "${peak[$name,$threads,$p]}" \
        "$(ratio "${wall[$name,$threads,$p]}" "$l")"
    done
    echo
  done
done
echo
echo "speed-up on $all cores over 1 thread (whole process):"
for name in $tables; do
  printf "  %-20s" "$name"
  for program in "${programs[@]}"; do
    printf " %s %sx" "$program" "$(ratio "${wall[$name,1,$program]}" "${wall[$name,$all,$program]}")"
  done
  echo
done
echo "accuracy (neighbours at equal distance are ordered by each program's own rule):"
for name in $tables; do
  printf "  %-20s" "$name"
  for program in "${programs[@]}"; do printf " %s %s" "$program" "${accuracy[$name,$program]}"; done
  echo
done
if [ -x "$kernels" ]; then
  echo
  echo "looeval's compute alone (in-memory tables of the same shapes, Google Benchmark):"
  "$kernels" --benchmark_filter='leave_one_out' 2>/dev/null | grep leave_one_out | sed 's/^/  /'
fi
