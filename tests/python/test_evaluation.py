"""loo_accuracy against looeval and cross_validate against geneclust-cv's three files, on the
bundled tables and 50 random ones, at several fold counts, seeds, thresholds and thread
counts."""

from __future__ import annotations

import numpy as np
import pytest

import geneclust
from conftest import RANDOM_SEEDS, Table, bundled, program, random_table, run


def check_loo(table: Table, tmp_path) -> None:
    path = table.write(tmp_path)
    printed = run([program("looeval"), path.name], tmp_path)
    for threads in (1, 3):
        accuracy = geneclust.loo_accuracy(table.X, table.y, n_threads=threads)
        assert printed == f"\nAccuracy::\t{accuracy:5.2f}\n"


def cv_files(cv: geneclust.CrossValidation, table: Table) -> dict:
    """geneclust-cv's three files, written from the result."""
    accuracy = "features\tselection\tcorrect\tsamples\taccuracy\n" + "".join(
        f"{r.features}\t{r.selection}\t{r.correct}\t{r.samples}\t{r.accuracy:.2f}\n"
        for r in cv.accuracy.itertuples(index=False))
    p = cv.predictions
    predictions = "sample\tfold\tlabel\tfull\trelevant\tmean\n" + "".join(
        f"{s + 1}\t{row.fold + 1}\t{row.label}\t{row.full}\t{row.relevant}\t{row.mean}\n"
        for s, row in enumerate(p.itertuples(index=False)))
    genes = "gene\tleader\tmember\ttop\n" + "".join(
        f"{r.gene + 1}\t{r.leader}\t{r.member}\t{r.top}\n"
        for r in cv.genes.itertuples(index=False))
    return {"cv_accuracy.tsv": accuracy, "cv_predictions.tsv": predictions,
            "cv_genes.tsv": genes}


def check_cv(table: Table, tmp_path, folds=None, seed=1, threshold=0.9, threads=(1, 4)) -> None:
    path = table.write(tmp_path)
    argv = [program("geneclust-cv"), "-f", path.name, "-o", "cv", "-s", str(seed), "-t",
            repr(threshold)]
    if folds is not None:
        argv += ["-k", str(folds)]
    run(argv, tmp_path)
    for n_jobs in threads:
        cv = geneclust.cross_validate(table.X, table.y, folds=folds, seed=seed,
                                      threshold=threshold, n_jobs=n_jobs)
        for name, text in cv_files(cv, table).items():
            assert (tmp_path / "cv" / name).read_text() == text, name
        accuracy = cv.accuracy
        correct = accuracy["correct"].to_numpy()
        assert np.array_equal(
            accuracy["accuracy"].to_numpy(),
            (correct.astype(np.float32) * np.float32(100) / np.float32(len(table.y))))


@pytest.mark.parametrize("name", ["all_leukaemia_b_vs_t_top2000.txt", "noise_40x500.txt"])
def test_bundled_tables_equal_looeval_and_geneclust_cv(name, tmp_path):
    table = bundled(name)
    check_loo(table, tmp_path)
    check_cv(table, tmp_path)


def test_random_tables_equal_looeval(tmp_path):
    for seed in RANDOM_SEEDS:
        folder = tmp_path / str(seed)
        folder.mkdir()
        check_loo(random_table(seed), folder)


def test_random_tables_equal_geneclust_cv(tmp_path):
    for seed in RANDOM_SEEDS:
        folder = tmp_path / str(seed)
        folder.mkdir()
        table = random_table(seed)
        n = len(table.y)
        # geneclust-cv's default folds, leave-one-out, and a few stratified counts and seeds.
        folds = (None, n, 2, 5, 3)[seed % 5]
        check_cv(table, folder, folds=folds, seed=seed % 7, threshold=(0.9, 0.8)[seed % 2],
                 threads=(1 + seed % 3,))


def test_names_and_default_folds():
    import pandas as pd

    table = bundled("noise_40x500.txt")
    frame = pd.DataFrame(table.X, index=[f"s{i}" for i in range(40)],
                         columns=[f"g{i}" for i in range(500)])
    cv = geneclust.cross_validate(frame, np.where(table.y == 1, "a", "b"), folds=None)
    assert cv.folds == 10
    assert list(cv.predictions.index[:2]) == ["s0", "s1"]
    assert set(cv.predictions["mean"]) <= {"a", "b"}
    assert list(cv.genes["name"]) == [f"g{g}" for g in cv.genes["gene"]]
    assert cv.figure("full", "none") == 52.5
    assert "cluster mean genes chosen inside each fold   55.00" in repr(cv)


def test_repeats_permutations_and_thresholds_equal_geneclust_cv(tmp_path):
    """The options give geneclust-cv's files of the same options, at any thread count."""
    table = random_table(RANDOM_SEEDS[0])
    path = table.write(tmp_path)
    run([program("geneclust-cv"), "-f", path.name, "-o", "cv", "-k", "4", "-s", "3",
         "--repeats", "3", "--permutations", "5", "--thresholds", "0.9,0.8",
         "--inner-folds", "2"], tmp_path)
    files = tmp_path / "cv"

    def tsv(frame, formats) -> str:
        lines = ["\t".join(frame.columns)]
        for row in frame.itertuples(index=False):
            lines.append("\t".join(formats.get(column, str)(value)
                                   for column, value in zip(frame.columns, row)))
        return "\n".join(lines) + "\n"

    two = lambda value: f"{value:.2f}"  # noqa: E731
    for n_jobs in (1, 3):
        cv = geneclust.cross_validate(table.X, table.y, folds=4, seed=3, n_jobs=n_jobs,
                                      repeats=3, permutations=5, thresholds=[0.8, 0.9],
                                      inner_folds=2)
        assert cv_files(cv, table)["cv_accuracy.tsv"] == (files / "cv_accuracy.tsv").read_text()
        assert list(cv.predictions.columns[-2:]) == ["relevant_tuned", "mean_tuned"]
        assert tsv(cv.repeats, {"accuracy": two}) == (files / "cv_repeats.tsv").read_text()
        assert tsv(cv.permutations, {"accuracy": two}) == \
            (files / "cv_permutations.tsv").read_text()
        assert tsv(cv.permutation_test, {"accuracy": two, "permuted_mean": two,
                                         "p_value": lambda value: f"{value:.6f}"}) == \
            (files / "cv_permutation_test.tsv").read_text()
        file_thresholds = cv.thresholds.assign(fold=cv.thresholds["fold"] + 1)
        assert tsv(file_thresholds, {"threshold": repr, "chosen": lambda v: str(int(v))}) == \
            (files / "cv_thresholds.tsv").read_text()
    assert "cluster mean genes, fold-chosen threshold" in repr(cv)
    with pytest.raises(ValueError, match="leave-one-out has a single split"):
        geneclust.cross_validate(table.X, table.y, folds=len(table.y), repeats=2)
    with pytest.raises(ValueError, match="a threshold is given twice"):
        geneclust.cross_validate(table.X, table.y, thresholds=[0.8, 0.8])
