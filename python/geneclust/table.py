"""The programs' sample table, read by their own reader."""

from __future__ import annotations

import os
from typing import Optional, Tuple, Union

import numpy as np

from . import _geneclust
from ._input import as_threads


def read_table(path: Union[str, os.PathLike], n_threads: Optional[int] = None
               ) -> Tuple[np.ndarray, np.ndarray]:
    """Reads a sample table ("N M C", then per sample its M values and its integer label) as
    the programs read it.

    Parameters
    ----------
    path : str or path-like
        The table; "-" reads standard input, and gzip-compressed tables are read too.
    n_threads : int or None, default None
        Threads that parse a large file (None: OMP_NUM_THREADS, else the affinity mask).

    Returns
    -------
    X : numpy.ndarray of shape (N, M)
        The values, float64 in Fortran order (each gene's values contiguous).
    y : numpy.ndarray of shape (N,)
        The labels.

    Raises
    ------
    ValueError
        For a missing, malformed or truncated table, in the programs' words.
    """
    return _geneclust.read_table(os.fspath(path), as_threads(n_threads))
