# Comparisons of the package's results with the programs' files: every figure exactly, and
# every real number to the bit where the files let the double be known.

# `selection` of select_genes() on genes x samples `x` (without row names), against geneclust's
# result files in `files` and its standard output `stdout`; `labels` are the table's labels
# and `classes` its class count, as the result tables repeat them.
expect_selection_matches <- function(selection, x, labels, classes, files, stdout) {
  samples <- ncol(x)
  ranking <- read_relevance_file(file.path(files, "RelevanceValues_1.txt"))
  ours <- selection$relevance
  expect_identical(rownames(ours), as.character(seq_len(nrow(x))))
  expect_identical(order(ours$rank), ranking$gene)
  expect_identical(ours$rank[ranking$gene], ranking$position)
  expect_identical(sprintf("%f", ours$relevance[ranking$gene]), ranking$relevance)
  expect_identical(ours$relevance[ranking$gene], degree_from_text(ranking$relevance, samples))

  expected <- read_cluster_files(files)
  clusters <- selection$clusters
  expect_identical(clusters$cluster, as.integer(expected$cluster))
  expect_identical(as.integer(clusters$member), expected$gene)
  expect_identical(clusters$sign, expected$sign)
  first <- !duplicated(expected$cluster)
  expect_identical(as.integer(clusters$leader), expected$gene[first][expected$cluster])

  # Degrees: the leader's relevance on its row, then each member's degree from the trace.
  trace <- read_trace_degrees(stdout)
  expect_length(trace, sum(first))
  leader_text <- ranking$relevance[match(expected$gene[first], ranking$gene)]
  degree_text <- unlist(lapply(seq_along(trace), function(n) c(leader_text[n], trace[[n]])))
  expect_identical(sprintf("%f", clusters$degree), as.character(degree_text))
  expect_identical(clusters$degree, degree_from_text(degree_text, samples))

  means <- selection$means
  expect_identical(dim(means), c(sum(first), samples))
  expect_identical(as.character(rownames(means)), sprintf("cluster%d", seq_len(sum(first))))
  expect_identical(unname(means), plain_means(x, expected))
  expect_identical(written_table(lapply(seq_len(nrow(means)), function(n) means[n, ]), labels,
                                 classes),
                   readLines(file.path(files, "meangenes.txt")))
  relevant <- as.integer(selection$relevant)
  expect_identical(relevant, ranking$gene[seq_len(nrow(means))])
  expect_identical(written_table(lapply(relevant, function(g) plain_normalised(x[g, ])), labels,
                                 classes),
                   readLines(file.path(files, "actualgenes.txt")))
}

# looeval on a table, and on geneclust's two result tables, read as looeval reads them.
expect_loo_matches <- function(x, y, stdout, files = NULL, result_stdout = NULL) {
  expect_identical(sprintf("%.2f", loo_accuracy(x, y, threads = 2)), read_accuracy_text(stdout))
  for (result in names(result_stdout)) {
    table <- read_sample_table(file.path(files, paste0(result, ".txt")), threads = 1)
    expect_identical(sprintf("%.2f", loo_accuracy(table$x, table$y, threads = 2)),
                     read_accuracy_text(result_stdout[[result]]), label = result)
  }
}

# cross_validate()'s result against geneclust-cv's files in `dir`.
expect_cv_matches <- function(cv, dir) {
  accuracy <- utils::read.delim(file.path(dir, "cv_accuracy.tsv"), colClasses = "character")
  expect_identical(cv$accuracy$features, accuracy$features)
  expect_identical(cv$accuracy$selection, accuracy$selection)
  expect_identical(cv$accuracy$correct, as.integer(accuracy$correct))
  expect_identical(cv$accuracy$samples, as.integer(accuracy$samples))
  expect_identical(sprintf("%.2f", cv$accuracy$accuracy), accuracy$accuracy)

  predictions <- utils::read.delim(file.path(dir, "cv_predictions.tsv"))
  expect_identical(rownames(cv$predictions), as.character(predictions$sample))
  for (column in c("fold", "label", "full", "relevant", "mean"))
    expect_identical(cv$predictions[[column]], predictions[[column]], label = column)

  genes <- utils::read.delim(file.path(dir, "cv_genes.tsv"))
  expect_identical(rownames(cv$genes), as.character(genes$gene))
  for (column in c("leader", "member", "top"))
    expect_identical(cv$genes[[column]], genes[[column]], label = column)
}
