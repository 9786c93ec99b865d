#!/usr/bin/env python3
"""The peer of geneclust-cv: scikit-learn's honest cross-validation of a gene filter with a
K-nearest-neighbour classifier, on a table in the project's sample-table format.

Pipeline(StandardScaler, SelectKBest(f_classif, 50), KNeighborsClassifier(isqrt(n_train),
algorithm='brute')) under cross_val_score with the given number of folds (N: leave-one-out).
Prints the mean accuracy and the seconds spent in cross_val_score.
Usage: sklearn_peer.py TABLE FOLDS JOBS
"""
import math
import sys
import time

import numpy as np
from sklearn.feature_selection import SelectKBest, f_classif
from sklearn.model_selection import LeaveOneOut, StratifiedKFold, cross_val_score
from sklearn.neighbors import KNeighborsClassifier
from sklearn.pipeline import Pipeline
from sklearn.preprocessing import StandardScaler


def read_table(path):
    with open(path) as f:
        numbers = f.read().split()
    n, m = int(numbers[0]), int(numbers[1])
    values = np.array(numbers[3:3 + n * (m + 1)], dtype=np.float64).reshape(n, m + 1)
    return values[:, :m], values[:, m].astype(int)


def peer(n, m, folds):
    """The pipeline and the splitter for a table of n samples and m genes."""
    splitter = LeaveOneOut() if folds == n else StratifiedKFold(folds, shuffle=True, random_state=1)
    n_train = n - math.ceil(n / folds) if folds < n else n - 1
    model = Pipeline([
        ("scale", StandardScaler()),
        ("select", SelectKBest(f_classif, k=min(50, m))),
        ("knn", KNeighborsClassifier(n_neighbors=max(1, math.isqrt(n_train)), algorithm="brute")),
    ])
    return model, splitter


def main():
    path, folds, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    x, y = read_table(path)
    model, splitter = peer(len(y), x.shape[1], folds)
    start = time.perf_counter()
    scores = cross_val_score(model, x, y, cv=splitter, n_jobs=jobs)
    elapsed = time.perf_counter() - start
    print(f"accuracy {100 * scores.mean():.2f} cross_val_score {elapsed:.3f} s")


if __name__ == "__main__":
    main()
