"""Checking and converting what users pass: matrices of samples by genes, labels, settings."""

from __future__ import annotations

from typing import Any, Optional, Sequence, Tuple

import numpy as np

_DOUBLE = np.dtype(np.float64)


def is_sparse(x: Any) -> bool:
    """Whether `x` is a scipy sparse matrix or array (scipy need not be installed)."""
    try:
        from scipy import sparse
    except ImportError:  # pragma: no cover - scipy comes with scikit-learn and anndata
        return False
    return sparse.issparse(x)


def _found(value: Any) -> str:
    text = str(value)
    return "'" + (text if len(text) <= 40 else text[:40] + "...") + "'"


def _refuse_value(values: np.ndarray) -> None:
    """Raises for the first value (in sample order, then gene order) that is not a real number,
    in the words of the table reader."""
    genes = values.shape[1]
    for s in range(values.shape[0]):
        for g in range(genes):
            value = values[s, g]
            try:
                if isinstance(value, (complex, np.complexfloating)):
                    raise TypeError
                float(value)
            except (TypeError, ValueError):
                raise ValueError(
                    f"sample {s + 1}: expected value {g + 1} of {genes} (a real number), "
                    f"found {_found(value)}"
                ) from None


def _real_array(values: np.ndarray) -> np.ndarray:
    """`values` as float64, converted only when it is not float64 already."""
    if values.dtype == _DOUBLE:
        return values
    if values.dtype.kind in "biuf":
        return values.astype(np.float64)
    if values.dtype.kind == "c":
        raise ValueError("the values must be real numbers, not complex ones")
    if values.ndim == 2:
        _refuse_value(values)
    try:
        return values.astype(np.float64)
    except (TypeError, ValueError) as error:
        raise ValueError(f"the values must be real numbers: {error}") from None


def as_matrix(x: Any, name: str = "X") -> Tuple[np.ndarray, Optional[list], Optional[list]]:
    """`x` as a 2-D float64 array the compiled core reads in place (a float64 array in C or
    Fortran order, or any aligned strided view, is not copied), with the sample names (the
    index) and gene names (the columns) of a pandas DataFrame."""
    samples = genes = None
    if hasattr(x, "columns") and hasattr(x, "index") and hasattr(x, "to_numpy"):
        samples, genes = list(x.index), list(x.columns)
        dtypes = set(getattr(x, "dtypes", []))
        x = x.to_numpy(dtype=np.float64) if dtypes and all(
            np.dtype(d).kind in "biuf" for d in dtypes) else x.to_numpy()
    if is_sparse(x):
        raise TypeError(
            f"{name} is a sparse matrix: give a dense array (X.toarray()); select_genes and "
            "rank_genes read sparse matrices a block of genes at a time"
        )
    values = np.asarray(x)
    if values.ndim != 2:
        raise ValueError(
            f"{name} must be a 2-D array of samples (rows) by genes (columns), not a "
            f"{values.ndim}-D array of shape {values.shape}; reshape a single gene with "
            "reshape(-1, 1) or a single sample with reshape(1, -1)"
        )
    values = _real_array(values)
    size = values.itemsize
    if not values.flags.aligned or any(stride % size for stride in values.strides):
        values = np.ascontiguousarray(values)
    return values, samples, genes


def as_classes(y: Any, samples: int) -> Tuple[np.ndarray, np.ndarray]:
    """The class number of every sample (0, 1, ... in sorted order of the labels, as
    numpy.unique sorts them) and the class labels in that order."""
    if y is None:
        raise ValueError("y, the class label of every sample, is required")
    labels = np.asarray(y)
    if labels.ndim == 2 and labels.shape[1] == 1:
        labels = labels.ravel()
    if labels.ndim != 1:
        raise ValueError(f"y must hold one label per sample, not an array of shape {labels.shape}")
    if len(labels) != samples:
        raise ValueError(f"the table has {samples} samples but {len(labels)} labels")
    missing = _missing(labels)
    if missing is not None:
        raise ValueError(f"sample {missing + 1}: the label is missing")
    try:
        classes, codes = np.unique(labels, return_inverse=True)
    except TypeError:
        raise ValueError("the labels are of kinds that cannot be sorted together "
                         "(strings and numbers, say)") from None
    return codes.astype(np.int32).ravel(), classes


def class_names(classes: np.ndarray) -> list:
    """The classes' labels as text, for the core's warnings."""
    return [str(c) for c in classes]


def _missing(labels: np.ndarray) -> Optional[int]:
    """The first sample whose label is missing (None or NaN), if any."""
    if labels.dtype.kind == "f":
        where = np.flatnonzero(np.isnan(labels))
        return int(where[0]) if len(where) else None
    if labels.dtype.kind == "O":
        for i, label in enumerate(labels):
            if label is None or (isinstance(label, float) and label != label):
                return i
    return None


def as_threads(n_threads: Any, name: str = "n_threads") -> int:
    """The compiled core's thread count: 0 (the programs' default) for None."""
    if n_threads is None:
        return 0
    if isinstance(n_threads, (bool, np.bool_)) or not isinstance(n_threads, (int, np.integer)) \
            or n_threads < 1:
        raise ValueError(f"{name} must be a positive integer or None, not {n_threads!r}")
    return int(n_threads)


def as_threshold(threshold: Any) -> float:
    """The similarity threshold as a float (the core refuses one that is not finite)."""
    if isinstance(threshold, (bool, np.bool_)):
        raise ValueError(f"threshold must be a real number, not {threshold!r}")
    try:
        return float(threshold)
    except (TypeError, ValueError):
        raise ValueError(f"threshold must be a real number, not {threshold!r}") from None


def as_count(value: Any, name: str, least: int, most: int = 2**31 - 1) -> int:
    """A whole number from `least` to `most`."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)) \
            or not least <= value <= most:
        raise ValueError(f"{name} must be a whole number from {least} to {most}, not {value!r}")
    return int(value)


def names_or_none(names: Optional[Sequence]) -> Optional[np.ndarray]:
    return None if names is None else np.asarray(names, dtype=object)
