"""The scikit-learn estimators: scikit-learn's own estimator checks, StratifiedFolds yielding
geneclust-cv's folds, and a Pipeline scored by cross_val_score giving geneclust-cv's figures
chosen inside each fold."""

from __future__ import annotations

import numpy as np
import pytest

sklearn = pytest.importorskip("sklearn")

from sklearn.model_selection import cross_val_predict, cross_val_score  # noqa: E402
from sklearn.pipeline import make_pipeline  # noqa: E402
from sklearn.utils.estimator_checks import parametrize_with_checks  # noqa: E402

import geneclust  # noqa: E402
from conftest import bundled, data_tables, program, random_table, read_tsv, run  # noqa: E402


# Two threads: the checks are about behaviour, and every thread count gives the same results.
@parametrize_with_checks([geneclust.RoughSetSelector(n_threads=2),
                          geneclust.RoughSetSelector(features="relevant", threshold=0.8,
                                                     n_threads=2),
                          geneclust.ExactKNNClassifier(n_threads=2)])
def test_scikit_learn_estimator_checks(estimator, check):
    check(estimator)


def geneclust_cv(table, tmp_path, folds: int, seed: int):
    path = table.write(tmp_path)
    run([program("geneclust-cv"), "-f", path.name, "-o", "cv", "-k", str(folds), "-s", str(seed)],
        tmp_path)
    accuracy = {(r["features"], r["selection"]): r
                for r in read_tsv(tmp_path / "cv" / "cv_accuracy.tsv")}
    return accuracy, read_tsv(tmp_path / "cv" / "cv_predictions.tsv")


@pytest.mark.parametrize("table", [bundled("all_leukaemia_b_vs_t_top2000.txt"),
                                   bundled("noise_40x500.txt")] + data_tables(),
                         ids=lambda table: table.name)
def test_pipeline_scores_geneclust_cv_figures(table, tmp_path):
    accuracy, predictions = geneclust_cv(table, tmp_path, folds=10, seed=1)
    folds = geneclust.StratifiedFolds(10, seed=1)
    assert [int(row["fold"]) - 1 for row in predictions] == list(folds.folds(table.y))
    sizes = np.array([len(test) for _, test in folds.split(table.X, table.y)])
    for features in ("mean", "relevant"):
        pipeline = make_pipeline(geneclust.RoughSetSelector(features=features, n_threads=1),
                                 geneclust.ExactKNNClassifier(n_threads=1))
        scores = cross_val_score(pipeline, table.X, table.y, cv=folds)
        correct = int(np.rint(np.sum(scores * sizes)))
        row = accuracy[(features, "inside_folds")]
        assert correct == int(row["correct"])
        assert f"{np.float32(correct) * np.float32(100) / np.float32(len(table.y)):.2f}" == \
            row["accuracy"]
        predicted = cross_val_predict(pipeline, table.X, table.y, cv=folds)
        assert [str(p) for p in predicted] == [row[features] for row in predictions]


def test_folds_equal_geneclust_cv_on_random_tables(tmp_path):
    for seed in range(0, 50, 5):
        table = random_table(seed)
        n = len(table.y)
        folds = (2, 3, 5, n)[seed % 4] if n >= 5 else n
        folder = tmp_path / str(seed)
        folder.mkdir()
        _, predictions = geneclust_cv(table, folder, folds=folds, seed=seed)
        splitter = geneclust.StratifiedFolds(folds, seed=seed)
        expected = [int(row["fold"]) - 1 for row in predictions]
        tests = [list(test) for _, test in splitter.split(table.X, table.y)]
        assert tests == [[s for s in range(n) if expected[s] == f] for f in range(folds)]
        assert splitter.get_n_splits() == folds


def as_written(values: np.ndarray) -> np.ndarray:
    """Values written with six decimals and read in single precision, as float64."""
    return np.array([[np.float32(f"{v:f}") for v in row] for row in values], dtype=np.float64)


def test_selector_features_and_names():
    import pandas as pd

    table = bundled("noise_40x500.txt")
    frame = pd.DataFrame(table.X, columns=[f"g{i}" for i in range(500)])
    relevant = geneclust.RoughSetSelector(features="relevant").fit(frame, table.y)
    selection = relevant.selection_
    names = relevant.get_feature_names_out()
    assert list(names) == [f"g{g}" for g in selection.relevant_genes]
    assert list(np.flatnonzero(relevant.get_support())) == sorted(selection.relevant_genes)
    # The features are the normalised genes as the result tables hold them, in single precision.
    z = (table.X[:, selection.relevant_genes] - selection.gene_mean[selection.relevant_genes]) \
        / selection.gene_deviation[selection.relevant_genes]
    features = relevant.transform(frame)
    assert np.array_equal(features, as_written(z))
    mean = geneclust.RoughSetSelector().fit(table.X, table.y)
    assert list(mean.get_feature_names_out()[:2]) == ["cluster1", "cluster2"]
    assert np.array_equal(mean.transform(table.X), as_written(np.asarray(selection.mean_genes)))
    with pytest.raises(ValueError, match="get_support applies to features='relevant'"):
        mean.get_support()
