\name{select_genes}
\alias{select_genes}
\alias{print.geneclust_selection}
\title{Rank genes by relevance and grow supervised gene clusters}
\description{
  Normalises every gene to zero mean and unit population deviation, ranks the genes by the
  rough-set dependency degree of their values (the share of samples whose value lies in the
  value range of their own class alone), and grows up to 50 clusters around the most relevant
  genes: a later gene similar enough to the leader joins, added or subtracted, when that
  strictly raises the dependency degree of the cluster's mean gene. This is the method of the
  \command{geneclust} program, computed by the same library.
}
\usage{
select_genes(x, y, threshold = 0.9, threads = NULL, assay = 1L)
}
\arguments{
  \item{x}{a numeric matrix with \strong{genes in rows and samples in columns} (the orientation
    of Bioconductor; the transpose of a samples-by-genes table), or a
    \code{SummarizedExperiment} or an \code{ExpressionSet}. Every value must be a finite
    number.}
  \item{y}{the class of every sample: a factor, a character, integer or logical vector with one
    element per sample (column of \code{x}), or, when \code{x} is a
    \code{SummarizedExperiment} or an \code{ExpressionSet}, the name of a column of its
    \code{colData} or \code{pData}.}
  \item{threshold}{the similarity a gene must exceed (strictly) to be tried as a member of a
    cluster, a finite number; similarities lie between \eqn{1/\sqrt{2}} and 1.}
  \item{threads}{the number of threads; \code{NULL} takes the environment variable
    \env{OMP_NUM_THREADS}, else every CPU the R process may use. The result is the same for
    every thread count.}
  \item{assay}{the assay of a \code{SummarizedExperiment}, by number or name.}
}
\details{
  Gene names are the row names of \code{x} and sample names its column names; without them,
  genes and samples are named by their numbers (\code{"1"}, \code{"2"}, \dots), which are the
  gene numbers of the programs' output. Repeated names are made unique with
  \code{\link{make.unique}}, with a warning.

  The classes are the distinct values of \code{y}; a factor's unused levels are dropped.
  At least two classes are needed.

  Bad input stops with an error in the programs' wording: values that are not numbers,
  \code{NA}, \code{NaN} or infinite values, a missing label, a label count other than the
  sample count, or labels of one class only.
}
\value{
  An object of class \code{"geneclust_selection"}, a list of
  \item{relevance}{a data frame with a row per gene in the order of \code{x}, named by the
    genes: \code{relevance}, the dependency degree of the gene, and \code{rank}, its place in
    the order of decreasing relevance (ties in the order of \code{x}).}
  \item{clusters}{a data frame with a row per gene of each cluster, the leader first, then the
    members in the order they joined: \code{cluster} (its number), \code{leader} and
    \code{member} (gene names; the leader's row has the leader as member), \code{sign} (1 for a
    gene added, -1 for a gene subtracted) and \code{degree} (the dependency degree of the
    cluster's mean gene once that gene joined; the leader's relevance on its row).}
  \item{means}{the clusters' mean genes, a matrix with a row per cluster (\code{"cluster1"},
    \dots) and a column per sample (named as the samples): the programs' \file{meangenes.txt}
    before it is rounded to six decimals.}
  \item{relevant}{the names of the \eqn{k} most relevant genes, \eqn{k} the number of
    clusters (the genes of \file{actualgenes.txt}).}
  \item{classes}{the class values, in the order of the class numbers.}
  \item{threshold}{the threshold used.}
}
\seealso{\code{\link{cross_validate}} for the accuracy of the selection on samples that did not
  choose the genes; \code{\link{loo_accuracy}}.}
\examples{
data(leukaemia)
selection <- select_genes(leukaemia$x, leukaemia$y, threads = 2)
selection
head(selection$relevance[order(selection$relevance$rank), ])
subset(selection$clusters, cluster == 1)
dim(selection$means)

# The mean genes classify the samples they were chosen on (an optimistic figure).
loo_accuracy(selection$means, leukaemia$y)

if (requireNamespace("SummarizedExperiment", quietly = TRUE)) {
  se <- SummarizedExperiment::SummarizedExperiment(
    assays = list(expression = leukaemia$x),
    colData = data.frame(cell = leukaemia$y))
  identical(select_genes(se, "cell", threads = 2)$clusters, selection$clusters)
}
}
\keyword{classif}
\keyword{cluster}
