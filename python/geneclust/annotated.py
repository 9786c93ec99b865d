"""geneclust's selection on an AnnData object, stored the way scanpy stores rank_genes_groups."""

from __future__ import annotations

from typing import Any, Optional

import numpy as np

from . import _geneclust
from ._input import as_classes, as_threads, as_threshold, class_names, is_sparse
from .selection import Selection, block_source, issue_warnings, selection_from_core


def _selection(X: Any, y: Any, threshold: float, threads: int, genes: list,
               samples: list) -> Selection:
    if len(X.shape) != 2:
        raise ValueError("the AnnData matrix must be 2-D")
    n, m = X.shape
    codes, classes = as_classes(y, n)
    dense = isinstance(X, np.ndarray) and X.dtype == np.float64 and X.flags.aligned and (
        X.flags.c_contiguous or X.flags.f_contiguous)
    if dense:
        core = _geneclust.select_genes(X, codes, len(classes), threshold, threads,
                                       class_names(classes))
    else:
        if not is_sparse(X) and np.dtype(X.dtype).kind not in "biuf":
            raise ValueError("the values must be real numbers")
        core = _geneclust.select_genes_blocks(n, m, block_source(X), codes, len(classes),
                                              threshold, threads, class_names(classes))
    issue_warnings(core["warnings"], stacklevel=4)
    return selection_from_core(core, classes, threshold, genes, samples)


def rank_genes(adata: Any, groupby: str = "cell_type", threshold: float = 0.9,
               key_added: str = "geneclust", layer: Optional[str] = None, copy: bool = False,
               n_threads: Optional[int] = None) -> Optional[Any]:
    """Ranks the genes of an AnnData object by relevance to `groupby` and grows geneclust's
    supervised gene clusters, storing the results in the object.

    Stores, with K = `key_added`:

    - ``adata.var[K + "_relevance"]``: every gene's relevance (dependency degree);
    - ``adata.var[K + "_cluster"]``: the cluster (from 1) a gene leads or joined, 0 for none,
      and ``adata.var[K + "_sign"]``: its sign there (1 or -1, 0 for none);
    - ``adata.obsm[K + "_mean_genes"]``: every observation's cluster mean genes (obs x k);
    - ``adata.uns[K]``: ``"params"`` (groupby, threshold, layer, method, version, classes),
      ``"names"`` and ``"scores"`` (the genes by decreasing relevance and their relevance, as
      rank_genes_groups keeps its ranking) and ``"clusters"`` (a DataFrame, a row per gene of
      each cluster, as Selection.cluster_table gives it, with the genes' names).

    Parameters
    ----------
    adata : anndata.AnnData
        Observations (samples or cells) by variables (genes). ``X`` (or the layer) may be dense
        or scipy sparse (CSR or CSC); sparse data are densified one block of genes at a time,
        never the whole matrix at once, and a float64 array in C or Fortran order is not
        copied.
    groupby : str, default "cell_type"
        The column of ``adata.obs`` holding each observation's class.
    threshold : float, default 0.9
        The similarity threshold of cluster membership.
    key_added : str, default "geneclust"
        The key (and prefix) of the stored results.
    layer : str or None, default None
        A layer to use instead of ``X``.
    copy : bool, default False
        Work on a copy and return it, leaving `adata` as it is.
    n_threads : int or None, default None
        Threads (None: OMP_NUM_THREADS, else the affinity mask); the same result for any count.

    Returns
    -------
    anndata.AnnData or None
        The copy with the results when `copy` is true, otherwise None.
    """
    threshold = as_threshold(threshold)
    threads = as_threads(n_threads)
    if groupby not in adata.obs.columns:
        raise KeyError(f"groupby {groupby!r} is not a column of adata.obs (its columns: "
                       f"{', '.join(map(str, adata.obs.columns)) or 'none'})")
    if layer is not None and layer not in adata.layers:
        raise KeyError(f"layer {layer!r} is not a layer of adata (its layers: "
                       f"{', '.join(map(str, adata.layers.keys())) or 'none'})")
    X = adata.layers[layer] if layer is not None else adata.X
    genes = [str(name) for name in adata.var_names]
    samples = [str(name) for name in adata.obs_names]
    selection = _selection(X, adata.obs[groupby], threshold, threads, genes, samples)

    if copy:
        adata = adata.copy()
    m = len(genes)
    cluster_of = np.zeros(m, dtype=np.int64)
    sign_of = np.zeros(m, dtype=np.int64)
    for number, cluster in enumerate(selection.clusters, start=1):
        cluster_of[cluster.leader] = number
        sign_of[cluster.leader] = 1
        cluster_of[cluster.members] = number
        sign_of[cluster.members] = cluster.signs
    relevance = np.asarray(selection.relevance)
    adata.var[key_added + "_relevance"] = relevance
    adata.var[key_added + "_cluster"] = cluster_of
    adata.var[key_added + "_sign"] = sign_of
    adata.obsm[key_added + "_mean_genes"] = np.asarray(selection.mean_genes)
    names = np.asarray(genes, dtype=object)
    adata.uns[key_added] = {
        "params": {
            "groupby": groupby,
            "threshold": threshold,
            "layer": layer if layer is not None else "X",
            "method": "geneclust",
            "version": _geneclust.version,
            "classes": np.asarray([str(c) for c in selection.classes], dtype=object),
        },
        "names": names[selection.ranking],
        "scores": relevance[selection.ranking],
        "clusters": selection.cluster_table(),
    }
    return adata if copy else None
