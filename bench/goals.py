#!/usr/bin/env python3
"""The speed goals of the thread and kernel work, each measured side by side and printed as a
ratio, with the machine's load beside it.

    bench/goals.py [GOAL ...]      (default: every goal; GOAL is one of the names below)

  default-threads  whole processes on all_bt, digits and an iris-sized table: the default thread
                   count against one thread (a ratio >= 1 means the default is not slower)
  scaling          geneclust's compute (TOTAL TIME) on one thread against every core, on the weak
                   2,000 x 20,000 and 20,000 x 2,000 tables and all_bt
  classes          geneclust at one thread against the baseline on all_mol and digits, and a
                   10-class 2,000 x 5,000 table against the same values with 2 classes
  kernel           looeval's compute against the measured 512-bit subtract-multiply-add limit
                   (Google Benchmark, bench preset), at one thread and from one to 8 threads
  crossval         10 folds of all_bt_x4 on every core against one
  scale            geneclust on the 10,000 x 20,000 table: compute against reading, 1 and 8 threads

Runs alternate between the two sides of a ratio, RUNS times each (least time kept). Tables are
made in build/bench-data when missing. The machine is shared: read the ratios, not the times.
"""
import os
import random
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHARED = os.environ.get("GENECLUST_SHARED_DIR", "")  # the folder holding baseline/ and data/
DATA = os.environ.get("BENCH_DATA", os.path.join(ROOT, "build", "bench-data"))
RELEASE = os.path.join(ROOT, "build", "release")
GENECLUST = os.path.join(RELEASE, "geneclust", "geneclust")
LOOEVAL = os.path.join(RELEASE, "looeval", "looeval")
CV = os.path.join(RELEASE, "crossval", "geneclust-cv")
BASELINE = os.path.join(RELEASE, "baseline", "geneclust")
KERNELS = os.path.join(ROOT, "build", "bench", "bench", "looeval", "looeval_kernels_bench")
RUNS = int(os.environ.get("RUNS", "3"))
CORES = os.cpu_count() or 1
TOTAL = re.compile(rb"TOTAL TIME REQUIRED=(-?\d+) millisec")
# In memory, so that the result files' fsync measures the program and not the disk.
SCRATCH = "/dev/shm/geneclust-goals" if os.path.isdir("/dev/shm") else "/tmp/geneclust-goals"


def load():
    return open("/proc/loadavg").read().split()[0]


def table(name):
    path = os.path.join(DATA, name + ".txt")
    if os.path.exists(path):
        return path
    if not SHARED:
        sys.exit("set GENECLUST_SHARED_DIR to the folder holding baseline/ and data/")
    os.makedirs(DATA, exist_ok=True)
    if name in ("all_bt", "all_bt_x4", "all_wide") or name.startswith("synthetic_"):
        arg = name if not name.startswith("synthetic_") else "synthetic:" + name[10:].replace("_", ":")
        subprocess.run([sys.executable, os.path.join(SHARED, "data", "make_tables.py"), DATA, arg],
                       check=True, stdout=subprocess.DEVNULL)
    elif name.startswith("weak_") or name.startswith("strong_"):
        subprocess.run([sys.executable, os.path.join(HERE, "geneclust", "make_walk_tables.py"), DATA,
                        name], check=True, stdout=subprocess.DEVNULL)
    elif name == "all_mol":
        table("all_bt")
        subprocess.run(["bash", os.path.join(HERE, "geneclust", "make_all_mol.sh"), DATA], check=True)
    elif name == "digits":
        return os.path.join(SHARED, "data", "digits.txt")
    elif name == "iris_sized" or name.startswith("classes_"):
        write_gaussian_table(path, name)
    return path


def write_gaussian_table(path, name):
    """iris_sized: 150 x 4, 3 classes; classes_C_NxM: C classes around shifted means."""
    if name == "iris_sized":
        classes, n, m = 3, 150, 4
    else:
        _, c, shape = name.split("_")
        classes = int(c)
        n, m = (int(x) for x in shape.split("x"))
    rng = random.Random(7)  # the same values for every class count
    rows = [[rng.gauss(0.0, 1.0) for _ in range(m)] for _ in range(n)]
    with open(path + ".tmp", "w") as out:
        out.write(f"{n} {m} {classes}\n")
        for s, row in enumerate(rows):
            label = s % classes
            shift = [0.6 * label if g % 10 == 0 else 0.0 for g in range(m)]
            out.write(" ".join(f"{v + d:.5f}" for v, d in zip(row, shift)) + f" {label + 1}\n")
    os.replace(path + ".tmp", path)


def run(argv, threads=None, env=None):
    """(wall seconds, compute seconds from TOTAL TIME or None) of one run in a fresh folder."""
    os.makedirs(SCRATCH, exist_ok=True)
    environment = dict(os.environ, **(env or {}))
    if threads is not None:
        environment["OMP_NUM_THREADS"] = str(threads)
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=SCRATCH, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    found = TOTAL.search(done.stdout)
    return wall, int(found.group(1)) / 1000 if found else None


def side_by_side(a, b, pick=0):
    """Least times of two commands (callables giving run()'s pair), run in turn."""
    best = [float("inf"), float("inf")]
    for _ in range(RUNS):
        for i, side in enumerate((a, b)):
            best[i] = min(best[i], side()[pick])
    return best


def report(goal, what, a_name, a, b_name, b, target):
    print(f"{goal:16} {what:34} {a_name} {a:8.3f} s  {b_name} {b:8.3f} s  ratio {a / b:6.2f}"
          f"  (goal {target})  load {load()}")


def default_threads():
    for name in ("all_bt", "digits", "iris_sized"):
        path = table(name)
        for program, argv in (("geneclust", [GENECLUST, "-f", path]), ("looeval", [LOOEVAL, path]),
                              ("geneclust-cv", [CV, "-f", path, "-o", "cv"])):
            env_one = {"OMP_NUM_THREADS": "1"}
            one, default = side_by_side(lambda: run(argv, env=env_one), lambda: run(argv))
            report("default-threads", f"{program} {name}", "1 thread", one, "default", default,
                   ">= 1")


def scaling():
    for name in ("weak_2000x20000", "weak_20000x2000", "all_bt"):
        argv = [GENECLUST, "-f", table(name)]
        one, every = side_by_side(lambda: run(argv, 1), lambda: run(argv, CORES), pick=1)
        report("scaling", f"geneclust compute {name}", "1 thread", one, f"{CORES} threads", every,
               f">= {0.6 * min(8, CORES):.1f}" if name != "all_bt" else ">= 1")


def classes():
    for name, target in (("all_mol", ">= 30"), ("digits", ">= 15")):
        argv = ["-f", table(name)]
        base, ours = side_by_side(lambda: run([BASELINE] + argv), lambda: run([GENECLUST] + argv, 1))
        report("classes", f"baseline / geneclust {name}", "baseline", base, "ours", ours, target)
    ten = [GENECLUST, "-f", table("classes_10_2000x5000")]
    two = [GENECLUST, "-f", table("classes_2_2000x5000")]
    t10, t2 = side_by_side(lambda: run(ten, 1), lambda: run(two, 1), pick=1)
    report("classes", "10 classes / 2 classes, 2000x5000", "10", t10, "2", t2, "<= 3")


def kernel():
    if not os.path.exists(KERNELS):
        print("kernel: build the bench preset first (cmake --preset bench && cmake --build "
              "--preset bench)")
        return
    import json
    out = subprocess.run([KERNELS, "--benchmark_format=json", "--benchmark_filter="
                          "subtract_multiply_add_limit/512|leave_one_out/(2000/20000|20000/50|"
                          "50000/50)/(1|8)/"], check=True, stdout=subprocess.PIPE).stdout
    rates = {b["name"].split("/process_time")[0]: b for b in json.loads(out)["benchmarks"]}
    limit = rates["subtract_multiply_add_limit/512"]["items_per_second"]
    for shape, target in (("2000/20000", "0.70"), ("20000/50", "0.50")):
        rate = rates[f"leave_one_out/{shape}/1"]["items_per_second"]
        print(f"kernel           looeval {shape} 1 thread {rate / 1e9:6.1f} G/s of the 512-bit limit "
              f"{limit / 1e9:5.1f} G/s: {rate / limit:5.2f} (goal >= {target})  load {load()}")
    # The limit's own scaling: the processor's rate on 8 threads against one, the most any
    # kernel could gain.
    limit_eight = rates["subtract_multiply_add_limit/512/real_time/threads:8"]["items_per_second"]
    for shape in ("50000/50", "2000/20000"):
        one = rates[f"leave_one_out/{shape}/1"]["real_time"]
        eight = rates[f"leave_one_out/{shape}/8"]["real_time"]
        print(f"kernel           looeval {shape} 1 -> 8 threads: {one / eight:5.2f}x (goal >= 6.5; "
              f"the limit itself {limit_eight / limit:4.2f}x)  load {load()}")


def crossval():
    argv = [CV, "-f", table("all_bt_x4"), "-k", "10", "-o", "cv"]
    one, every = side_by_side(lambda: run(argv + ["-j", "1"]), lambda: run(argv + ["-j", str(CORES)]))
    report("crossval", "10 folds all_bt_x4", "-j 1", one, f"-j {CORES}", every,
           f">= {0.6 * min(8, CORES):.1f}")


def scale():
    path = table("synthetic_10000_20000")
    for threads in (1, 8):
        wall, compute = run([GENECLUST, "-f", path], threads)
        reading = wall - compute
        print(f"scale            geneclust 10000x20000 {threads} threads: compute {compute:.2f} s, "
              f"reading and the rest {reading:.2f} s, ratio {compute / reading:.2f} (goal <= 2)"
              f"  load {load()}")


GOALS = {"default-threads": default_threads, "scaling": scaling, "classes": classes,
         "kernel": kernel, "crossval": crossval, "scale": scale}

if __name__ == "__main__":
    for goal in sys.argv[1:] or list(GOALS):
        GOALS[goal]()
