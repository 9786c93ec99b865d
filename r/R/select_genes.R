select_genes <- function(x, y, threshold = 0.9, threads = NULL, assay = 1L) {
  input <- expression_input(x, y, assay)
  threshold <- real_number(threshold, "threshold")
  result <- .Call(geneclust_select, input$values, input$labels, length(input$classes),
                  threshold, thread_argument(threads))
  selection_result(result, input, threshold)
}

# The selection as R users read it: gene names wherever the C++ gives gene numbers.
selection_result <- function(result, input, threshold) {
  genes <- unique_names(input$genes, "gene")
  clusters <- result$clusters
  cluster_names <- sprintf("cluster%d", seq_len(nrow(result$means)))
  means <- result$means
  dimnames(means) <- list(cluster_names, unique_names(input$samples, "sample"))
  structure(list(
    relevance = data.frame(relevance = result$relevance, rank = result$rank,
                           row.names = genes),
    clusters = data.frame(cluster = clusters$cluster,
                          leader = genes[clusters$leader],
                          member = genes[clusters$member],
                          sign = clusters$sign,
                          degree = clusters$degree,
                          stringsAsFactors = FALSE),
    means = means,
    relevant = genes[result$ranking[seq_len(nrow(means))]],
    classes = input$classes,
    threshold = threshold),
    class = "geneclust_selection")
}

# Names made unique for row names, with a warning naming the first repeated one.
unique_names <- function(names, what) {
  repeated <- duplicated(names)
  if (!any(repeated)) return(names)
  warning(sprintf("the %s name '%s' is repeated; repeats are numbered (%s)", what,
                  names[repeated][1L], "make.unique"), call. = FALSE)
  make.unique(names)
}

print.geneclust_selection <- function(x, ...) {
  k <- nrow(x$means)
  cat(sprintf("Selection of %d genes over %d samples, %d classes, threshold %s\n",
              nrow(x$relevance), ncol(x$means), length(x$classes), format(x$threshold)))
  cat(sprintf("%d clusters", k))
  if (k > 0L) {
    leaders <- x$clusters[x$clusters$member == x$clusters$leader, ]
    sizes <- table(factor(x$clusters$cluster, levels = seq_len(k)))
    shown <- seq_len(min(k, 5L))
    cat(":\n")
    print(data.frame(leader = leaders$leader[shown], genes = as.integer(sizes[shown]),
                     relevance = leaders$degree[shown],
                     row.names = rownames(x$means)[shown]))
    if (k > 5L) cat(sprintf("... and %d more\n", k - 5L))
  } else {
    cat("\n")
  }
  invisible(x)
}
