#!/usr/bin/env python3
"""Writes a seeded sample table of N samples x M genes for the reader benchmarks.

Values are expression-like (mean 6, sd 3, so some negative) with six significant digits,
as real tables carry them; labels are 1..4.
Usage: make_reader_tables.py OUTFILE N M
"""
import random
import sys


def main():
    path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rnd = random.Random(n * 1000003 + m)
    gauss = rnd.gauss
    with open(path, "w") as f:
        f.write("%d %d 4\n" % (n, m))
        for i in range(n):
            f.write(" ".join(["%.6g" % gauss(6.0, 3.0) for _ in range(m)]))
            f.write(" %d\n" % (i % 4 + 1))


if __name__ == "__main__":
    main()
