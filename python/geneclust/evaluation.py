"""looeval's leave-one-out accuracy and geneclust-cv's cross-validation on arrays."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Any, Optional


from . import _geneclust
from ._input import (as_classes, as_count, as_matrix, as_threads, as_threshold, class_names,
                     names_or_none)
from .selection import Selection, issue_warnings, selection_from_core


def loo_accuracy(X: Any, y: Any, n_threads: Optional[int] = None) -> float:
    """The leave-one-out K-nearest-neighbour accuracy in percent, exactly as looeval computes
    it: every value rounded once to single precision, each sample classified by the vote of its
    K nearest other samples (Euclidean distance in single precision, K the integer square root
    of n_samples - 1), a tied vote going to the class that appears first in sample order.

    Parameters
    ----------
    X : array-like of shape (n_samples, n_genes)
        Real values, samples in rows; a float64 array in C or Fortran order is not copied
        beside its single-precision copy. A table without genes is valid.
    y : array-like of shape (n_samples,)
        The class label of every sample.
    n_threads : int or None, default None
        Threads to use (None: OMP_NUM_THREADS, else the affinity mask); the same result for any
        count.

    Returns
    -------
    float
        The accuracy in percent, the single-precision value looeval prints with two decimals.
    """
    threads = as_threads(n_threads)
    values, _, _ = as_matrix(X)
    codes, classes = as_classes(y, values.shape[0])
    _, _, accuracy = _geneclust.leave_one_out(values, codes, len(classes), threads)
    return float(accuracy)


_SUMMARY = {
    ("full", "none"): "every gene",
    ("relevant", "inside_folds"): "relevant genes chosen inside each fold",
    ("mean", "inside_folds"): "cluster mean genes chosen inside each fold",
    ("relevant", "all_samples"): "relevant genes chosen on all samples",
    ("mean", "all_samples"): "cluster mean genes chosen on all samples",
}


@dataclass(frozen=True, eq=False)
class CrossValidation:
    """geneclust-cv's results: its three files as pandas DataFrames, and the selection on all
    samples.

    Attributes
    ----------
    accuracy : pandas.DataFrame
        cv_accuracy.tsv: a row per way of scoring (features "full", "relevant" or "mean";
        selection "none", "inside_folds" or "all_samples"), with the correct predictions, the
        samples and the accuracy in percent (the single-precision value the file shows with two
        decimals). The rows chosen inside the folds are the honest estimate; those chosen on
        all samples are what geneclust followed by looeval reports.
    predictions : pandas.DataFrame
        cv_predictions.tsv: for every sample (indexed by sample name when the samples have
        names) its fold (from 0), its label and the labels predicted inside its fold on every
        gene ("full"), on the fold's relevant genes and on its cluster mean genes.
    genes : pandas.DataFrame
        cv_genes.tsv: every gene chosen in any fold (position from 0, its name when the genes
        have names) and in how many folds it led a cluster, joined one, and stood among the
        first k of the relevance order: the selection's stability.
    selection : Selection
        The selection on all samples, as geneclust makes it.
    folds, seed : int
        The fold count (folds equal to the sample count is leave-one-out) and the shuffle seed.
    threshold : float
    """

    accuracy: Any
    predictions: Any
    genes: Any
    selection: Selection
    folds: int
    seed: int
    threshold: float

    def figure(self, features: str, selection: str) -> float:
        """One accuracy in percent, e.g. figure("mean", "inside_folds")."""
        row = self.accuracy[(self.accuracy["features"] == features)
                            & (self.accuracy["selection"] == selection)]
        if len(row) != 1:
            raise KeyError(f"no figure for features {features!r} and selection {selection!r}")
        return float(row["accuracy"].iloc[0])

    def __repr__(self) -> str:
        lines = [f"CrossValidation({self.folds} folds, seed {self.seed}, "
                 f"threshold {self.threshold})", "K-nearest-neighbour accuracy (%)"]
        for row in self.accuracy.itertuples(index=False):
            what = _SUMMARY[(row.features, row.selection)]
            lines.append(f"  {what:<44}{row.accuracy:6.2f}")
        return "\n".join(lines)


def cross_validate(X: Any, y: Any, folds: Optional[int] = 10, seed: int = 1,
                   threshold: float = 0.9, n_jobs: Optional[int] = None) -> CrossValidation:
    """Cross-validates the whole selection, exactly as geneclust-cv: inside every fold the
    genes are chosen on the training samples alone and the held-out samples are classified by
    looeval's vote on every gene, on the fold's relevant genes and on its cluster mean genes;
    the selection on all samples gives the optimistic figures beside them.

    Parameters
    ----------
    X : array-like of shape (n_samples, n_genes)
        Finite real values, samples in rows (a pandas DataFrame keeps its names).
    y : array-like of shape (n_samples,)
        The class label of every sample.
    folds : int or None, default 10
        2 to n_samples; n_samples is leave-one-out, fewer are stratified by class with a seeded
        shuffle. None: geneclust-cv's default (10, or n_samples below 10 samples).
    seed : int, default 1
        The seed of the shuffle (geneclust-cv's -s).
    threshold : float, default 0.9
        The similarity threshold of cluster membership.
    n_jobs : int or None, default None
        Threads (None: OMP_NUM_THREADS, else the affinity mask); the same results for any
        count.

    Returns
    -------
    CrossValidation
    """
    import pandas as pd

    threshold = as_threshold(threshold)
    threads = as_threads(n_jobs, "n_jobs")
    fold_count = 0 if folds is None else as_count(folds, "folds", 2)
    seed = as_count(seed, "seed", 0, 2**64 - 1)
    values, samples, genes = as_matrix(X)
    codes, classes = as_classes(y, values.shape[0])
    core = _geneclust.cross_validate(values, codes, len(classes), threshold, fold_count, seed,
                                     threads, class_names(classes))
    issue_warnings(core["selection"]["warnings"])
    n = values.shape[0]
    accuracy = pd.DataFrame(
        [(features, selection, correct, n, float(value))
         for features, selection, correct, value in core["figures"]],
        columns=["features", "selection", "correct", "samples", "accuracy"])
    index = pd.Index(samples, name="sample") if samples is not None else None
    predictions = pd.DataFrame({
        "fold": core["fold"],
        "label": classes[codes],
        "full": classes[core["full"]],
        "relevant": classes[core["relevant"]],
        "mean": classes[core["mean"]],
    }, index=index)
    chosen = pd.DataFrame({"gene": core["gene"]})
    gene_names = names_or_none(genes)
    if gene_names is not None:
        chosen["name"] = gene_names[core["gene"]]
    for column in ("leader", "member", "top"):
        chosen[column] = core[column]
    whole = selection_from_core(core["selection"], classes, threshold, genes, samples)
    return CrossValidation(accuracy=accuracy, predictions=predictions, genes=chosen,
                           selection=whole, folds=int(core["folds"]), seed=seed,
                           threshold=threshold)
