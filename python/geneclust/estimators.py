"""scikit-learn estimators over the selection and looeval's vote: put together in a Pipeline
and scored on StratifiedFolds, they give geneclust-cv's figures."""

from __future__ import annotations

from typing import Any, Optional

import numpy as np
from sklearn.base import BaseEstimator, ClassifierMixin, TransformerMixin
from sklearn.utils.multiclass import check_classification_targets
from sklearn.utils.validation import _check_feature_names_in, check_is_fitted

from . import _geneclust
from ._input import as_matrix, as_threads, as_threshold
from .selection import Selection, selection_from_core

_FEATURES = ("mean", "relevant")


def _class_numbers(y: np.ndarray):
    """The classes in sorted order and every sample's number among them; a single class is
    refused as the programs' in-memory calls refuse it."""
    check_classification_targets(y)
    classes, codes = np.unique(y, return_inverse=True)
    if len(classes) < 2:
        raise ValueError(_geneclust.single_class_note)
    return classes, codes.astype(np.int32).ravel()


class RoughSetSelector(TransformerMixin, BaseEstimator):
    """geneclust's selection as a transformer: the cluster mean genes, or the most relevant
    genes, of the training samples' selection.

    `fit` normalises every gene with the training samples' mean and population deviation and
    runs the selection; `transform` gives any samples the selection's k features normalised
    with those training moments, each value as looeval reads geneclust's result tables (written
    with six decimals, read in single precision): exactly the features geneclust-cv scores
    held-out samples on.

    Parameters
    ----------
    threshold : float, default 0.9
        The similarity threshold of cluster membership (geneclust's -t).
    features : {"mean", "relevant"}, default "mean"
        "mean": the k cluster mean genes (meangenes.txt); "relevant": the k most relevant genes
        (actualgenes.txt), for which get_support tells the genes kept.
    n_threads : int or None, default None
        Threads (None: OMP_NUM_THREADS, else the affinity mask); the same result for any count.

    Attributes
    ----------
    selection_ : Selection
        The selection on the training samples.
    classes_ : numpy.ndarray
        The class labels in sorted order.
    n_features_in_ : int
    feature_names_in_ : numpy.ndarray
        When fitted on a DataFrame whose columns are all strings.
    """

    def __init__(self, threshold: float = 0.9, features: str = "mean",
                 n_threads: Optional[int] = None) -> None:
        self.threshold = threshold
        self.features = features
        self.n_threads = n_threads

    def _check_features(self) -> None:
        if self.features not in _FEATURES:
            raise ValueError(f"features must be 'mean' or 'relevant', not {self.features!r}")

    def fit(self, X: Any, y: Any) -> "RoughSetSelector":
        """Selects the genes on the training samples.

        Parameters
        ----------
        X : array-like of shape (n_samples, n_genes)
        y : array-like of shape (n_samples,)

        Returns
        -------
        self
        """
        self._check_features()
        threshold = as_threshold(self.threshold)
        threads = as_threads(self.n_threads)
        X, y = self._validate_data(X, y, dtype=np.float64, ensure_min_samples=2)
        self.classes_, codes = _class_numbers(y)
        core = _geneclust.select_genes(as_matrix(X)[0], codes, len(self.classes_), threshold,
                                       threads)
        names = getattr(self, "feature_names_in_", None)
        self.selection_: Selection = selection_from_core(
            core, self.classes_, threshold, None if names is None else list(names), None)
        return self

    def transform(self, X: Any) -> np.ndarray:
        """The selection's features of every sample of `X`.

        Parameters
        ----------
        X : array-like of shape (n_samples, n_genes)

        Returns
        -------
        numpy.ndarray of shape (n_samples, k), float64 holding single-precision values
        """
        check_is_fitted(self)
        self._check_features()
        X = self._validate_data(X, dtype=np.float64, reset=False)
        relevant, mean = _geneclust.features(as_matrix(X)[0], self.selection_._core,
                                             as_threads(self.n_threads))
        return relevant if self.features == "relevant" else mean

    def get_support(self, indices: bool = False) -> np.ndarray:
        """The genes kept with features="relevant": a mask over the input genes, or with
        `indices` their positions in ranking order.

        Raises
        ------
        ValueError
            With features="mean", whose features are not input genes.
        """
        check_is_fitted(self)
        if self.features != "relevant":
            raise ValueError("get_support applies to features='relevant'; the cluster mean "
                             "genes are not genes of the input")
        relevant = self.selection_.relevant_genes
        if indices:
            return relevant.copy()
        mask = np.zeros(self.n_features_in_, dtype=bool)
        mask[relevant] = True
        return mask

    def get_feature_names_out(self, input_features: Any = None) -> np.ndarray:
        """The names of the output features: the relevant genes' input names, or "cluster1"
        ... "clusterk" for the cluster mean genes."""
        check_is_fitted(self)
        names = _check_feature_names_in(self, input_features)
        if self.features == "relevant":
            return np.asarray(names[self.selection_.relevant_genes], dtype=object)
        return np.asarray([f"cluster{c}" for c in range(1, self.selection_.n_clusters + 1)],
                          dtype=object)

    def _more_tags(self) -> dict:
        return {"requires_y": True}


class ExactKNNClassifier(ClassifierMixin, BaseEstimator):
    """looeval's K-nearest-neighbour vote as a classifier.

    Every value is rounded once to single precision; a sample is classified by the vote of its
    K nearest training samples, K the integer square root of the training count, distances
    Euclidean in single precision summed feature by feature, equal distances ordered as
    looeval's exchange sort orders them. A tied vote goes to the first class of `classes_`
    (sorted order): that is looeval's rule (the class that appears first in the table) whenever
    the classes first appear in sorted order, as in every table sampletable writes. On the
    features of a RoughSetSelector, `predict` classifies held-out samples as geneclust-cv does.

    Parameters
    ----------
    n_threads : int or None, default None
        Threads (None: OMP_NUM_THREADS, else the affinity mask); the same result for any count.

    Attributes
    ----------
    classes_ : numpy.ndarray
        The class labels in sorted order.
    training_X_ : numpy.ndarray
        The training samples.
    training_classes_ : numpy.ndarray
        Their class numbers (positions in `classes_`).
    n_features_in_ : int
    """

    def __init__(self, n_threads: Optional[int] = None) -> None:
        self.n_threads = n_threads

    def fit(self, X: Any, y: Any) -> "ExactKNNClassifier":
        """Keeps the training samples.

        Parameters
        ----------
        X : array-like of shape (n_samples, n_features)
        y : array-like of shape (n_samples,)

        Returns
        -------
        self
        """
        as_threads(self.n_threads)
        X, y = self._validate_data(X, y, dtype=np.float64, ensure_min_samples=2)
        self.classes_, self.training_classes_ = _class_numbers(y)
        self.training_X_ = as_matrix(X)[0]
        return self

    def predict(self, X: Any) -> np.ndarray:
        """The class the vote picks for every sample of `X`.

        Parameters
        ----------
        X : array-like of shape (n_samples, n_features)

        Returns
        -------
        numpy.ndarray of shape (n_samples,)
        """
        check_is_fitted(self)
        X = self._validate_data(X, dtype=np.float64, reset=False)
        codes = _geneclust.vote(as_matrix(self.training_X_)[0], self.training_classes_,
                                len(self.classes_), as_matrix(X)[0], as_threads(self.n_threads))
        return self.classes_[codes]
