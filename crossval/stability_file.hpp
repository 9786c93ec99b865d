// The files of a cross-validation written for people rather than for programs: the selection
// stability sorted and named (cv_stability.tsv), and the predictions in class names
// (cv_predictions_named.tsv) when the classes have names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"
#include "results/names_file.hpp"
#include "results/ranking_file.hpp"

namespace crossval {

inline constexpr const char* stability_file_name = "cv_stability.tsv";
inline constexpr const char* named_predictions_file_name = "cv_predictions_named.tsv";

// Stages "cv_stability.tsv": the header "gene name share leader member top relevance", then a
// row per gene chosen in any fold (as cv_genes.tsv lists them) in the order of
// results::more_stable: its number, its name from `names` (empty without), the share of the
// folds in which it led or joined a cluster ("%.4f"), the folds in which it led one, joined one
// and stood among the fold's first k, and its relevance on all samples ("%lf") from `ranking`,
// the ranking on all samples.
void write_stability_file(common::ResultSet& set, const CvResult& result,
                          const std::vector<results::RankedGene>& ranking,
                          const results::NamesFile* names);

// Stages "cv_predictions_named.tsv": cv_predictions.tsv with every class label written as the
// name `names` gives it (the label itself where it gives none).
void write_named_predictions(common::ResultSet& set, const CvResult& result,
                             const common::ClassSymbols<int>& classes,
                             const std::vector<int>& labels, const results::NamesFile& names);

// The ranking on all samples of `selection`, as the ranking file holds it.
std::vector<results::RankedGene> ranking_of(const geneclust::Selection& selection);

}  // namespace crossval
