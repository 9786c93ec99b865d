cross_validate <- function(x, y, folds = NULL, seed = 1, threshold = 0.9, threads = NULL,
                           assay = 1L) {
  input <- expression_input(x, y, assay)
  # NULL: geneclust-cv's default, 10 folds, or one per sample below 10 samples.
  folds <- if (is.null(folds)) 0L else whole_number(folds, "folds")
  seed <- seed_argument(seed)
  threshold <- real_number(threshold, "threshold")
  result <- .Call(geneclust_cv, input$values, input$labels, length(input$classes), folds, seed,
                  threshold, thread_argument(threads))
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
  structure(list(
    accuracy = data.frame(features = c("full", "relevant", "mean", "relevant", "mean"),
                          selection = c("none", "inside_folds", "inside_folds",
                                        "all_samples", "all_samples"),
                          correct = scores$correct,
                          samples = scores$samples,
                          accuracy = scores$accuracy,
                          stringsAsFactors = FALSE),
    predictions = data.frame(fold = result$fold,
                             label = classes[input$labels],
                             full = classes[result$full],
                             relevant = classes[result$relevant],
                             mean = classes[result$mean],
                             row.names = samples),
    genes = data.frame(leader = chosen$leader, member = chosen$member, top = chosen$top,
                       row.names = genes[chosen$gene]),
    selection = selection_result(result$selection, input, threshold),
    folds = folds,
    seed = seed),
    class = "geneclust_cv")
}

print.geneclust_cv <- function(x, ...) {
  cat(sprintf("Cross-validation, %d folds (seed %s), %d samples\n", x$folds, format(x$seed),
              nrow(x$predictions)))
  cat("K-nearest-neighbour accuracy (%)\n")
  rows <- c("every gene", "relevant genes chosen inside each fold",
            "cluster mean genes chosen inside each fold", "relevant genes chosen on all samples",
            "cluster mean genes chosen on all samples")
  cat(sprintf("  %-44s%6.2f\n", rows, x$accuracy$accuracy), sep = "")
  invisible(x)
}
