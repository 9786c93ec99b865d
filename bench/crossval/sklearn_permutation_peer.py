#!/usr/bin/env python3
"""The peer of geneclust-cv --permutations: scikit-learn's permutation_test_score with the
Pipeline of sklearn_peer.py (StandardScaler, SelectKBest(f_classif, 50), brute-force KNN) and
stratified folds, on a table in the project's sample-table format.

Prints the observed accuracy, the p-value and the seconds spent in permutation_test_score.
Usage: sklearn_permutation_peer.py TABLE FOLDS PERMUTATIONS JOBS
"""
import os
import sys
import time

from sklearn.model_selection import permutation_test_score

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sklearn_peer import peer, read_table  # noqa: E402


def main():
    path, folds, permutations, jobs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    x, y = read_table(path)
    model, splitter = peer(len(y), x.shape[1], folds)
    start = time.perf_counter()
    score, _, p_value = permutation_test_score(model, x, y, cv=splitter,
                                               n_permutations=permutations, n_jobs=jobs,
                                               random_state=1)
    elapsed = time.perf_counter() - start
    print(f"accuracy {100 * score:.2f} p {p_value:.6f} permutation_test_score {elapsed:.3f} s")


if __name__ == "__main__":
    main()
