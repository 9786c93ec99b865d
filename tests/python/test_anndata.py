"""rank_genes on AnnData objects built from the bundled table: dense, CSR, CSC and a float32
layer give select_genes's results under the gene names, sparse data are densified a block of
genes at a time, and the results are stored where rank_genes says."""

from __future__ import annotations

import numpy as np
import pytest

anndata = pytest.importorskip("anndata")
pd = pytest.importorskip("pandas")
sparse = pytest.importorskip("scipy.sparse")

import geneclust  # noqa: E402
import geneclust.selection  # noqa: E402
from conftest import bundled  # noqa: E402

TABLE = bundled("all_leukaemia_b_vs_t_top2000.txt")
GENES = [f"probe_{g}" for g in range(TABLE.X.shape[1])]
CELLS = [f"patient_{s}" for s in range(TABLE.X.shape[0])]


def leukaemia(X) -> "anndata.AnnData":
    obs = pd.DataFrame({"cell_type": pd.Categorical(np.where(TABLE.y == 1, "B", "T"))},
                       index=CELLS)
    return anndata.AnnData(X=X, obs=obs, var=pd.DataFrame(index=GENES), dtype=X.dtype)


@pytest.mark.parametrize("X", [TABLE.X, sparse.csr_matrix(TABLE.X), sparse.csc_matrix(TABLE.X)],
                         ids=["dense", "csr", "csc"])
def test_rank_genes_stores_the_selection(X):
    expected = geneclust.select_genes(TABLE.X, TABLE.y)
    adata = leukaemia(X)
    assert geneclust.rank_genes(adata, groupby="cell_type", n_threads=2) is None

    relevance = adata.var["geneclust_relevance"]
    assert list(relevance.index) == GENES
    assert np.array_equal(relevance.to_numpy(), expected.relevance)
    result = adata.uns["geneclust"]
    assert list(result["names"]) == [GENES[g] for g in expected.ranking]
    assert np.array_equal(result["scores"], np.asarray(expected.relevance)[expected.ranking])
    assert result["params"]["groupby"] == "cell_type"
    assert result["params"]["threshold"] == 0.9
    assert list(result["params"]["classes"]) == ["B", "T"]
    clusters = result["clusters"]
    first = expected.clusters[0]
    assert clusters["name"].iloc[0] == GENES[first.leader]
    assert len(clusters) == sum(c.size for c in expected.clusters)
    cluster_of = adata.var["geneclust_cluster"].to_numpy()
    for number, cluster in enumerate(expected.clusters, start=1):
        assert cluster_of[cluster.leader] == number
        assert list(adata.var["geneclust_sign"].to_numpy()[cluster.members]) == list(cluster.signs)
    assert (cluster_of > 0).sum() == sum(c.size for c in expected.clusters)
    assert np.array_equal(adata.obsm["geneclust_mean_genes"], expected.mean_genes)


def test_layer_copy_and_blocks(monkeypatch):
    adata = leukaemia(np.zeros_like(TABLE.X))
    adata.layers["expression"] = TABLE.X.astype(np.float32)
    expected = geneclust.select_genes(TABLE.X.astype(np.float32), TABLE.y)
    copied = geneclust.rank_genes(adata, layer="expression", key_added="gc", copy=True)
    assert "gc_relevance" not in adata.var
    assert np.array_equal(copied.var["gc_relevance"].to_numpy(), expected.relevance)
    assert copied.uns["gc"]["params"]["layer"] == "expression"

    # A sparse matrix of more genes than one block holds is handed over block by block.
    wide = sparse.random(200, 6000, density=0.05, format="csr", random_state=1)
    labels = np.arange(200) % 3
    blocks = []
    original = geneclust.selection.block_source

    def counting(X):
        source = original(X)

        def counted(first, count, out):
            blocks.append(count)
            source(first, count, out)
        return counted

    monkeypatch.setattr(geneclust.annotated, "block_source", counting)
    wide_data = anndata.AnnData(X=wide, obs=pd.DataFrame(
        {"group": labels.astype(str)}, index=[str(i) for i in range(200)]), dtype=wide.dtype)
    geneclust.rank_genes(wide_data, groupby="group", n_threads=2)
    assert sum(blocks) == 6000 and max(blocks) < 6000
    dense = geneclust.select_genes(wide.toarray(), labels)
    assert np.array_equal(wide_data.var["geneclust_relevance"].to_numpy(), dense.relevance)


def test_refusals():
    adata = leukaemia(TABLE.X)
    with pytest.raises(KeyError, match="'tissue' is not a column of adata.obs"):
        geneclust.rank_genes(adata, groupby="tissue")
    with pytest.raises(KeyError, match="'counts' is not a layer"):
        geneclust.rank_genes(adata, layer="counts")
    adata.obs["one"] = "x"
    with pytest.raises(ValueError, match="every sample has the same label"):
        geneclust.rank_genes(adata, groupby="one")
