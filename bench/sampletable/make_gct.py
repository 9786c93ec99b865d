#!/usr/bin/env python3
"""Writes a seeded GCT 1.2 file of GENES x SAMPLES expression-like values (six significant
digits, mean 6, sd 3) and its CLS file of two classes, for the sampletable benchmark.

Usage: make_gct.py OUT.gct GENES SAMPLES   (OUT.cls is written beside it)
"""
import random
import sys


def main():
    path, genes, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rnd = random.Random(genes * 1000003 + samples)
    gauss = rnd.gauss
    with open(path, "w") as f:
        f.write("#1.2\n%d\t%d\n" % (genes, samples))
        f.write("Name\tDescription\t" + "\t".join("S%d" % i for i in range(samples)) + "\n")
        for g in range(genes):
            values = "\t".join("%.6g" % gauss(6.0, 3.0) for _ in range(samples))
            f.write("G%d\tgene %d\t%s\n" % (g + 1, g + 1, values))
    with open(path[: -len(".gct")] + ".cls", "w") as f:
        f.write("%d 2 1\n# A B\n%s\n" % (samples, " ".join(str(i % 2) for i in range(samples))))


if __name__ == "__main__":
    main()
