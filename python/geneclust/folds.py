"""geneclust-cv's folds as a scikit-learn splitter."""

from __future__ import annotations

from typing import Any, Iterator, Tuple

import numpy as np
from sklearn.model_selection import BaseCrossValidator
from sklearn.utils.validation import _num_samples

from . import _geneclust
from ._input import as_classes, as_count


class StratifiedFolds(BaseCrossValidator):
    """The folds of geneclust-cv, for scikit-learn's model selection (cross_val_score,
    cross_validate, GridSearchCV...).

    The classes are taken in order of first appearance; each class's samples are shuffled by
    Fisher-Yates with one std::mt19937_64 seeded with `seed`, and the shuffled samples of all
    classes are dealt to the folds in turn. With `n_splits` equal to the number of samples,
    sample i alone is fold i (leave-one-out). Folds come in order; the training and test
    indices of each are in sample order.

    Parameters
    ----------
    n_splits : int, default 10
        The number of folds, 2 to n_samples (geneclust-cv's -k).
    seed : int, default 1
        The seed of the shuffle (geneclust-cv's -s).
    """

    def __init__(self, n_splits: int = 10, seed: int = 1) -> None:
        self.n_splits = n_splits
        self.seed = seed

    def get_n_splits(self, X: Any = None, y: Any = None, groups: Any = None) -> int:
        """The number of folds."""
        return as_count(self.n_splits, "n_splits", 2)

    def folds(self, y: Any) -> np.ndarray:
        """The fold (from 0) of every sample."""
        labels = np.asarray(y)
        codes, classes = as_classes(labels, len(labels))
        return _geneclust.assign_folds(codes, len(classes), self.get_n_splits(),
                                       as_count(self.seed, "seed", 0, 2**64 - 1))

    def split(self, X: Any, y: Any,
              groups: Any = None) -> Iterator[Tuple[np.ndarray, np.ndarray]]:
        """Yields the training and test indices of each fold in turn.

        Parameters
        ----------
        X : array-like of shape (n_samples, n_features)
        y : array-like of shape (n_samples,)
            The class labels, which the folds are stratified by.
        groups : ignored
        """
        if y is None:
            raise ValueError("StratifiedFolds needs y, the class labels, to stratify by")
        fold = self.folds(y)
        if X is not None and _num_samples(X) != len(fold):
            raise ValueError(f"the table has {_num_samples(X)} samples but {len(fold)} labels")
        for f in range(self.get_n_splits()):
            yield np.flatnonzero(fold != f), np.flatnonzero(fold == f)

    def _iter_test_indices(self, X: Any = None, y: Any = None,
                           groups: Any = None) -> Iterator[np.ndarray]:
        for _, test in self.split(X, y, groups):
            yield test
