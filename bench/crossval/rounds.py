#!/usr/bin/env python3
"""geneclust-cv's repeats and permutation test on all_bt (128 x 12,625) with 10 folds, each
measured side by side as a ratio:

  - --permutations 100 against a single run, at one thread and on every core (goal: within 40x:
    the folds' label-independent work is made once and reused by every permutation);
  - --repeats 10 against a single run, likewise (goal: within 11x);
  - --permutations 100 on every core against one thread (goal: at least 0.6 x min(8, cores));
  - against scikit-learn's permutation_test_score with the Pipeline of sklearn_peer.py, 100
    permutations, n_jobs 1 and every core (whole processes; the time inside the call too).

    bench/crossval/rounds.py            (RUNS=3 by default: runs alternate, the least time kept)

Needs the release build, the table made by $GENECLUST_SHARED_DIR/data/make_tables.py into build/bench-data
(made when missing) and Debian's python3-sklearn for the peer. The machine is shared: read the
ratios, not the times.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SHARED = os.environ.get("GENECLUST_SHARED_DIR", os.path.join(ROOT, "..", "shared"))
DATA = os.environ.get("BENCH_DATA", os.path.join(ROOT, "build", "bench-data"))
CV = os.path.join(ROOT, "build", "release", "crossval", "geneclust-cv")
PYTHON = "/usr/bin/python3"
RUNS = int(os.environ.get("RUNS", "3"))
CORES = os.cpu_count() or 1


def table():
    path = os.path.join(DATA, "all_bt.txt")
    if not os.path.exists(path):
        os.makedirs(DATA, exist_ok=True)
        subprocess.run([sys.executable, os.path.join(SHARED, "data", "make_tables.py"), DATA,
                        "all_bt"], check=True)
    return path


def seconds(argv, env=None):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                          check=True)
    return time.perf_counter() - start, done.stdout.decode()


def least_alternating(commands):
    """The least wall time of each command, the commands run in turn RUNS times."""
    best = [float("inf")] * len(commands)
    for _ in range(RUNS):
        for i, argv in enumerate(commands):
            best[i] = min(best[i], seconds(argv)[0])
    return best


def load():
    return os.getloadavg()[0]


def main():
    path = table()
    out = tempfile.mkdtemp()
    single = lambda threads, *more: [CV, "-f", path, "-k", "10", "-j", str(threads),  # noqa: E731
                                     "-o", os.path.join(out, "o"), *more]
    print(f"all_bt, 10 folds; {CORES} cores; load {load():.1f}")
    for threads in (1, CORES):
        plain, permuted, repeated = least_alternating(
            [single(threads), single(threads, "--permutations", "100"),
             single(threads, "--repeats", "10")])
        print(f"{threads:>2} threads: single run {plain:.2f} s, --permutations 100 {permuted:.2f} s"
              f" ({permuted / plain:.1f}x, goal <= 40x), --repeats 10 {repeated:.2f} s"
              f" ({repeated / plain:.1f}x, goal <= 11x); load {load():.1f}")
    one, every = least_alternating([single(1, "--permutations", "100"),
                                    single(CORES, "--permutations", "100")])
    print(f"--permutations 100, {CORES} threads against 1: {one / every:.1f}x"
          f" (goal >= {0.6 * min(8, CORES):.1f}x); load {load():.1f}")
    try:
        subprocess.run([PYTHON, "-c", "import sklearn"], check=True, stderr=subprocess.DEVNULL)
    except subprocess.CalledProcessError:
        print("scikit-learn is missing (apt-get install python3-sklearn): no peer")
        return
    peer = os.path.join(HERE, "sklearn_permutation_peer.py")
    env = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
    for jobs in (1, CORES):
        # The peer takes a minute or more: one run of it against the least of ours.
        ours = least_alternating([single(jobs, "--permutations", "100")])[0]
        theirs, text = seconds([PYTHON, peer, path, "10", "100", str(jobs)], env)
        inside = float(re.search(r"permutation_test_score ([0-9.]+) s", text).group(1))
        print(f"against permutation_test_score, n_jobs {jobs}: ours {ours:.2f} s, theirs"
              f" {theirs:.2f} s whole ({theirs / ours:.1f}x), {inside:.2f} s inside the call"
              f" ({inside / ours:.1f}x); load {load():.1f}")


if __name__ == "__main__":
    main()
