#!/usr/bin/env python3
"""The README's three Python examples on the bundled leukaemia table: numpy, a scikit-learn
Pipeline under cross_val_score, and AnnData. Run it with the interpreter the package was built
for (Debian's /usr/bin/python3), the package installed (python/install.sh) or on PYTHONPATH."""

import pathlib

import numpy as np

import geneclust

table = pathlib.Path(__file__).resolve().parent / "all_leukaemia_b_vs_t_top2000.txt"

# --- numpy: select, score, cross-validate
X, y = geneclust.read_table(table)                  # 128 samples x 2,000 genes, labels 1 and 2
selection = geneclust.select_genes(X, y, threshold=0.9)
print(selection.n_clusters, "clusters; leaders", [c.leader for c in selection.clusters[:5]])
top = selection.relevant_genes[:5]
print("most relevant genes:", top, "relevance", np.asarray(selection.relevance)[top])
print("leave-one-out, every gene:", geneclust.loo_accuracy(X, y))
cv = geneclust.cross_validate(X, y, folds=10, seed=1)
print(cv.accuracy)                                  # the five figures of geneclust-cv
print(cv.genes.sort_values("leader", ascending=False).head())

# --- scikit-learn: the same honest figure from a Pipeline
from sklearn.model_selection import cross_val_score
from sklearn.pipeline import make_pipeline

pipeline = make_pipeline(geneclust.RoughSetSelector(), geneclust.ExactKNNClassifier())
folds = geneclust.StratifiedFolds(10, seed=1)
scores = cross_val_score(pipeline, X, y, cv=folds)
sizes = [len(test) for _, test in folds.split(X, y)]
print("cluster mean genes chosen inside each fold:", 100 * np.dot(scores, sizes) / len(y),
      "=", cv.figure("mean", "inside_folds"))

# --- AnnData: ranks and clusters stored in the object
import anndata
import pandas as pd

cells = pd.DataFrame({"cell_type": pd.Categorical(np.where(y == 1, "B", "T"))},
                     index=[f"patient{i}" for i in range(len(y))])
adata = anndata.AnnData(X, obs=cells, var=pd.DataFrame(index=[f"probe{g}" for g in range(2000)]),
                        dtype=X.dtype)
geneclust.rank_genes(adata, groupby="cell_type")
print(adata.var.sort_values("geneclust_relevance", ascending=False).head())
print(adata.uns["geneclust"]["clusters"].head())
