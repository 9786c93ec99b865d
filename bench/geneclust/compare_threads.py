#!/usr/bin/env python3
"""geneclust before and after, side by side, at several thread counts.

    compare_threads.py BEFORE AFTER [--tables NAME ...] [--threads 1,2,4,8,15] [--runs 3]
                       [--data DIR]

BEFORE and AFTER are geneclust programs (say, a build of the branch point and this build).
The tables (see make_walk_tables.py) are written into DIR (default build/bench-data) when
missing. For each table and thread count the two programs run in turn, RUNS times each
(OMP_NUM_THREADS set), and the script prints the medians of the compute time that geneclust
reports (TOTAL TIME, normalisation to the last result file), of the whole process's wall
time and of its peak resident memory, with the ratios BEFORE / AFTER taken run by run. Every
run's standard output (elapsed time masked), status and files must equal those of the first
run of BEFORE; the script exits 1 when one differs. The machine is shared: read the ratios
of one call, not absolute times across calls.
"""
import argparse
import filecmp
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOTAL = re.compile(rb"TOTAL TIME REQUIRED=(-?\d+) millisec")


def run_once(program, table, threads, folder):
    """Runs program on table in a fresh folder; returns (compute s, wall s, peak MB, folder)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    env = dict(os.environ, OMP_NUM_THREADS=str(threads))
    start = time.perf_counter()
    with open(os.path.join(folder, "stdout.txt"), "wb") as out:
        status = subprocess.run([program, "-f", table], cwd=folder, stdout=out, env=env).returncode
    wall = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    path = os.path.join(folder, "stdout.txt")
    text = open(path, "rb").read()
    found = TOTAL.search(text)
    compute = int(found.group(1)) / 1000 if found else float("nan")
    open(path, "wb").write(TOTAL.sub(b"TOTAL TIME REQUIRED=# millisec", text))
    with open(os.path.join(folder, "status.txt"), "w") as f:
        f.write(f"{status}\n")
    return compute, wall, peak


def measure(program, table, threads, folder):
    """run_once in a child process: the peak memory of a process's children is the largest of
    all of them, so each run gets a parent of its own."""
    code = (
        "import sys; sys.path.insert(0, %r); import compare_threads as c; "
        "print(*c.run_once(*sys.argv[1:3], int(sys.argv[3]), sys.argv[4]))" % HERE
    )
    out = subprocess.run(
        [sys.executable, "-c", code, program, table, str(threads), folder],
        check=True, capture_output=True, text=True,
    ).stdout
    return tuple(float(x) for x in out.split())


def same_outputs(a, b):
    compared = filecmp.dircmp(a, b)
    if compared.left_only or compared.right_only or compared.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(a, b, compared.common_files, shallow=False)
    return not mismatch and not errors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tables", nargs="+",
                        default=["weak_2000x20000", "weak_20000x2000", "weak_1000x20000",
                                 "strong_2000x20000"])
    parser.add_argument("--threads", default="1,2,4,8,15")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--data", default=os.path.join(ROOT, "build", "bench-data"))
    args = parser.parse_args()
    args.before, args.after = os.path.abspath(args.before), os.path.abspath(args.after)
    subprocess.run([sys.executable, os.path.join(HERE, "make_walk_tables.py"), args.data,
                    *args.tables], check=True)
    print(f"{os.cpu_count()} CPUs; medians of {args.runs} runs each, the two programs in turn")
    print(f"{'table':18} {'threads':>7} {'compute s':>19} {'ratio':>6} {'wall s':>17} "
          f"{'ratio':>6} {'peak MB':>15} {'output'}")
    different = False
    work = tempfile.mkdtemp()
    try:
        for name in args.tables:
            table = os.path.join(args.data, name + ".txt")
            reference = os.path.join(work, "reference")
            for threads in (int(t) for t in args.threads.split(",")):
                figures = {"before": [], "after": []}
                same = True
                for r in range(args.runs):
                    for side, program in (("before", args.before), ("after", args.after)):
                        folder = os.path.join(work, side)
                        figures[side].append(measure(program, table, threads, folder))
                        if not os.path.isdir(reference):
                            shutil.copytree(folder, reference)
                        same = same and same_outputs(reference, folder)
                different = different or not same
                b, a = figures["before"], figures["after"]
                med = lambda runs, i: statistics.median(run[i] for run in runs)
                ratio = lambda i: statistics.median(x[i] / max(y[i], 1e-9) for x, y in zip(b, a))
                print(f"{name:18} {threads:>7} {med(b, 0):>8.3f} -> {med(a, 0):>7.3f} "
                      f"{ratio(0):>5.1f}x {med(b, 1):>7.2f} -> {med(a, 1):>6.2f} {ratio(1):>5.1f}x "
                      f"{med(b, 2):>6.0f} -> {med(a, 2):>5.0f} {'identical' if same else 'DIFFERENT'}",
                      flush=True)
            shutil.rmtree(reference)
    finally:
        shutil.rmtree(work)
    sys.exit(1 if different else 0)


if __name__ == "__main__":
    main()
