# Times class::knn.cv alone (not the reading) on a sample table with k = floor(sqrt(N - 1)).
# Usage: Rscript knn_cv.R TABLE REPEATS; prints the best elapsed seconds of REPEATS runs.
args <- commandArgs(trailingOnly = TRUE)
repeats <- as.integer(args[2])
v <- scan(args[1], quiet = TRUE)
n <- v[1]
m <- v[2]
x <- matrix(v[-(1:3)], nrow = n, byrow = TRUE)
features <- x[, seq_len(m), drop = FALSE]
classes <- factor(x[, m + 1])
suppressPackageStartupMessages(library(class))
k <- floor(sqrt(n - 1))
best <- Inf
for (r in seq_len(repeats)) {
  set.seed(r)
  best <- min(best, system.time(knn.cv(features, classes, k = k))[["elapsed"]])
}
cat(sprintf("%.3f\n", best))
