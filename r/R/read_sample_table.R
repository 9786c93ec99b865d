read_sample_table <- function(file, threads = NULL) {
  if (!is.character(file) || length(file) != 1L || is.na(file))
    stop("file: expected the path of one table", call. = FALSE)
  .Call(geneclust_read_table, path.expand(file), thread_argument(threads))
}
