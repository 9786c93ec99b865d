#!/usr/bin/env python3
"""Leave-one-out K-nearest-neighbour accuracy of a sample table by a peer library, as a whole
process to time against looeval: read the table, find the K + 1 nearest samples of every sample
(exact Euclidean search), drop the sample itself, let the K vote (K = the integer square root of
N - 1, the first class by first appearance wins a tie of votes), print the accuracy as looeval
does.

  knn_peers.py faiss TABLE     FAISS IndexFlatL2 (exact, BLAS)
  knn_peers.py sklearn TABLE   scikit-learn NearestNeighbors, algorithm='brute'
  knn_peers.py info            the BLAS and OpenMP libraries numpy and FAISS load

Threads come from OMP_NUM_THREADS, as for looeval (OpenBLAS and OpenMP both read it). Neighbours
at equal distance are ordered by each library's own rule, not by looeval's exchange sort, so the
accuracy may differ slightly on tables with ties.
"""
import sys

import numpy as np


def read_table(path):
    with open(path, "rb") as f:
        values = np.fromstring(f.read(), dtype=np.float64, sep=" ")
    n, m = int(values[0]), int(values[1])
    rows = values[3:3 + n * (m + 1)].reshape(n, m + 1)
    features = np.ascontiguousarray(rows[:, :m], dtype=np.float32)
    labels = rows[:, m].astype(np.int64)
    return features, labels


def nearest_faiss(x, count):
    import faiss
    index = faiss.IndexFlatL2(x.shape[1])
    index.add(x)
    return index.search(x, count)[1]


def nearest_sklearn(x, count):
    from sklearn.neighbors import NearestNeighbors
    model = NearestNeighbors(n_neighbors=count, algorithm="brute", metric="euclidean")
    return model.fit(x).kneighbors(x, return_distance=False)


def accuracy(neighbours, labels, k):
    n = len(labels)
    # Each sample's own entry goes; where a tie pushed it out of the list, the last one does.
    own = neighbours == np.arange(n)[:, None]
    keep = ~own
    keep[~own.any(axis=1), -1] = False
    voters = neighbours[keep].reshape(n, k)
    _, first, classes = np.unique(labels, return_index=True, return_inverse=True)
    rank = np.argsort(np.argsort(first))  # class order by first appearance
    classes = rank[classes]
    votes = np.stack([(classes[voters] == c).sum(axis=1) for c in range(len(first))], axis=1)
    correct = int((votes.argmax(axis=1) == classes).sum())
    return np.float32(correct) * np.float32(100.0) / np.float32(n)


def main():
    if sys.argv[1:] == ["info"]:
        from threadpoolctl import threadpool_info
        import faiss  # noqa: F401 (loads its OpenMP runtime)
        for lib in threadpool_info():
            print(lib["internal_api"], lib.get("architecture") or "", lib["num_threads"],
                  lib["filepath"])
        return
    peer, path = sys.argv[1], sys.argv[2]
    x, labels = read_table(path)
    k = int(np.sqrt(len(labels) - 1))
    nearest = {"faiss": nearest_faiss, "sklearn": nearest_sklearn}[peer]
    print("\nAccuracy::\t%5.2f" % accuracy(nearest(x, k + 1), labels, k))


if __name__ == "__main__":
    main()
