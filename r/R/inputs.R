# The values, labels and names of one call, from a matrix (genes in rows, samples in columns), a
# SummarizedExperiment or an ExpressionSet. The values go to C++ as a double matrix in R's own
# layout; the labels as class numbers 1..C with the class values kept for the results.

expression_input <- function(x, y, assay = 1L, call = parent.frame()) {
  samples_info <- NULL
  if (methods::is(x, "SummarizedExperiment")) {
    need_namespace("SummarizedExperiment")
    if (length(SummarizedExperiment::assayNames(x)) == 0L &&
        length(SummarizedExperiment::assays(x)) == 0L)
      input_error("the SummarizedExperiment holds no assay")
    values <- SummarizedExperiment::assay(x, assay, withDimnames = TRUE)
    samples_info <- SummarizedExperiment::colData(x)
  } else if (methods::is(x, "ExpressionSet")) {
    need_namespace("Biobase")
    values <- Biobase::exprs(x)
    samples_info <- Biobase::pData(x)
  } else {
    values <- x
  }
  values <- value_matrix(values)
  classes <- class_labels(y, samples_info)
  list(values = values, labels = classes$labels, classes = classes$values,
       genes = gene_names(values), samples = sample_names(values))
}

need_namespace <- function(package) {
  if (!requireNamespace(package, quietly = TRUE))
    stop(sprintf("the package '%s' is needed for this input", package), call. = FALSE)
}

# Stops with the programs' message for input they refuse, and the reason on its own line.
input_error <- function(detail) {
  stop(paste0("Error in Input File.\n", detail), call. = FALSE)
}

value_matrix <- function(values) {
  if (!is.matrix(values)) {
    if (length(dim(values)) != 2L)
      input_error(sprintf(
        "expected a matrix with genes in rows and samples in columns, found %s",
        describe(values)))
    values <- as.matrix(values)
  }
  if (!is.numeric(values))
    input_error(sprintf("the values are not real numbers: found %s", describe(values)))
  if (!is.double(values)) storage.mode(values) <- "double"
  values
}

describe <- function(object) {
  if (is.matrix(object)) return(sprintf("a matrix of type %s", typeof(object)))
  if (is.atomic(object) && is.null(dim(object)))
    return(sprintf("a vector of type %s", typeof(object)))
  sprintf("an object of class %s", class(object)[1L])
}

# Labels from a vector (factor, character, integer or logical) or, for the S4 objects, the name
# of a column of their sample table. Whether there is one per sample the C++ checks.
class_labels <- function(y, samples_info) {
  if (!is.null(samples_info) && is.character(y) && length(y) == 1L) {
    if (!(y %in% colnames(samples_info)))
      input_error(sprintf(
        "the sample table has no column '%s' (its columns: %s)", y,
        paste(colnames(samples_info), collapse = ", ")))
    y <- samples_info[[y]]
  }
  if (is.factor(y)) {
    # The classes present, in the order of the levels; results keep every level.
    present <- levels(droplevels(y))
    numbers <- match(as.character(y), present)
    values <- factor(present, levels = levels(y))
  } else if (is.atomic(y) && !is.null(y) && !is.complex(y) && is.null(dim(y))) {
    values <- sort(unique(y), method = "radix")
    numbers <- match(y, values)
  } else {
    input_error(sprintf("expected the class labels as a vector, found %s", describe(y)))
  }
  missing <- which(is.na(numbers))
  if (length(missing))
    input_error(sprintf(
      "sample %d: the label is missing (NA): every sample needs a class; drop the sample or give it one",
      missing[1L]))
  list(labels = numbers, values = values)
}

gene_names <- function(values) {
  names <- rownames(values)
  if (is.null(names)) as.character(seq_len(nrow(values))) else names
}

sample_names <- function(values) {
  names <- colnames(values)
  if (is.null(names)) as.character(seq_len(ncol(values))) else names
}

# The class values of class numbers, of the type the labels were given in.
class_values <- function(numbers, classes) {
  classes[numbers]
}

# NULL (the programs' default, 0 for the C++) or a positive whole number.
thread_argument <- function(threads) {
  if (is.null(threads)) return(0L)
  count <- whole_number(threads, "threads")
  if (count < 1L)
    stop(sprintf("threads %d: expected a whole number of at least 1, or NULL", count),
         call. = FALSE)
  count
}

# A whole number that R's integers hold; the C++ checks its range.
whole_number <- function(value, what) {
  if (!is.numeric(value) || length(value) != 1L || !is.finite(value) || value != floor(value) ||
      abs(value) > .Machine$integer.max)
    stop(sprintf("%s: expected a whole number, found %s", what, shown(value)), call. = FALSE)
  as.integer(value)
}

shown <- function(value) {
  if (length(value) != 1L) return(sprintf("%d values", length(value)))
  if (is.character(value)) return(sprintf("'%s'", value))
  format(value)
}

# A real number, passed on as it is: the C++ refuses one that is not finite, in the programs'
# words.
real_number <- function(value, what) {
  if (!is.numeric(value) || length(value) != 1L)
    stop(sprintf("%s: expected a real number, found %s", what, shown(value)), call. = FALSE)
  as.double(value)
}
