cross_validate <- function(x, y, folds = NULL, seed = 1, threshold = 0.9, threads = NULL,
                           assay = 1L, repeats = 1L, permutations = 0L, thresholds = NULL,
                           inner_folds = 5L) {
  input <- expression_input(x, y, assay)
  # NULL: geneclust-cv's default, 10 folds, or one per sample below 10 samples.
  folds <- if (is.null(folds)) 0L else whole_number(folds, "folds")
  seed <- seed_argument(seed)
  threshold <- real_number(threshold, "threshold")
  repeats <- whole_number(repeats, "repeats")
  permutations <- whole_number(permutations, "permutations")
  if (is.null(thresholds)) thresholds <- numeric()
  if (!is.numeric(thresholds) || anyNA(thresholds))
    stop("thresholds: expected real numbers", call. = FALSE)
  inner_folds <- whole_number(inner_folds, "inner_folds")
  result <- .Call(geneclust_cv, input$values, input$labels, length(input$classes), folds, seed,
                  threshold, thread_argument(threads), repeats, permutations,
                  as.double(thresholds), inner_folds)
  cv_result(result, input, result$folds, seed, threshold)
}

# The seed as the programs take it, a whole number from 0 to 2^64 - 1; R holds whole numbers
# exactly up to 2^53, so that is the limit here.
seed_argument <- function(seed) {
  if (!is.numeric(seed) || length(seed) != 1L || is.na(seed) || seed != floor(seed) ||
      seed < 0 || seed > 2^53)
    stop(sprintf("seed: expected a whole number from 0 to 2^53, found %s", shown(seed)),
         call. = FALSE)
  as.double(seed)
}

cv_result <- function(result, input, folds, seed, threshold) {
  genes <- unique_names(input$genes, "gene")
  samples <- unique_names(input$samples, "sample")
  classes <- input$classes
  scores <- result$accuracy
  chosen <- result$genes
  accuracy <- data.frame(features = scores$features, selection = scores$selection,
                         correct = scores$correct, samples = scores$samples,
                         accuracy = scores$accuracy, stringsAsFactors = FALSE)
  predictions <- data.frame(fold = result$fold, label = classes[input$labels],
                            full = classes[result$full], relevant = classes[result$relevant],
                            mean = classes[result$mean], row.names = samples)
  if (length(result$relevant_tuned) > 0L) {
    predictions$relevant_tuned <- classes[result$relevant_tuned]
    predictions$mean_tuned <- classes[result$mean_tuned]
  }
  structure(list(
    accuracy = accuracy,
    predictions = predictions,
    genes = data.frame(leader = chosen$leader, member = chosen$member, top = chosen$top,
                       row.names = genes[chosen$gene]),
    selection = selection_result(result$selection, input, threshold),
    folds = folds,
    seed = seed,
    repeats = run_table(result$repeat_correct, accuracy, "seed", seed),
    permutation_test = if (length(result$p_values) > 0L)
      data.frame(features = accuracy$features, selection = accuracy$selection,
                 accuracy = accuracy$accuracy, permuted_mean = result$permuted_means,
                 p_value = result$p_values, stringsAsFactors = FALSE),
    permutations = run_table(result$permutation_correct, accuracy, "permutation", 1),
    thresholds = threshold_table(result$thresholds)),
    class = "geneclust_cv")
}

# The rows of `accuracy` for every run (a row of `counts`), numbered by `key` from `first`, as
# cv_repeats.tsv and cv_permutations.tsv hold them; NULL without runs.
run_table <- function(counts, accuracy, key, first) {
  if (nrow(counts) == 0L) return(NULL)
  runs <- nrow(counts)
  rows <- nrow(accuracy)
  samples <- accuracy$samples[1L]
  correct <- as.vector(t(counts))
  table <- data.frame(first + rep(seq_len(runs) - 1, each = rows),
                      features = rep(accuracy$features, runs),
                      selection = rep(accuracy$selection, runs),
                      correct = correct, samples = samples,
                      accuracy = single_precision_percent(correct, samples),
                      stringsAsFactors = FALSE)
  names(table)[1L] <- key
  table
}

# The accuracy in percent as the programs compute it in single precision,
# (float)correct * 100 / (float)samples: both operands are exact in single precision and so
# is 100, so rounding the double quotient of the double product to single precision gives the
# same number when the product is exact, as it is for any count below 2^24.
single_precision_percent <- function(correct, samples) {
  readBin(writeBin(correct * 100 / samples, raw(), size = 4), "double", n = length(correct),
          size = 4)
}

# cv_thresholds.tsv: every candidate of every fold of every split, relevant then mean genes.
threshold_table <- function(trials) {
  if (length(trials$seed) == 0L) return(NULL)
  relevant <- data.frame(seed = trials$seed, fold = trials$fold, features = "relevant",
                         threshold = trials$threshold, correct = trials$relevant,
                         samples = trials$samples, chosen = trials$relevant_chosen,
                         stringsAsFactors = FALSE)
  mean <- relevant
  mean$features <- "mean"
  mean$correct <- trials$mean
  mean$chosen <- trials$mean_chosen
  table <- rbind(relevant, mean)
  order <- order(table$seed, table$fold, table$features != "relevant")
  table <- table[order, ]
  rownames(table) <- NULL
  table
}

print.geneclust_cv <- function(x, ...) {
  cat(sprintf("Cross-validation, %d folds (seed %s), %d samples\n", x$folds, format(x$seed),
              nrow(x$predictions)))
  cat("K-nearest-neighbour accuracy (%)\n")
  rows <- c("every gene", "relevant genes chosen inside each fold",
            "cluster mean genes chosen inside each fold", "relevant genes chosen on all samples",
            "cluster mean genes chosen on all samples", "relevant genes, fold-chosen threshold",
            "cluster mean genes, fold-chosen threshold")[seq_len(nrow(x$accuracy))]
  cat(sprintf("  %-44s%6.2f\n", rows, x$accuracy$accuracy), sep = "")
  invisible(x)
}
