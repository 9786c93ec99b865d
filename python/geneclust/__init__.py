"""geneclust: supervised gene selection by rough-set dependency, its exact leave-one-out vote
and its honest cross-validation, on numpy arrays, pandas frames, scikit-learn pipelines and
AnnData objects.

Every function calls the same C++ libraries as the programs geneclust, looeval and
geneclust-cv, so every figure is the one the programs give on a table of the same values.

- read_table(path): a sample table as the programs read it
- select_genes(X, y): relevance, ranking, clusters and mean genes (a Selection)
- loo_accuracy(X, y): looeval's leave-one-out accuracy
- cross_validate(X, y): geneclust-cv's figures, predictions and selection stability
- RoughSetSelector, ExactKNNClassifier, StratifiedFolds: scikit-learn's estimators and splitter
- rank_genes(adata, groupby): the selection stored in an AnnData object
"""

from ._geneclust import version as __version__
from .evaluation import CrossValidation, cross_validate, loo_accuracy
from .selection import Cluster, Selection, TableWarning, select_genes
from .annotated import rank_genes
from .table import read_table

__all__ = [
    "Cluster", "CrossValidation", "ExactKNNClassifier", "RoughSetSelector", "Selection",
    "StratifiedFolds", "TableWarning", "cross_validate", "loo_accuracy", "rank_genes",
    "read_table", "select_genes",
]

# The scikit-learn classes are imported when first asked for, so that the rest of the package
# neither needs scikit-learn nor waits for it to load.
_SKLEARN = {"RoughSetSelector": "estimators", "ExactKNNClassifier": "estimators",
            "StratifiedFolds": "folds"}


def __getattr__(name):
    if name in _SKLEARN:
        import importlib

        value = getattr(importlib.import_module("." + _SKLEARN[name], __name__), name)
        globals()[name] = value
        return value
    raise AttributeError(f"module 'geneclust' has no attribute {name!r}")


def __dir__():
    return sorted(list(globals()) + list(_SKLEARN))
