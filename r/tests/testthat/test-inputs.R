# The same results from a matrix, a SummarizedExperiment and an ExpressionSet, whatever form the
# labels take; names carried into every result; bad input refused with the programs' wording.

x <- leukaemia$x[1:300, ]
dimnames(x) <- list(sprintf("probe%03d", 1:300), sprintf("patient%03d", 1:128))
cell <- leukaemia$y

test_that("gene and sample names are carried into the results", {
  selection <- select_genes(x, cell, threads = 2)
  expect_identical(rownames(selection$relevance), rownames(x))
  expect_identical(colnames(selection$means), colnames(x))
  expect_true(all(c(selection$clusters$leader, selection$clusters$member,
                    selection$relevant) %in% rownames(x)))
  # The names stand where the numbers of an unnamed run do.
  numbered <- select_genes(unname(x), cell, threads = 2)
  expect_identical(selection$clusters$member,
                   rownames(x)[as.integer(numbered$clusters$member)])
  expect_identical(unname(selection$means), unname(numbered$means))
  expect_identical(unname(as.matrix(selection$relevance)),
                   unname(as.matrix(numbered$relevance)))
})

test_that("every form of the labels gives the same selection, predictions in that form", {
  reference <- select_genes(x, cell, threads = 2)
  forms <- list(factor = cell, character = as.character(cell),
                integer = as.integer(cell) * 7L - 3L, logical = cell == "T",
                reordered_levels = factor(cell, levels = c("T", "B", "unused")))
  for (form in names(forms)) {
    labels <- forms[[form]]
    selection <- select_genes(x, labels, threads = 2)
    expect_identical(selection[c("relevance", "clusters", "means", "relevant")],
                     reference[c("relevance", "clusters", "means", "relevant")], label = form)
    cv <- cross_validate(x, labels, folds = 4, threads = 2)
    expect_identical(cv$predictions$label, labels, label = form)
    expect_identical(class(cv$predictions$mean), class(labels), label = form)
  }
  expect_identical(as.character(select_genes(x, forms$reordered_levels, threads = 2)$classes),
                   c("T", "B"))
})

test_that("integer values give the results of the same values as doubles", {
  counts <- matrix(as.integer(round(2^x)), nrow = nrow(x), dimnames = dimnames(x))
  expect_identical(select_genes(counts, cell, threads = 2),
                   select_genes(counts + 0, cell, threads = 2))
  expect_identical(loo_accuracy(counts, cell, threads = 2),
                   loo_accuracy(counts + 0, cell, threads = 2))
})

test_that("a SummarizedExperiment gives the matrix's results, from any assay", {
  skip_if_not_installed("SummarizedExperiment")
  se <- SummarizedExperiment::SummarizedExperiment(
    assays = list(expression = x, reversed = unname(x[, 128:1])),
    colData = data.frame(cell = cell, batch = rep(1:2, 64), row.names = colnames(x)))
  expect_identical(select_genes(se, "cell", assay = "expression", threads = 2),
                   select_genes(x, cell, threads = 2))
  expect_identical(select_genes(se, "cell", threads = 2), select_genes(x, cell, threads = 2))
  expect_identical(select_genes(se, cell, threads = 2), select_genes(x, cell, threads = 2))
  expect_identical(unname(select_genes(se, "cell", assay = 2, threads = 2)$means),
                   unname(select_genes(x[, 128:1], cell, threads = 2)$means))
  expect_identical(loo_accuracy(se, "cell", assay = "expression", threads = 2),
                   loo_accuracy(x, cell, threads = 2))
  expect_identical(cross_validate(se, "cell", folds = 5, assay = "expression", threads = 2),
                   cross_validate(x, cell, folds = 5, threads = 2))
  expect_error(select_genes(se, "class", threads = 2),
               "Error in Input File.\nthe sample table has no column 'class' (its columns: cell, batch)",
               fixed = TRUE)
})

test_that("an ExpressionSet gives the matrix's results", {
  skip_if_not_installed("Biobase")
  eset <- Biobase::ExpressionSet(
    assayData = x,
    phenoData = Biobase::AnnotatedDataFrame(data.frame(cell = cell, row.names = colnames(x))))
  expect_identical(select_genes(eset, "cell", threads = 2), select_genes(x, cell, threads = 2))
  expect_identical(loo_accuracy(eset, "cell", threads = 2), loo_accuracy(x, cell, threads = 2))
  expect_identical(cross_validate(eset, "cell", folds = 5, threads = 2),
                   cross_validate(x, cell, folds = 5, threads = 2))
})

test_that("every thread count gives the same results", {
  one <- list(select_genes(x, cell, threads = 1), loo_accuracy(x, cell, threads = 1),
              cross_validate(x, cell, folds = 5, threads = 1))
  for (threads in c(2, 3, 8))
    expect_identical(list(select_genes(x, cell, threads = threads),
                          loo_accuracy(x, cell, threads = threads),
                          cross_validate(x, cell, folds = 5, threads = threads)),
                     one, label = paste(threads, "threads"))
})

test_that("repeated names are made unique, with a warning", {
  repeated <- x
  rownames(repeated)[2] <- rownames(repeated)[1]
  expect_warning(selection <- select_genes(repeated, cell, threads = 2),
                 "the gene name 'probe001' is repeated")
  expect_identical(rownames(selection$relevance)[1:3], c("probe001", "probe001.1", "probe003"))
})
