# Bad input stops with an R error in the programs' words, and the session goes on.

x <- leukaemia$x[1:40, ]
cell <- leukaemia$y
with_na <- x
with_na[3, 5] <- NA
with_inf <- x
with_inf[7, 2] <- -Inf
missing_label <- cell
missing_label[4] <- NA

refusals <- list(
  list(quote(select_genes(with_na, cell)),
       "Error in Input File.\nsample 5, gene 3: the value is not a finite number; the selection needs finite values"),
  list(quote(loo_accuracy(with_inf, cell)),
       "Error in Input File.\nsample 2, gene 7: the value is not a finite number; the vote needs finite values"),
  list(quote(cross_validate(with_na, cell)),
       "Error in Input File.\nsample 5, gene 3: the value is not a finite number; cross-validation needs finite values"),
  list(quote(select_genes(x, rep("B", 128))),
       "Error in Input File.\nevery sample has the same label, so the result says nothing about separating classes"),
  list(quote(cross_validate(x, factor(rep("B", 128), levels = c("B", "T")))),
       "Error in Input File.\nevery sample has the same label"),
  list(quote(select_genes(x, cell[-1])), "Error in Input File.\nthe table has 128 samples but 127 labels"),
  list(quote(loo_accuracy(x, c(cell, cell))), "the table has 128 samples but 256 labels"),
  list(quote(select_genes(x, missing_label)),
       "Error in Input File.\nsample 4: the label is missing (NA): every sample needs a class"),
  list(quote(select_genes(matrix(letters[1:8], 2), 1:4)),
       "Error in Input File.\nthe values are not real numbers: found a matrix of type character"),
  list(quote(select_genes(x > 0, cell)), "found a matrix of type logical"),
  list(quote(select_genes(x[1, ], cell)),
       "expected a matrix with genes in rows and samples in columns, found a vector of type double"),
  list(quote(select_genes(x, list("B", "T"))), "expected the class labels as a vector"),
  list(quote(select_genes(x[0, ], cell)), "Error in Input File.\nthe table has no genes"),
  list(quote(select_genes(x[, 0], cell[0])), "Error in Input File.\nthe table has no samples"),
  list(quote(select_genes(x, cell, threshold = NaN)),
       "the threshold must be a finite number; an infinite or not-a-number threshold admits every gene to a cluster or none"),
  list(quote(cross_validate(x, cell, threshold = Inf)), "the threshold must be a finite number"),
  list(quote(select_genes(x, cell, threshold = "0.9")), "threshold: expected a real number, found '0.9'"),
  list(quote(select_genes(x, cell, threads = 0)), "threads 0: expected a whole number of at least 1"),
  list(quote(loo_accuracy(x, cell, threads = 1.5)), "threads: expected a whole number, found 1.5"),
  list(quote(cross_validate(x, cell, folds = 1)), "folds 1: expected a whole number of at least 2"),
  list(quote(cross_validate(x, cell, folds = 129)), "folds 129: more folds than the table's 128 samples"),
  list(quote(cross_validate(x, cell, folds = NA)), "folds: expected a whole number, found NA"),
  list(quote(cross_validate(x, cell, seed = -1)), "seed: expected a whole number from 0 to 2^53, found -1"),
  list(quote(cross_validate(x, cell, seed = 0.5)), "seed: expected a whole number"),
  list(quote(read_sample_table(file.path(tempdir(), "absent.txt"))),
       "Error in Input File.\n"),
  list(quote(read_sample_table(c("a", "b"))), "file: expected the path of one table"))

test_that("bad input is refused in the programs' words", {
  for (refusal in refusals) {
    message <- tryCatch({
      eval(refusal[[1L]])
      "no error"
    }, error = conditionMessage)
    expect_true(startsWith(message, refusal[[2L]]) || grepl(refusal[[2L]], message, fixed = TRUE),
                label = paste(deparse(refusal[[1L]]), "gives", encodeString(message, quote = "'")))
  }
  # The session goes on, and the same call with good input works.
  expect_identical(nrow(select_genes(x, cell, threads = 1)$relevance), 40L)
})

test_that("a malformed table file is refused naming the file, the sample and what was found", {
  path <- tempfile(fileext = ".txt")
  on.exit(unlink(path))
  writeLines(c("3 2 2", "1 2 1", "3 x 2", "5 6 1"), path)
  expect_error(read_sample_table(path),
               paste0("Error in Input File.\n", path,
                      ": sample 2: expected value 2 of 2 (a real number), found 'x'"),
               fixed = TRUE)
  writeLines(c("3 2 2", "1.00 2.00 1", "3.00 4.00 2", "5.00 6.00"), path)
  expect_error(read_sample_table(path),
               "sample 3: expected the class label (a 32-bit integer), found the end of the file",
               fixed = TRUE)
})

test_that("an interrupt pending during a computation is taken inside the call", {
  skip_on_os("windows")
  # SIGINT to this process marks an interrupt pending; the glue looks at it between its stages,
  # so the call is stopped and returns no result.
  result <- NULL
  interrupted <- tryCatch({
    tools::pskill(Sys.getpid(), tools::SIGINT)
    result <- .Call(geneclust:::geneclust_select, x, as.integer(cell), 2L, 0.9, 1L)
    FALSE
  }, interrupt = function(condition) TRUE)
  expect_true(interrupted)
  expect_null(result)
  expect_identical(nrow(select_genes(x, cell, threads = 1)$relevance), 40L)
})
