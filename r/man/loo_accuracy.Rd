\name{loo_accuracy}
\alias{loo_accuracy}
\title{Leave-one-out K-nearest-neighbour accuracy}
\description{
  Classifies every sample by the vote of its K nearest neighbours among all other samples and
  returns the share classified correctly, in percent: the figure of the \command{looeval}
  program, computed by the same library. Distances are Euclidean over all genes in single
  precision, K is the integer square root of the number of other samples, and a tied vote goes
  to the class that appears first among the samples.
}
\usage{
loo_accuracy(x, y, threads = NULL, assay = 1L)
}
\arguments{
  \item{x}{a numeric matrix with \strong{genes in rows and samples in columns}, a
    \code{SummarizedExperiment} or an \code{ExpressionSet}, as in \code{\link{select_genes}}.
    The values are rounded to single precision, as \command{looeval} reads them.}
  \item{y}{the class of every sample, or the name of a column of the sample table of
    \code{x}, as in \code{\link{select_genes}}.}
  \item{threads}{the number of threads, as in \code{\link{select_genes}}.}
  \item{assay}{the assay of a \code{SummarizedExperiment}.}
}
\value{
  The accuracy in percent, a single number (the single-precision figure the program prints with
  two decimals).
}
\examples{
data(leukaemia)
loo_accuracy(leukaemia$x, leukaemia$y, threads = 2)
}
\keyword{classif}
