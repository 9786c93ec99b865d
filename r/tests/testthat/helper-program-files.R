# Readers of the programs' result files, and the plain forms of the arithmetic that the tests
# check the package's numbers against bit for bit.

# RelevanceValues_1.txt: an empty line, then "Gene <position>::<relevance>\tIndex::<gene>".
read_relevance_file <- function(path) {
  lines <- readLines(path, warn = FALSE)
  stopifnot(lines[1L] == "")
  lines <- lines[-1L]
  parts <- regmatches(lines, regexec("^Gene ([0-9]+)::([-0-9.]+)\tIndex::([0-9]+)$", lines))
  stopifnot(all(lengths(parts) == 4L))
  data.frame(position = as.integer(vapply(parts, `[`, "", 2L)),
             relevance = vapply(parts, `[`, "", 3L),
             gene = as.integer(vapply(parts, `[`, "", 4L)),
             stringsAsFactors = FALSE)
}

# Cluster-1, Cluster-2, ...: "<0-based column> <sign>" lines, the leader first.
read_cluster_files <- function(dir) {
  count <- length(list.files(dir, pattern = "^Cluster-[0-9]+$"))
  rows <- lapply(seq_len(count), function(n) {
    lines <- readLines(file.path(dir, paste0("Cluster-", n)), warn = FALSE)
    fields <- strsplit(lines, " ", fixed = TRUE)
    data.frame(cluster = n,
               gene = as.integer(vapply(fields, `[`, "", 1L)) + 1L,
               sign = as.integer(vapply(fields, `[`, "", 2L)))
  })
  do.call(rbind, c(list(data.frame(cluster = integer(), gene = integer(), sign = integer())),
                   rows))
}

# geneclust's trace: after "Rank::<n>" one line per accepted member, "%lf\t%lf\t%lf" with the
# leader's relevance, the degree before and the degree reached; a list by cluster of the
# degrees reached.
read_trace_degrees <- function(path) {
  lines <- readLines(path, warn = FALSE)
  degrees <- list()
  for (line in lines) {
    if (grepl("^Rank::[0-9]+\t$", line)) {
      degrees[[length(degrees) + 1L]] <- character()
    } else if (grepl("^[-0-9.]+\t[-0-9.]+\t[-0-9.]+$", line)) {
      n <- length(degrees)
      degrees[[n]] <- c(degrees[[n]], strsplit(line, "\t", fixed = TRUE)[[1L]][3L])
    }
  }
  degrees
}

# A sample table as the programs write it: "N K C", then per sample "%lf " per value and the
# label.
written_table <- function(columns, labels, classes) {
  samples <- length(labels)
  rows <- vapply(seq_len(samples), function(s) {
    paste0(paste0(sprintf("%f ", vapply(columns, `[`, 0, s)), collapse = ""), labels[s])
  }, "")
  c(sprintf("%d %d %d", samples, length(columns), classes), rows)
}

# looeval's output, "\nAccuracy::\t<%5.2f>": the figure as printed.
read_accuracy_text <- function(path) {
  line <- grep("^Accuracy::", readLines(path), value = TRUE)
  trimws(sub("^Accuracy::\t", "", line))
}

# A dependency degree, 1 - a/N for a ambiguous samples of N, from its six-decimal text: the
# double the programs compute, recovered exactly since a is a whole number.
degree_from_text <- function(text, samples) {
  ambiguous <- round((1 - as.numeric(text)) * samples)
  1 - ambiguous / samples
}

# One gene normalised as the programs do it: the sum and the squared deviations added sample by
# sample in double precision, the deviation with divisor N, 0 for a deviation of exactly 0.
plain_normalised <- function(values) {
  n <- length(values)
  sum <- 0
  for (v in values) sum <- sum + v
  mean <- sum / n
  squares <- 0
  for (v in values) {
    d <- v - mean
    squares <- squares + d * d
  }
  deviation <- sqrt(squares / n)
  if (deviation == 0) rep(0, n) else (values - mean) / deviation
}

# The mean genes of `clusters` (rows cluster, gene, sign in acceptance order): each cluster's
# signed sum of normalised genes, leader first, divided by its gene count.
plain_means <- function(x, clusters) {
  count <- if (nrow(clusters)) max(clusters$cluster) else 0L
  means <- matrix(0, nrow = count, ncol = ncol(x))
  for (n in seq_len(count)) {
    rows <- clusters[clusters$cluster == n, ]
    sum <- plain_normalised(x[rows$gene[1L], ])
    for (i in seq_len(nrow(rows))[-1L]) {
      values <- plain_normalised(x[rows$gene[i], ])
      sum <- if (rows$sign[i] > 0) sum + values else sum - values
    }
    means[n, ] <- sum / nrow(rows)
  }
  means
}
