"""looeval's leave-one-out accuracy and geneclust-cv's cross-validation on arrays."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Any, Optional


import numpy as np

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
    ("relevant", "inside_folds_tuned"): "relevant genes, fold-chosen threshold",
    ("mean", "inside_folds_tuned"): "cluster mean genes, fold-chosen threshold",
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
    repeats : pandas.DataFrame or None
        With repeats, cv_repeats.tsv: every split's rows of `accuracy`, each with its seed.
    permutation_test : pandas.DataFrame or None
        With permutations, cv_permutation_test.tsv: per row of `accuracy` the observed
        accuracy, the permuted runs' mean accuracy and the p-value,
        (1 + permuted runs at least as often correct) / (1 + permutations).
    permutations : pandas.DataFrame or None
        With permutations, cv_permutations.tsv: every permuted run's rows of `accuracy`
        (permutation from 1).
    thresholds : pandas.DataFrame or None
        With thresholds, cv_thresholds.tsv: every candidate's correct inner votes in every fold
        (from 0) of every split, for the relevant and the mean genes, and which was chosen.
        `accuracy` then has the two rows "inside_folds_tuned" and `predictions` the columns
        "relevant_tuned" and "mean_tuned".
    """

    accuracy: Any
    predictions: Any
    genes: Any
    selection: Selection
    folds: int
    seed: int
    threshold: float
    repeats: Any = None
    permutation_test: Any = None
    permutations: Any = None
    thresholds: Any = None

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
                   threshold: float = 0.9, n_jobs: Optional[int] = None, repeats: int = 1,
                   permutations: int = 0, thresholds: Optional[Any] = None,
                   inner_folds: int = 5) -> CrossValidation:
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
    repeats : int, default 1
        Splits dealt with the seeds seed, seed + 1, ... (geneclust-cv's --repeats); repeat r is
        exactly the run with seed + r. Not with leave-one-out.
    permutations : int, default 0
        Label permutations of the first split for the permutation test (--permutations): the
        whole cross-validation again on labels that keep every fold a fold.
    thresholds : sequence of float or None, default None
        Candidate thresholds among which every fold chooses by an inner cross-validation of its
        training samples (--thresholds), of equals the larger.
    inner_folds : int, default 5
        The inner folds that choose the threshold (--inner-folds).

    Returns
    -------
    CrossValidation
    """
    import pandas as pd

    threshold = as_threshold(threshold)
    threads = as_threads(n_jobs, "n_jobs")
    fold_count = 0 if folds is None else as_count(folds, "folds", 2)
    seed = as_count(seed, "seed", 0, 2**64 - 1)
    repeats = as_count(repeats, "repeats", 1)
    permutations = as_count(permutations, "permutations", 0)
    candidates = [] if thresholds is None else [as_threshold(t) for t in thresholds]
    inner_folds = as_count(inner_folds, "inner_folds", 2)
    values, samples, genes = as_matrix(X)
    codes, classes = as_classes(y, values.shape[0])
    core = _geneclust.cross_validate(values, codes, len(classes), threshold, fold_count, seed,
                                     threads, class_names(classes), repeats, permutations,
                                     candidates, inner_folds)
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
    if candidates:
        predictions["relevant_tuned"] = classes[core["relevant_tuned"]]
        predictions["mean_tuned"] = classes[core["mean_tuned"]]
    chosen = pd.DataFrame({"gene": core["gene"]})
    gene_names = names_or_none(genes)
    if gene_names is not None:
        chosen["name"] = gene_names[core["gene"]]
    for column in ("leader", "member", "top"):
        chosen[column] = core[column]
    whole = selection_from_core(core["selection"], classes, threshold, genes, samples)
    rows = list(zip(accuracy["features"], accuracy["selection"]))

    def runs(counts, key, first):
        # One block of the accuracy rows per run, as the program's files list them.
        return pd.DataFrame(
            [(first + i, features, selection, correct, n,
              float(np.float32(correct) * np.float32(100) / np.float32(n)))
             for i, run in enumerate(counts) for (features, selection), correct in zip(rows, run)],
            columns=[key, "features", "selection", "correct", "samples", "accuracy"])

    repeat_table = runs(core["repeat_correct"], "seed", seed) if repeats > 1 else None
    permutation_table = test_table = None
    if permutations > 0:
        permutation_table = runs(core["permutation_correct"], "permutation", 1)
        test_table = pd.DataFrame({
            "features": accuracy["features"], "selection": accuracy["selection"],
            "accuracy": accuracy["accuracy"], "permuted_mean": core["permuted_means"],
            "p_value": core["p_values"]})
    threshold_table = None
    if candidates:
        threshold_table = pd.DataFrame(
            [(s, f, kind, t, correct, count, chosen)
             for s, f, t, relevant, mean, count, relevant_chosen, mean_chosen in core["thresholds"]
             for kind, correct, chosen in (("relevant", relevant, relevant_chosen),
                                           ("mean", mean, mean_chosen))],
            columns=["seed", "fold", "features", "threshold", "correct", "samples", "chosen"])
        # In the file's order: every fold's relevant candidates, then its mean ones.
        threshold_table = threshold_table.sort_values(
            ["seed", "fold", "features"], ascending=[True, True, False],
            kind="stable").reset_index(drop=True)
    return CrossValidation(accuracy=accuracy, predictions=predictions, genes=chosen,
                           selection=whole, folds=int(core["folds"]), seed=seed,
                           threshold=threshold, repeats=repeat_table,
                           permutation_test=test_table, permutations=permutation_table,
                           thresholds=threshold_table)
