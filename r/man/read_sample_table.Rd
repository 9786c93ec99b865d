\name{read_sample_table}
\alias{read_sample_table}
\title{Read a sample table file of the programs}
\description{
  Reads a table in the text format that the programs read and write (the input of
  \command{geneclust} and \command{looeval}, and the result tables \file{actualgenes.txt} and
  \file{meangenes.txt}) with the programs' own reader, so that R holds exactly the values the
  programs compute with. R's own number parser rounds some long decimals differently.
}
\usage{
read_sample_table(file, threads = NULL)
}
\arguments{
  \item{file}{the path of the table; a gzip-compressed file is read as it is.}
  \item{threads}{the number of threads that parse a large file, as in
    \code{\link{select_genes}}.}
}
\details{
  The format: a first line \code{N M C} (samples, genes, classes), then for each sample its
  \code{M} values and its integer class label, all separated by white space. A table that is
  truncated or holds a token that is not the number expected at its place is refused with the
  programs' message and the line they write on standard error, which names the file, the
  sample, what was expected and what was found.
}
\value{
  A list of \code{x}, the values as a numeric matrix with \strong{genes in rows and samples in
  columns}, \code{y}, the integer labels, and \code{classes}, the class count the table
  declares.
}
\examples{
path <- tempfile(fileext = ".txt")
writeLines(c("4 2 2", "1.5 7 1", "2 8 2", "0.5 6 1", "3.25 9 2"), path)
table <- read_sample_table(path, threads = 1)
table$x
select_genes(table$x, table$y, threads = 1)$relevance
unlink(path)
}
\keyword{file}
