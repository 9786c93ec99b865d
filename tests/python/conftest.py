"""Shared pieces of the Python package's tests: the built programs, sample tables read as the
programs read them, random tables, and readers of the programs' result files."""

from __future__ import annotations

import os
import pathlib
import subprocess
from dataclasses import dataclass
from typing import Dict, List

import numpy as np
import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE / "examples"
BUNDLED = ["all_leukaemia_b_vs_t_top2000.txt", "noise_40x500.txt"]


def program(name: str) -> str:
    """The built program named by its environment variable (CTest sets them)."""
    variable = {"geneclust": "GENECLUST_BIN", "looeval": "LOOEVAL_BIN",
                "geneclust-cv": "GENECLUST_CV_BIN"}[name]
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set: run these tests through CTest, which names the "
                    "built programs")
    return path


def run(argv: List[str], cwd: pathlib.Path) -> str:
    done = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, check=False)
    assert done.returncode == 0, f"{argv} failed with {done.returncode}: {done.stderr}"
    return done.stdout


@dataclass
class Table:
    """A sample table: its text, and the values and labels as the programs read them."""

    name: str
    text: str
    X: np.ndarray  # samples x genes, float64, C order
    y: np.ndarray  # the integer labels

    def write(self, folder: pathlib.Path) -> pathlib.Path:
        path = folder / self.name
        path.write_text(self.text)
        return path


def parse_table(name: str, text: str) -> Table:
    tokens = text.split()
    n, m = int(tokens[0]), int(tokens[1])
    body = tokens[3:3 + n * (m + 1)]
    X = np.array([float(t) for t in body], dtype=np.float64).reshape(n, m + 1)
    return Table(name, text, np.ascontiguousarray(X[:, :m]), X[:, m].astype(np.int64))


def table_of(name: str, X: np.ndarray, y: np.ndarray) -> Table:
    """The table of these values (written so that they read back the same) and labels."""
    lines = [f"{X.shape[0]} {X.shape[1]} {len(set(y.tolist()))}"]
    lines += [" ".join(repr(float(v)) for v in row) + f" {label}" for row, label in zip(X, y)]
    return parse_table(name, "\n".join(lines) + "\n")


def bundled(name: str) -> Table:
    return parse_table(name, (EXAMPLES / name).read_text())


def random_table(seed: int) -> Table:
    """A small table with ties (values from a few levels), a constant gene, genes that carry
    the class, labels of any integers in shuffled order (classes first seen out of order)."""
    rng = np.random.default_rng(seed)
    n = int(rng.integers(8, 41))
    m = int(rng.integers(3, 61))
    c = int(rng.integers(2, 5))
    symbols = rng.choice(np.arange(-20, 30), size=c, replace=False)
    labels = symbols[rng.permutation(np.arange(n) % c)]
    levels = rng.integers(0, 7, size=(n, m)) * 0.37 - 1.0
    signal = (labels[:, None] == symbols[0]) * rng.choice([0.0, 0.9], size=m)
    values = np.round(levels + signal + rng.normal(0, 0.05, size=(n, m)) * (seed % 2), 6)
    values[:, m // 2] = 1.5
    lines = [f"{n} {m} {c}"]
    for s in range(n):
        lines.append(" ".join(f"{v:.6f}" for v in values[s]) + f" {labels[s]}")
    return parse_table(f"random_{seed}.txt", "\n".join(lines) + "\n")


RANDOM_SEEDS = list(range(50))


def relevance_lines(path: pathlib.Path) -> List[str]:
    return path.read_text().split("\n")[1:]


def read_tsv(path: pathlib.Path) -> List[Dict[str, str]]:
    lines = path.read_text().splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def numbers_file(path: pathlib.Path) -> List[List[str]]:
    """A result table's rows of tokens, the header line first."""
    return [line.split() for line in path.read_text().splitlines()]


def cluster_file(path: pathlib.Path) -> List[tuple]:
    return [tuple(int(v) for v in line.split()) for line in path.read_text().splitlines()]


@pytest.fixture(params=BUNDLED)
def bundled_table(request) -> Table:
    return bundled(request.param)


def data_tables() -> List[Table]:
    """The shared real tables of the differential tests, when GENECLUST_DATA_DIR names them."""
    folder = os.environ.get("GENECLUST_DATA_DIR")
    if not folder:
        return []
    path = pathlib.Path(folder) / "all_bt_top2000.txt"
    return [parse_table(path.name, path.read_text())] if path.exists() else []
