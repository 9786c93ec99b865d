\name{cross_validate}
\alias{cross_validate}
\alias{print.geneclust_cv}
\title{Cross-validated accuracy of the gene selection}
\description{
  Repeats the whole selection of \code{\link{select_genes}} inside every fold of a
  cross-validation, on the training samples alone, and classifies the held-out samples by
  their K nearest training samples, so the held-out samples never choose their own genes: the
  method of the \command{geneclust-cv} program, computed by the same library. Scoring the
  genes chosen on all samples with \code{\link{loo_accuracy}} is optimistic; both figures are
  given side by side.
}
\usage{
cross_validate(x, y, folds = NULL, seed = 1, threshold = 0.9, threads = NULL,
               assay = 1L, repeats = 1L, permutations = 0L, thresholds = NULL,
               inner_folds = 5L)
}
\arguments{
  \item{x}{a numeric matrix with \strong{genes in rows and samples in columns}, a
    \code{SummarizedExperiment} or an \code{ExpressionSet}, as in \code{\link{select_genes}}.}
  \item{y}{the class of every sample, or the name of a column of the sample table of
    \code{x}.}
  \item{folds}{the number of folds, from 2 to the number of samples; \code{NULL} takes
    \command{geneclust-cv}'s default, 10, or as many folds as samples when there are fewer
    than 10. As many folds as samples is leave-one-out; otherwise the folds are stratified by
    class with a seeded shuffle.}
  \item{seed}{the seed of the shuffle, a whole number from 0 to \eqn{2^{53}}.}
  \item{threshold}{the similarity threshold of the selection.}
  \item{threads}{the number of threads, as in \code{\link{select_genes}}; the result is the
    same for every count.}
  \item{assay}{the assay of a \code{SummarizedExperiment}.}
  \item{repeats}{splits into folds dealt with the seeds \code{seed}, \code{seed + 1}, ...,
    as \command{geneclust-cv --repeats}; repeat \eqn{r} is exactly the run with seed
    \code{seed + r}. Not with leave-one-out.}
  \item{permutations}{label permutations of the first split for the permutation test
    (\command{--permutations}): the whole cross-validation again on labels that keep every
    fold a fold.}
  \item{thresholds}{candidate thresholds (\code{NULL}: none) among which every fold chooses
    by an inner cross-validation of its own training samples, of equals the larger
    (\command{--thresholds}).}
  \item{inner_folds}{the inner folds that choose the threshold.}
}
\value{
  An object of class \code{"geneclust_cv"}, a list of
  \item{accuracy}{a data frame of the five figures of \file{cv_accuracy.tsv} (seven with
    thresholds):
    \code{features} (\code{"full"}: every gene, \code{"relevant"}: the \eqn{k} most relevant
    genes, \code{"mean"}: the cluster mean genes), \code{selection} (\code{"none"},
    \code{"inside_folds"}: chosen on each fold's training samples, \code{"all_samples"}:
    chosen on every sample and scored by leave-one-out), \code{correct}, \code{samples} and
    \code{accuracy} in percent.}
  \item{predictions}{a data frame with a row per sample (named as the samples): its
    \code{fold}, its \code{label}, and the class predicted for it on every gene
    (\code{full}), on the fold's relevant genes (\code{relevant}) and on the fold's cluster
    mean genes (\code{mean}), of the type of \code{y}.}
  \item{genes}{the selection stability: a data frame with a row per gene that any fold chose
    (named as the genes), how many folds made it a cluster \code{leader}, a \code{member}, or
    put it among their \eqn{k} most relevant genes (\code{top}).}
  \item{selection}{the selection on all samples, as \code{\link{select_genes}} returns it.}
  \item{folds, seed}{the settings used.}
  \item{repeats}{with repeats, every split's rows of \code{accuracy} with its \code{seed}, as
    \file{cv_repeats.tsv}; else \code{NULL}.}
  \item{permutation_test}{with permutations, per row of \code{accuracy} the observed
    accuracy, the mean permuted accuracy and the \code{p_value}, (1 + permuted runs at least
    as often correct) / (1 + permutations), as \file{cv_permutation_test.tsv}; else
    \code{NULL}.}
  \item{permutations}{with permutations, every permuted run's rows of \code{accuracy}, as
    \file{cv_permutations.tsv}; else \code{NULL}.}
  \item{thresholds}{with thresholds, every candidate's correct inner votes in every fold of
    every split, for the relevant and the mean genes, and which was \code{chosen}, as
    \file{cv_thresholds.tsv}; \code{accuracy} then has the two rows
    \code{"inside_folds_tuned"} and \code{predictions} the columns \code{relevant_tuned} and
    \code{mean_tuned}. Else \code{NULL}.}
}
\examples{
data(leukaemia)
cv <- cross_validate(leukaemia$x, leukaemia$y, folds = 5, threads = 2)
cv
cv$accuracy
head(cv$genes[order(-cv$genes$leader), ])

# Pure noise: the honest figures stay near chance, the optimistic ones do not.
set.seed(1)
noise <- matrix(rnorm(200 * 40), nrow = 200)
cross_validate(noise, rep(c("a", "b"), 20), folds = 5, threads = 2)$accuracy
}
\keyword{classif}
