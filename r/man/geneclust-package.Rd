\name{geneclust-package}
\alias{geneclust-package}
\alias{geneclust}
\docType{package}
\title{Supervised gene clustering with exact cross-validation}
\description{
  The package calls the C++ libraries of the command-line programs \command{geneclust},
  \command{looeval} and \command{geneclust-cv}, so that every figure it gives is the one the
  programs give on the same data, bit for bit, for every thread count.

  \itemize{
    \item \code{\link{select_genes}} normalises every gene, ranks the genes by their rough-set
      dependency degree and grows up to 50 supervised gene clusters (\command{geneclust}).
    \item \code{\link{loo_accuracy}} scores a table by leave-one-out K-nearest-neighbour
      classification (\command{looeval}).
    \item \code{\link{cross_validate}} repeats the selection inside every fold of a
      cross-validation, the honest accuracy beside the optimistic one
      (\command{geneclust-cv}).
    \item \code{\link{read_sample_table}} reads the programs' table files.
  }

  Expression data are taken as Bioconductor holds them: a numeric matrix with \strong{genes in
  rows and samples in columns}, a \code{SummarizedExperiment} or an \code{ExpressionSet}.
  The bundled data set \code{\link{leukaemia}} is the programs' example table.
}
\keyword{package}
