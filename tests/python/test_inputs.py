"""What the functions accept and refuse: bad input raises ValueError in the programs' words,
float64 arrays are read without a copy, settings are checked, and the GIL is free while the
compiled core computes."""

from __future__ import annotations

import threading

import numpy as np
import pytest

import geneclust
from geneclust._input import as_matrix
from conftest import EXAMPLES, bundled

TABLE = bundled("noise_40x500.txt")
X, Y = TABLE.X[:12, :6].copy(), TABLE.y[:12].copy()


def with_value(value, sample=2, gene=3):
    X2 = X.astype(object) if isinstance(value, str) else X.copy()
    X2[sample, gene] = value
    return X2


CALLS = {
    "select_genes": lambda X, y: geneclust.select_genes(X, y),
    "loo_accuracy": lambda X, y: geneclust.loo_accuracy(X, y),
    "cross_validate": lambda X, y: geneclust.cross_validate(X, y, folds=3),
}
NEEDS = {"select_genes": "the selection", "loo_accuracy": "the vote",
         "cross_validate": "cross-validation"}


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("X, y, message", [
    (with_value(np.nan), Y, "sample 3, gene 4: the value is not a finite number; {needs} needs "
                            "finite values"),
    (with_value(-np.inf, 0, 0), Y, "sample 1, gene 1: the value is not a finite number"),
    (X, np.ones(12), "every sample has the same label, so the result says nothing about "
                     "separating classes"),
    (X[:, 0], Y, "X must be a 2-D array of samples (rows) by genes (columns), not a 1-D array"),
    (X, Y[:11], "the table has 12 samples but 11 labels"),
    (with_value("abc"), Y, "sample 3: expected value 4 of 6 (a real number), found 'abc'"),
    (X, np.array([1, 2, None] * 4, dtype=object), "sample 3: the label is missing"),
    (X, np.array([1, "a"] * 6, dtype=object), "cannot be sorted together"),
    (np.zeros((0, 6)), np.zeros(0), "the table has no samples"),
])
def test_bad_input_is_refused_in_the_programs_words(call, X, y, message):
    with pytest.raises(ValueError) as raised:
        CALLS[call](X, y)
    assert message.format(needs=NEEDS[call]) in str(raised.value)


@pytest.mark.parametrize("call, message", [
    (lambda: geneclust.select_genes(X, Y, threshold=float("nan")),
     "the threshold must be a finite number"),
    (lambda: geneclust.select_genes(X, Y, threshold="high"), "threshold must be a real number"),
    (lambda: geneclust.select_genes(np.zeros((12, 0)), Y), "the table has no genes"),
    (lambda: geneclust.select_genes(X, Y, n_threads=0), "n_threads must be a positive integer"),
    (lambda: geneclust.cross_validate(X, Y, folds=13), "folds 13: more folds than the table's 12"),
    (lambda: geneclust.cross_validate(X, Y, folds=1), "folds must be a whole number from 2"),
    (lambda: geneclust.cross_validate(X, Y, seed=-1), "seed must be a whole number from 0"),
    (lambda: geneclust.cross_validate(X, Y, n_jobs=True), "n_jobs must be a positive integer"),
    (lambda: geneclust.loo_accuracy(X + 1j, Y), "real numbers, not complex"),
])
def test_bad_settings_are_refused(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_float64_arrays_are_read_in_place_and_others_converted():
    wide = np.zeros((12, 12))
    for view in (X, np.asfortranarray(X), wide[:, ::2], X[::-1, ::-1]):
        values, _, _ = as_matrix(view)
        assert values is view
    for other in (X.astype(np.float32), X.astype(np.int64) , X.tolist()):
        values, _, _ = as_matrix(other)
        assert values.dtype == np.float64 and values.shape == (12, 6)
    # A table without genes is valid for looeval: every distance is 0.
    assert geneclust.loo_accuracy(np.zeros((12, 0)), Y) == geneclust.loo_accuracy(
        np.ones((12, 1)), Y)


def test_other_threads_run_while_the_core_computes():
    """While one thread is inside a long call (about a second: pure noise makes the clusters
    try many candidates), another keeps running Python: it sees the call in progress time and
    again. With the GIL held it could run only just before and just after the call, two or three
    rounds; the bound leaves each round some 150 ms, for a loaded machine."""
    rng = np.random.default_rng(1)
    noise_X, noise_y = rng.normal(size=(256, 4000)), np.arange(256) % 2
    inside = threading.Event()
    finished = threading.Event()

    def work():
        inside.set()
        geneclust.cross_validate(noise_X, noise_y, n_jobs=1)
        finished.set()

    worker = threading.Thread(target=work)
    worker.start()
    inside.wait()
    seen = 0
    while not finished.is_set():
        seen += 1
        finished.wait(0.001)
    worker.join()
    assert seen >= 6


def test_read_table_reads_as_the_programs_read(tmp_path):
    X, y = geneclust.read_table(EXAMPLES / "noise_40x500.txt")
    assert np.array_equal(X, TABLE.X) and np.array_equal(y, TABLE.y)
    (tmp_path / "bad.txt").write_text("2 2 2\n1 2 1\n3 x 2\n")
    with pytest.raises(ValueError, match=r"bad.txt: sample 2: expected value 2 of 2 \(a real "
                                         r"number\), found 'x'"):
        geneclust.read_table(tmp_path / "bad.txt")
