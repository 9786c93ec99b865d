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

# The table as a matrix and, where their packages are installed, as a SummarizedExperiment and
# an ExpressionSet with the labels in a sample table column.
input_forms <- function(table) {
  forms <- list(matrix = list(x = table$x, y = table$y))
  samples <- data.frame(class = table$y)
  if (requireNamespace("SummarizedExperiment", quietly = TRUE))
    forms$SummarizedExperiment <- list(
      x = SummarizedExperiment::SummarizedExperiment(assays = list(values = table$x),
                                                     colData = samples),
      y = "class")
  if (requireNamespace("Biobase", quietly = TRUE))
    forms$ExpressionSet <- list(
      x = Biobase::ExpressionSet(assayData = table$x,
                                 phenoData = Biobase::AnnotatedDataFrame(samples)),
      y = "class")
  forms
}

for (i in seq_len(nrow(cases))) {
  case <- cases[i, ]
  table <- read_sample_table(case$table, threads = 2)
  threshold <- as.numeric(case$threshold)
  dir <- file.path(outputs, case$name)
  for (form in names(forms <- input_forms(table))) {
    test_that(sprintf("the package gives the programs' results: %s, as a %s", case$name, form), {
      x <- forms[[form]]$x
      y <- forms[[form]]$y
      selection <- select_genes(x, y, threshold = threshold, threads = 2)
      expect_selection_matches(selection, table$x, table$y, table$classes,
                               file.path(dir, "geneclust"), file.path(dir, "geneclust.stdout"))
      expect_identical(sprintf("%.2f", loo_accuracy(x, y, threads = 2)),
                       read_accuracy_text(file.path(dir, "looeval.stdout")))

      cv <- cross_validate(x, y, folds = as.integer(case$folds), seed = as.numeric(case$seed),
                           threshold = threshold, threads = 2)
      expect_cv_matches(cv, file.path(dir, "cv"))
      # geneclust-cv writes geneclust's files of the whole table too; so does the result.
      expect_identical(cv$selection, selection)
    })
  }
}
