"""The selection of geneclust on arrays: relevance, ranking, clusters and mean genes."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, Callable, List, Optional

import warnings

import numpy as np

from . import _geneclust
from ._input import (as_classes, as_matrix, as_threads, as_threshold, class_names, is_sparse,
                     names_or_none)


class TableWarning(UserWarning):
    """A table that runs but whose classes or genes can hardly carry a result, as the programs
    warn of it on standard error."""


def issue_warnings(texts: List[str], stacklevel: int = 3) -> None:
    for text in texts:
        warnings.warn(text, TableWarning, stacklevel=stacklevel)


@dataclass(frozen=True)
class Cluster:
    """One supervised gene cluster.

    Attributes
    ----------
    leader : int
        Position (from 0) of the gene that leads the cluster.
    relevance : float
        The leader's own relevance (dependency degree).
    members : numpy.ndarray
        Positions of the genes that joined, in the order they joined (the leader not among
        them).
    signs : numpy.ndarray
        +1 for a member added to the cluster's sum, -1 for one subtracted.
    degrees : numpy.ndarray
        The cluster's dependency degree once each member had joined.
    """

    leader: int
    relevance: float
    members: np.ndarray
    signs: np.ndarray
    degrees: np.ndarray

    @property
    def size(self) -> int:
        """The number of genes, the leader included."""
        return 1 + len(self.members)


@dataclass(frozen=True, eq=False)
class Selection:
    """What geneclust finds on a table: every gene's relevance, the ranking, up to 50 clusters
    and their mean genes.

    Attributes
    ----------
    relevance : numpy.ndarray or pandas.Series
        Every gene's dependency degree (the share of samples its value ranges tell apart), in
        table order; a Series indexed by gene name when the genes have names.
    ranking : numpy.ndarray
        Gene positions (from 0) by decreasing relevance, ties by position.
    clusters : list of Cluster
        The clusters in the order they were grown; k = len(clusters).
    relevant_genes : numpy.ndarray
        The k most relevant genes (the first k of `ranking`): geneclust's actualgenes.txt.
    mean_genes : numpy.ndarray or pandas.DataFrame
        Samples by clusters: each cluster's mean gene, the signed sum of its normalised genes
        over its size (geneclust's meangenes.txt before rounding to six decimals); a DataFrame
        with the sample names as index when the samples have names.
    classes : numpy.ndarray
        The class labels, in sorted order.
    threshold : float
        The similarity threshold of cluster membership.
    gene_names, sample_names : numpy.ndarray or None
        The names of a pandas DataFrame's columns and index.
    gene_mean, gene_deviation : numpy.ndarray
        The moments every gene was normalised with (population deviation).
    warnings : list of str
        What geneclust warns of on such a table (classes too small to carry a result, a best
        gene that hardly separates the classes); select_genes also issues them as
        TableWarning.
    """

    relevance: Any
    ranking: np.ndarray
    clusters: List[Cluster]
    relevant_genes: np.ndarray
    mean_genes: Any
    classes: np.ndarray
    threshold: float
    gene_names: Optional[np.ndarray]
    sample_names: Optional[np.ndarray]
    gene_mean: np.ndarray
    gene_deviation: np.ndarray
    warnings: List[str]
    _core: dict = field(repr=False)

    @property
    def n_clusters(self) -> int:
        """k, the number of clusters."""
        return len(self.clusters)

    def cluster_table(self):
        """The clusters as a pandas DataFrame, a row per gene, as geneclust's clusters.tsv
        lists them: cluster (from 1), role ("leader" or "member"), gene (position from 0),
        name (when the genes have names), sign, relevance (the gene's own) and degree (the
        cluster's once the gene had joined; the leader's relevance for the leader)."""
        import pandas as pd

        relevance = np.asarray(self.relevance)
        rows = []
        for number, cluster in enumerate(self.clusters, start=1):
            rows.append((number, "leader", cluster.leader, 1, relevance[cluster.leader],
                         cluster.relevance))
            for gene, sign, degree in zip(cluster.members, cluster.signs, cluster.degrees):
                rows.append((number, "member", int(gene), int(sign), relevance[gene],
                             float(degree)))
        table = pd.DataFrame(rows, columns=["cluster", "role", "gene", "sign", "relevance",
                                            "degree"])
        if self.gene_names is not None:
            table.insert(3, "name", self.gene_names[table["gene"].to_numpy(dtype=int)])
        return table

    def __repr__(self) -> str:
        return (f"Selection({len(self.ranking)} genes, {self.n_clusters} clusters, "
                f"threshold {self.threshold})")


def selection_from_core(core: dict, classes: np.ndarray, threshold: float,
                        gene_names: Optional[list], sample_names: Optional[list]) -> Selection:
    """A Selection from the compiled core's arrays, with the names of the table."""
    offset = core["member_offset"]
    clusters = [
        Cluster(int(leader), float(relevance),
                core["member_gene"][offset[c]:offset[c + 1]].copy(),
                core["member_sign"][offset[c]:offset[c + 1]].copy(),
                core["member_degree"][offset[c]:offset[c + 1]].copy())
        for c, (leader, relevance) in enumerate(zip(core["cluster_leader"],
                                                    core["cluster_relevance"]))
    ]
    genes = names_or_none(gene_names)
    samples = names_or_none(sample_names)
    relevance = core["relevance"]
    means = core["means"]
    if genes is not None or samples is not None:
        import pandas as pd

        if genes is not None:
            relevance = pd.Series(relevance, index=pd.Index(genes), name="relevance")
        if samples is not None:
            means = pd.DataFrame(means, index=pd.Index(samples),
                                 columns=[f"cluster {c}" for c in range(1, len(clusters) + 1)])
    return Selection(relevance=relevance, ranking=core["ranking"], clusters=clusters,
                     relevant_genes=core["ranking"][:len(clusters)].copy(), mean_genes=means,
                     classes=classes, threshold=threshold, gene_names=genes,
                     sample_names=samples, gene_mean=core["gene_mean"],
                     gene_deviation=core["gene_deviation"], warnings=list(core["warnings"]),
                     _core=core)


def select_genes(X: Any, y: Any, threshold: float = 0.9,
                 n_threads: Optional[int] = None) -> Selection:
    """Ranks the genes and grows the supervised gene clusters, as the geneclust program does.

    Every gene is normalised to zero mean and unit population deviation; its relevance is the
    share of samples that lie in exactly one class's value range; clusters grow around the most
    relevant free genes, each later gene whose similarity to the leader exceeds `threshold`
    joining with a sign when it strictly raises the relevance of the cluster's mean gene.

    Parameters
    ----------
    X : array-like or scipy sparse matrix of shape (n_samples, n_genes)
        Real values, samples in rows. A float64 array in C or Fortran order (or any aligned
        strided view of one) is read where it lies, without a copy; a pandas DataFrame keeps
        its gene names (columns) and sample names (index) in the result; a sparse matrix is
        densified one block of genes at a time.
    y : array-like of shape (n_samples,)
        The class label of every sample (strings, integers, a pandas Categorical...); classes
        are numbered in sorted order, as numpy.unique sorts them.
    threshold : float, default 0.9
        The similarity above which a gene may join a cluster (geneclust's -t).
    n_threads : int or None, default None
        Threads to use; None means OMP_NUM_THREADS, else every CPU of the affinity mask, as the
        programs. The result is the same for every count.

    Returns
    -------
    Selection

    Raises
    ------
    ValueError
        For a value that is not a finite real number, a single class, labels that do not match
        the samples, an empty table, a threshold that is not finite; with the programs' words.
    """
    threshold = as_threshold(threshold)
    threads = as_threads(n_threads)
    if is_sparse(X):
        return _select_sparse(X, y, threshold, threads)
    values, samples, genes = as_matrix(X)
    codes, classes = as_classes(y, values.shape[0])
    core = _geneclust.select_genes(values, codes, len(classes), threshold, threads,
                                   class_names(classes))
    issue_warnings(core["warnings"])
    return selection_from_core(core, classes, threshold, genes, samples)


def block_source(X: Any) -> Callable[[int, int, np.ndarray], None]:
    """A source for the compiled core that densifies genes [first, first + count) of `X`
    (scipy sparse, or a dense array of any real dtype) into its buffer, gene by gene."""
    if is_sparse(X):
        matrix = X.tocsc() if X.format not in ("csc", "csr") else X

        def source(first: int, count: int, out: np.ndarray) -> None:
            block = matrix[:, first:first + count]
            out[...] = block.toarray().T
    else:
        def source(first: int, count: int, out: np.ndarray) -> None:
            out[...] = np.asarray(X[:, first:first + count]).T
    return source


def _select_sparse(X: Any, y: Any, threshold: float, threads: int,
                   gene_names: Optional[list] = None,
                   sample_names: Optional[list] = None) -> Selection:
    if len(X.shape) != 2:
        raise ValueError("X must be a 2-D matrix of samples by genes")
    if X.dtype.kind not in "biuf":
        raise ValueError("the values must be real numbers")
    samples, genes = X.shape
    codes, classes = as_classes(y, samples)
    core = _geneclust.select_genes_blocks(samples, genes, block_source(X), codes, len(classes),
                                          threshold, threads, class_names(classes))
    issue_warnings(core["warnings"], stacklevel=4)
    return selection_from_core(core, classes, threshold, gene_names, sample_names)
