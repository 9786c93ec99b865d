\name{leukaemia}
\alias{leukaemia}
\docType{data}
\title{Acute lymphoblastic leukaemia, B-cell versus T-cell}
\description{
  Expression of the 2,000 probe sets of highest variance on Affymetrix HG-U95Av2 arrays of 128
  patients with acute lymphoblastic leukaemia, 95 of B-cell and 33 of T-cell origin: the
  programs' example table (\file{examples/all_leukaemia_b_vs_t_top2000.txt} of the
  repository), the same values to the bit.
}
\usage{data(leukaemia)}
\format{
  A list of
  \describe{
    \item{\code{x}}{a 2000 x 128 numeric matrix, \strong{genes in rows and samples in
      columns}: RMA-normalised log2 expression, the probe sets in their original order. It has
      no row or column names, so results name genes and samples by their numbers, as the
      programs do.}
    \item{\code{y}}{a factor of the 128 classes, levels \code{"B"} and \code{"T"} (class
      labels 1 and 2 of the table).}
  }
}
\source{
  The Bioconductor data package \pkg{ALL} 1.40.0 (\code{data(ALL)}, licence Artistic-2.0):
  the probe sets of highest variance of \code{exprs(ALL)}, the class the first letter of
  \code{ALL$BT}.
}
\examples{
data(leukaemia)
dim(leukaemia$x)
table(leukaemia$y)
}
\keyword{datasets}
