# The baseline implementation's outputs on the small tables and on the leukaemia table (the
# data set), kept in golden/: relevance, clusters, degrees and mean genes to the bit, and
# looeval's accuracies.

golden <- function(...) test_path("golden", ...)

golden_cases <- list(
  signed_members = list(threshold = 0.9),
  no_cluster = list(threshold = 0.9),
  three_classes = list(threshold = 0.8))

for (case in names(golden_cases)) {
  test_that(paste("select_genes and loo_accuracy give the programs' results:", case), {
    table <- read_sample_table(golden(case, "table.txt"), threads = 1)
    selection <- select_genes(table$x, table$y, threshold = golden_cases[[case]]$threshold,
                              threads = 2)
    expect_selection_matches(selection, table$x, table$y, table$classes,
                             golden(case, "files"), golden(case, "geneclust.stdout"))
    expect_loo_matches(table$x, table$y, golden(case, "looeval-table.stdout"),
                       golden(case, "files"),
                       list(actualgenes = golden(case, "looeval-actualgenes.stdout"),
                            meangenes = golden(case, "looeval-meangenes.stdout")))
  })
}

test_that("the leukaemia data set gives the programs' results on the example table", {
  x <- leukaemia$x
  labels <- as.integer(leukaemia$y)
  selection <- select_genes(x, leukaemia$y, threads = 2)
  expect_identical(nrow(selection$means), 50L)
  expect_selection_matches(selection, x, labels, 2L, golden("example", "files"),
                           golden("example", "geneclust.stdout"))
  expect_loo_matches(x, leukaemia$y, golden("example", "looeval-table.stdout"),
                     golden("example", "files"),
                     list(actualgenes = golden("example", "looeval-actualgenes.stdout"),
                          meangenes = golden("example", "looeval-meangenes.stdout")))
})
