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

test_that("repeats, permutations and thresholds give geneclust-cv's files of them", {
  skip_if(!nzchar(outputs) || !("noise" %in% cases$name), "no program outputs")
  case <- cases[cases$name == "noise", ]
  dir <- file.path(outputs, "noise", "cv_rounds")
  table <- read_sample_table(case$table, threads = 2)
  cv <- cross_validate(table$x, table$y, folds = as.integer(case$folds),
                       seed = as.numeric(case$seed), threshold = as.numeric(case$threshold),
                       threads = 2, repeats = 2, permutations = 4, thresholds = c(0.9, 0.8),
                       inner_folds = 3)
  expect_cv_matches(cv, dir)
  predictions <- utils::read.delim(file.path(dir, "cv_predictions.tsv"))
  expect_identical(cv$predictions$relevant_tuned, predictions$relevant_tuned)
  expect_identical(cv$predictions$mean_tuned, predictions$mean_tuned)
  # Every file as text, each number in the file's own format.
  as_text <- function(frame, formats) {
    for (column in names(formats)) frame[[column]] <- formats[[column]](frame[[column]])
    lines <- do.call(paste, c(lapply(frame, as.character), sep = "\t"))
    c(paste(names(frame), collapse = "\t"), lines)
  }
  two <- function(v) sprintf("%.2f", v)
  expect_identical(as_text(cv$repeats, list(seed = function(v) format(v, scientific = FALSE),
                                            accuracy = two)),
                   readLines(file.path(dir, "cv_repeats.tsv")))
  expect_identical(as_text(cv$permutations, list(accuracy = two)),
                   readLines(file.path(dir, "cv_permutations.tsv")))
  expect_identical(as_text(cv$permutation_test,
                           list(accuracy = two, permuted_mean = two,
                                p_value = function(v) sprintf("%.6f", v))),
                   readLines(file.path(dir, "cv_permutation_test.tsv")))
  expect_identical(as_text(cv$thresholds, list(seed = function(v) format(v, scientific = FALSE),
                                               threshold = function(v) format(v),
                                               chosen = function(v) as.integer(v))),
                   readLines(file.path(dir, "cv_thresholds.tsv")))
})
