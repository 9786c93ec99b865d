"""select_genes against the geneclust program on the bundled tables and 50 random ones: the
relevance and ranking of RelevanceValues_1.txt, the clusters with their signs of Cluster-n and
clusters.tsv, and the mean genes to the bit (rebuilt here from the clusters with sums in the
program's order) and as meangenes.txt writes them."""

from __future__ import annotations

import numpy as np
import pytest

import geneclust
from conftest import (RANDOM_SEEDS, Table, bundled, cluster_file, numbers_file, program,
                      random_table, read_tsv, relevance_lines, run, table_of)


def sequential_sum(values: np.ndarray) -> np.ndarray:
    """Column sums added row by row in order (numpy's sum pairs its terms)."""
    return np.add.accumulate(values, axis=0)[-1]


def normalised(X: np.ndarray) -> np.ndarray:
    """Every gene to zero mean and unit population deviation, the sums in sample order."""
    n = X.shape[0]
    mean = sequential_sum(X) / n
    deviation = np.sqrt(sequential_sum((X - mean) ** 2) / n)
    with np.errstate(invalid="ignore", divide="ignore"):
        z = (X - mean) / deviation
    z[:, deviation == 0] = 0.0
    return z


def mean_genes(X: np.ndarray, selection: geneclust.Selection) -> np.ndarray:
    z = normalised(X)
    out = np.empty((X.shape[0], selection.n_clusters))
    for c, cluster in enumerate(selection.clusters):
        total = z[:, cluster.leader].copy()
        for gene, sign in zip(cluster.members, cluster.signs):
            total = total + z[:, gene] if sign > 0 else total - z[:, gene]
        out[:, c] = total / cluster.size
    return out


def check_against_geneclust(table: Table, tmp_path, threshold: float = 0.9) -> None:
    path = table.write(tmp_path)
    run([program("geneclust"), "-f", path.name, "-t", repr(threshold), "-o", "out"], tmp_path)
    selection = geneclust.select_genes(table.X, table.y, threshold=threshold, n_threads=2)
    out = tmp_path / "out"

    expected = [f"Gene {r}::{selection.relevance[g]:f}\tIndex::{g + 1}"
                for r, g in enumerate(selection.ranking, start=1)]
    assert relevance_lines(out / "RelevanceValues_1.txt") == expected
    # Relevances are shares of the samples.
    n = table.X.shape[0]
    assert np.array_equal(np.asarray(selection.relevance),
                          1.0 - np.round((1.0 - np.asarray(selection.relevance)) * n) / n)

    assert selection.n_clusters == len(list(out.glob("Cluster-*")))
    for number, cluster in enumerate(selection.clusters, start=1):
        assert cluster_file(out / f"Cluster-{number}") == [(cluster.leader, 1)] + [
            (int(g), int(s)) for g, s in zip(cluster.members, cluster.signs)]
    rows = read_tsv(out / "clusters.tsv")
    table_rows = selection.cluster_table()
    assert [(int(r["cluster"]), r["role"], int(r["gene"]), int(r["sign"]), r["relevance"])
            for r in rows] == [
        (c, role, g + 1, s, f"{rel:f}") for c, role, g, s, rel in zip(
            table_rows["cluster"], table_rows["role"], table_rows["gene"], table_rows["sign"],
            table_rows["relevance"])]

    rebuilt = mean_genes(table.X, selection)
    assert np.array_equal(rebuilt.view(np.uint64), np.asarray(selection.mean_genes).view(np.uint64))
    written = numbers_file(out / "meangenes.txt")
    assert written[0][:2] == [str(n), str(selection.n_clusters)]
    assert [row[:-1] for row in written[1:]] == [[f"{v:f}" for v in row] for row in rebuilt]
    assert list(selection.relevant_genes) == list(selection.ranking[:selection.n_clusters])


@pytest.mark.parametrize("name", ["all_leukaemia_b_vs_t_top2000.txt", "noise_40x500.txt"])
def test_bundled_tables_equal_geneclust(name, tmp_path):
    check_against_geneclust(bundled(name), tmp_path)


def test_random_tables_equal_geneclust(tmp_path):
    for seed in RANDOM_SEEDS:
        folder = tmp_path / str(seed)
        folder.mkdir()
        check_against_geneclust(random_table(seed), folder, threshold=(0.9, 0.75)[seed % 2])


def test_layouts_sparse_frames_and_threads_agree():
    table = bundled("noise_40x500.txt")
    reference = geneclust.select_genes(table.X, table.y, n_threads=1)

    def same(selection):
        assert np.array_equal(np.asarray(selection.relevance), np.asarray(reference.relevance))
        assert np.array_equal(selection.ranking, reference.ranking)
        assert [(c.leader, list(c.members), list(c.signs)) for c in selection.clusters] == [
            (c.leader, list(c.members), list(c.signs)) for c in reference.clusters]
        assert np.array_equal(np.asarray(selection.mean_genes), reference.mean_genes)

    from scipy import sparse
    import pandas as pd

    wide = np.zeros((40, 1000))
    wide[:, ::2] = table.X
    for X in (np.asfortranarray(table.X), wide[:, ::2], sparse.csr_matrix(table.X),
              sparse.csc_matrix(table.X)):
        same(geneclust.select_genes(X, table.y, n_threads=3))
    for threads in (2, 4, 7):
        same(geneclust.select_genes(table.X, table.y, n_threads=threads))
    # Labels of any kind: only the partition counts.
    same(geneclust.select_genes(table.X, np.where(table.y == 1, "ALL", "AML")))
    same(geneclust.select_genes(table.X, pd.Categorical(table.y.astype(str))))

    genes = [f"g{i}" for i in range(500)]
    samples = [f"s{i}" for i in range(40)]
    frame = pd.DataFrame(table.X, columns=genes, index=samples)
    named = geneclust.select_genes(frame, pd.Series(table.y, index=samples))
    same(named)
    assert list(named.relevance.index) == genes
    assert list(named.mean_genes.index) == samples
    assert list(named.cluster_table()["name"][:1]) == [genes[named.clusters[0].leader]]
    assert list(named.classes) == [1, 2]


def test_warnings_are_geneclusts(tmp_path):
    """A class of one sample, more classes than half the samples, and noise whose best gene
    hardly separates four classes draw geneclust's warnings; select_genes keeps them and issues
    them as TableWarning, naming classes by their labels."""
    import subprocess

    noise = bundled("noise_40x500.txt")
    wide_noise = np.round(np.random.default_rng(5).normal(size=(240, 30)), 4)
    for table in (table_of("lonely.txt", noise.X, np.where(np.arange(40) == 7, 2, 1)),
                  table_of("many.txt", noise.X, np.arange(40) % 25 + 1),
                  table_of("faint.txt", wide_noise, np.arange(240) % 4 + 1)):
        path = table.write(tmp_path)
        err = subprocess.run([program("geneclust"), "-f", path.name], cwd=tmp_path,
                             capture_output=True, text=True, check=True).stderr
        expected = [line.split(": warning: ", 1)[1] for line in err.splitlines()
                    if ": warning: " in line]
        assert expected, table.name
        with pytest.warns(geneclust.TableWarning) as issued:
            selection = geneclust.select_genes(table.X, table.y)
        assert selection.warnings == expected
        assert [str(w.message) for w in issued] == expected
