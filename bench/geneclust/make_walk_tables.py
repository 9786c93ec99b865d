#!/usr/bin/env python3
"""Writes the sample tables of the walk benchmarks into a folder.

    make_walk_tables.py DIR [NAME ...]

Each NAME is KIND_NxM: KIND is "weak" (Gaussian noise, two balanced classes: almost every
candidate is tested and almost none joins) or "strong" (the same noise with a class shift in
every tenth gene: leaders reach degree 1.0 early). Values carry 4, 5 or 6 decimals, by gene,
so that ties occur as in real tables. Without NAME, the default set is written. A table that
exists is left alone. Every row is drawn from its own seed, so the files do not depend on the
number of processes that write them.
"""
import multiprocessing
import os
import random
import sys

DEFAULT = ["weak_1000x20000", "weak_2000x20000", "weak_20000x2000", "strong_2000x20000"]


def parse(name):
    kind, shape = name.split("_")
    samples, genes = (int(x) for x in shape.split("x"))
    if kind not in ("weak", "strong"):
        raise SystemExit(f"unknown kind {kind!r} in {name!r}")
    return kind, samples, genes


def row(job):
    kind, seed, sample, genes = job
    rng = random.Random(seed * 1_000_003 + sample)
    label = 1 + sample % 2  # balanced, interleaved
    shift = 0.8 if label == 2 else -0.8
    fields = []
    for g in range(genes):
        v = rng.gauss(0.0, 1.0)
        if kind == "strong" and g % 10 == 0:
            v += shift
        fields.append(f"{v:.{4 + g % 3}f}")
    fields.append(str(label))
    return " ".join(fields) + "\n"


def write(folder, name, pool):
    path = os.path.join(folder, name + ".txt")
    if os.path.exists(path):
        return
    kind, samples, genes = parse(name)
    seed = sum(map(ord, name))
    part = path + ".part"
    with open(part, "w") as out:
        out.write(f"{samples} {genes} 2\n")
        jobs = ((kind, seed, s, genes) for s in range(samples))
        for text in pool.imap(row, jobs, chunksize=8):
            out.write(text)
    os.replace(part, path)
    print(path)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for name in sys.argv[2:] or DEFAULT:
            write(folder, name, pool)


if __name__ == "__main__":
    main()
