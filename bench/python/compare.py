#!/usr/bin/env python3
"""The Python package against the programs and scikit-learn, side by side in one run.

speed GENECLUST TABLE THREADS...: select_genes against geneclust's own compute time (its
    TOTAL TIME) at each thread count, five interleaved rounds each, the table already in
    memory for select_genes (a float64 array, as read_table gives it).
memory GENECLUST TABLE THREADS: the peak memory select_genes takes above the array, against
    geneclust's whole peak memory on the same table.
cv TABLE: cross_validate at 10 folds and leave-one-out on one thread against scikit-learn's
    cross_val_score of Pipeline(StandardScaler, SelectKBest(f_classif, 50),
    KNeighborsClassifier) (bench/crossval/sklearn_peer.py), in this process, the least of seven
    interleaved rounds (three for leave-one-out).
"""

import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

import geneclust

HERE = pathlib.Path(__file__).resolve().parent


def program_time(program, table, threads, folder):
    """geneclust's TOTAL TIME, in milliseconds."""
    env = dict(os.environ, OMP_NUM_THREADS=str(threads))
    out = subprocess.run([program, "-f", table], cwd=folder, env=env, capture_output=True,
                         text=True, check=True).stdout
    found = re.search(r"TOTAL TIME REQUIRED=(\d+) millisec", out)
    if not found:
        raise SystemExit(f"{program} printed no TOTAL TIME")
    return int(found.group(1))


def speed(program, table, thread_counts):
    X, y = geneclust.read_table(table)
    print(f"{pathlib.Path(table).name}: {X.shape[0]} x {X.shape[1]}")
    print(f"  {'threads':>7} {'geneclust ms':>13} {'select_genes ms':>16} {'ratio':>6}")
    with tempfile.TemporaryDirectory() as folder:
        for threads in thread_counts:
            ours, theirs = [], []
            for _ in range(5):
                theirs.append(program_time(program, table, threads, folder))
                start = time.perf_counter()
                geneclust.select_genes(X, y, n_threads=threads)
                ours.append(1000 * (time.perf_counter() - start))
            a, b = statistics.median(theirs), statistics.median(ours)
            print(f"  {threads:>7} {a:>13.0f} {b:>16.0f} {b / a:>6.2f}   "
                  f"(least: {min(theirs)} and {min(ours):.0f} ms)")


def status_kb(field):
    for line in open("/proc/self/status"):
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise SystemExit(f"/proc/self/status has no {field}")


def memory(program, table, threads):
    X, y = geneclust.read_table(table)
    with open("/proc/self/clear_refs", "w") as f:  # the peak starts again from here
        f.write("5")
    before = status_kb("VmRSS")
    geneclust.select_genes(X, y, n_threads=int(threads))
    ours = status_kb("VmHWM") - before
    child = subprocess.Popen([program, "-f", table], cwd=tempfile.mkdtemp(),
                             env=dict(os.environ, OMP_NUM_THREADS=threads),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    theirs = usage.ru_maxrss
    print(f"{pathlib.Path(table).name}, {threads} threads: select_genes above the array "
          f"{ours / 1024:.1f} MB (the array {X.nbytes / 2**20:.1f} MB), geneclust's peak "
          f"{theirs / 1024:.1f} MB, ratio {ours / theirs:.2f}")


def cv(table):
    sys.path.insert(0, str(HERE.parent / "crossval"))
    from sklearn.model_selection import cross_val_score
    from sklearn_peer import peer

    X, y = geneclust.read_table(table)
    n, m = X.shape
    print(f"{pathlib.Path(table).name}, one thread, in one process:")
    print(f"  {'folds':>5} {'cross_validate s':>17} {'cross_val_score s':>18} {'ratio':>6}")
    for folds in (10, n):
        ours, theirs = [], []
        for _ in range(7 if folds < n else 3):
            start = time.perf_counter()
            geneclust.cross_validate(X, y, folds=folds, n_jobs=1)
            ours.append(time.perf_counter() - start)
            model, splitter = peer(n, m, folds)
            start = time.perf_counter()
            cross_val_score(model, X, y, cv=splitter, n_jobs=1)
            theirs.append(time.perf_counter() - start)
        a, b = min(ours), min(theirs)
        print(f"  {folds:>5} {a:>17.3f} {b:>18.3f} {b / a:>6.2f}")


if __name__ == "__main__":
    sys.argv[2:4] = [os.path.abspath(a) for a in sys.argv[2:4]]
    what = sys.argv[1]
    if what == "speed":
        speed(sys.argv[2], sys.argv[3], [int(t) for t in sys.argv[4:]])
    elif what == "memory":
        memory(sys.argv[2], sys.argv[3], sys.argv[4])
    elif what == "cv":
        cv(sys.argv[2])
    else:
        raise SystemExit(__doc__)
