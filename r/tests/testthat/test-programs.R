# The built programs' outputs on the bundled tables (CTest's r_program_outputs writes them and
# names the folder in GENECLUST_R_PROGRAM_OUTPUTS): select_genes, loo_accuracy and
# cross_validate against geneclust, looeval and geneclust-cv.

outputs <- Sys.getenv("GENECLUST_R_PROGRAM_OUTPUTS")
cases <- if (nzchar(outputs)) {
  utils::read.delim(file.path(outputs, "cases.tsv"), colClasses = "character")
} else {
  data.frame(name = character())
}

test_that("the programs' outputs are at hand", {
  skip_if(!nzchar(outputs),
          "GENECLUST_R_PROGRAM_OUTPUTS is not set (CTest's r_program_outputs sets it)")
  expect_gt(nrow(cases), 0L)
})

for (i in seq_len(nrow(cases))) {
  case <- cases[i, ]
  test_that(paste("the package gives the programs' results:", case$name), {
    table <- read_sample_table(case$table, threads = 2)
    threshold <- as.numeric(case$threshold)
    dir <- file.path(outputs, case$name)
    selection <- select_genes(table$x, table$y, threshold = threshold, threads = 2)
    expect_selection_matches(selection, table$x, table$y, table$classes,
                             file.path(dir, "geneclust"), file.path(dir, "geneclust.stdout"))
    expect_loo_matches(table$x, table$y, file.path(dir, "looeval.stdout"))

    cv <- cross_validate(table$x, table$y, folds = as.integer(case$folds),
                         seed = as.numeric(case$seed), threshold = threshold, threads = 2)
    expect_cv_matches(cv, file.path(dir, "cv"))
    # geneclust-cv writes geneclust's files of the whole table too; so does the result.
    expect_identical(cv$selection, selection)
  })
}
