/*
 * Decides which result files a run has and stages them from a finished CvResult. cv_file_names
 * lists the names and write_cv_files does the staging under matching conditions, so a new file
 * needs a change in both. scored_rows fixes the order of the ways of scoring, which the accuracy,
 * class, repeat and permutation files share. chosen_genes and predictions_by_sample regroup the
 * folds' results by gene and by sample for the writers.
 */
#include "crossval/cv_files.hpp"

#include <charconv>

#include "crossval/cv_class_files.hpp"
#include "crossval/cv_round_files.hpp"
#include "crossval/stability_file.hpp"

namespace crossval {

std::vector<std::string> cv_file_names(const CvSettings& settings, bool named) {
  std::vector<std::string> names = {accuracy_file_name, predictions_file_name,
                                    genes_file_name,    confusion_file_name,
                                    classes_file_name,  stability_file_name};
  if (named) names.push_back(named_predictions_file_name);
  // The first split counts as a repeat, so further splits start at 2, while a single permutation
  // already brings its files. write_round_files tests the same conditions.
  if (settings.repeats > 1) {
    names.push_back(repeats_file_name);
    names.push_back(repeats_summary_file_name);
  }
  if (settings.permutations > 0) {
    names.push_back(permutation_test_file_name);
    names.push_back(permutations_file_name);
  }
  if (!settings.thresholds.empty()) names.push_back(thresholds_file_name);
  return names;
}

std::vector<std::string> all_cv_file_names() {
  // Each setting gets a value that switches its files on; for the thresholds it matters only that
  // the list is not empty. A new condition in cv_file_names needs its setting here too, or
  // is_cv_file_name would not recognise the file.
  CvSettings every;
  every.repeats = 2;
  every.permutations = 1;
  every.thresholds = {0.9};
  return cv_file_names(every, true);
}

bool is_cv_file_name(std::string_view name) {
  for (const std::string& cv : all_cv_file_names())
    if (name == cv) return true;
  return false;
}

std::string shortest_text(double value) {
  char text[64];
  // Without a precision argument to_chars picks the shortest form that round-trips, which fits
  // well within 64 characters. It writes no terminating zero, so the end pointer bounds the
  // string.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

float accuracy_percent(int correct, int samples) {
  // Scaling before dividing, all in float, is part of the result: another order or double
  // precision can round differently. 45 of 60 gives 4500 / 60 = 75. The sample count must not be
  // 0.
  return static_cast<float>(correct) * 100.0f / static_cast<float>(samples);
}

std::array<AccuracyRow, 5> accuracy_rows(const Scores& scores) {
  // The positions matter, not just the names: row_predictions fills its columns by number in this
  // order.
  return {{{"full", "none", scores.full},
           {"relevant", "inside_folds", scores.relevant_inside},
           {"mean", "inside_folds", scores.mean_inside},
           {"relevant", "all_samples", scores.relevant_all_samples},
           {"mean", "all_samples", scores.mean_all_samples}}};
}

std::vector<AccuracyRow> scored_rows(const Scores& scores, bool tuned) {
  const auto five = accuracy_rows(scores);
  std::vector<AccuracyRow> rows(five.begin(), five.end());
  // The tuned rows go last, so the first five keep their indices with or without them.
  if (tuned) {
    rows.push_back({"relevant", "inside_folds_tuned", scores.relevant_tuned});
    rows.push_back({"mean", "inside_folds_tuned", scores.mean_tuned});
  }
  return rows;
}

std::map<int, GeneChoices> chosen_genes(const CvResult& result) {
  std::map<int, GeneChoices> counts;
  for (const FoldOutcome& fold : result.folds) {
    // A gene enters the map on its first mention, with all three counts at 0. One fold can raise
    // several counts of the same gene, and a number listed twice in one list counts twice.
    for (int g : fold.leaders) ++counts[g].leader;
    for (int g : fold.members) ++counts[g].member;
    for (int g : fold.top) ++counts[g].top;
  }
  return counts;
}

std::vector<GeneChoices> gene_choices(const CvResult& result, int genes) {
  // The extra entry lets the gene number itself be the index. Genes that no fold chose keep zero
  // counts.
  std::vector<GeneChoices> counts(static_cast<std::size_t>(genes) + 1);
  for (const auto& [g, c] : chosen_genes(result))
    if (g >= 1 && g <= genes) counts[static_cast<std::size_t>(g)] = c;
  return counts;
}

namespace {

void write_accuracy(common::ResultSet& set, const Scores& scores, bool tuned, int samples) {
  auto out = set.create(accuracy_file_name);
  out.text("features\tselection\tcorrect\tsamples\taccuracy\n");
  for (const AccuracyRow& row : scored_rows(scores, tuned)) {
    out.text(row.features);
    out.text("\t");
    out.text(row.selection);
    out.text("\t");
    out.integer(row.correct);
    out.text("\t");
    out.integer(samples);
    out.text("\t");
    // The single-precision percentage is widened only after it is computed, so the digits printed
    // are those of the float.
    out.fixed(static_cast<double>(accuracy_percent(row.correct, samples)), 2);
    out.text("\n");
  }
  out.close();
}

void write_predictions(common::ResultSet& set, const CvResult& result,
                       const common::ClassSymbols<int>& classes, const std::vector<int>& labels) {
  const std::size_t samples = labels.size();
  const SamplePredictions p = predictions_by_sample(result, classes, samples);
  // Read from the columns themselves, so the header and the cells below follow the same fact.
  const bool tuned = !p.relevant_tuned.empty();
  auto out = set.create(predictions_file_name);
  out.text(tuned ? "sample\tfold\tlabel\tfull\trelevant\tmean\trelevant_tuned\tmean_tuned\n"
                 : "sample\tfold\tlabel\tfull\trelevant\tmean\n");
  for (std::size_t s = 0; s < samples; ++s) {
    out.integer(static_cast<int>(s) + 1);
    for (int value : {result.fold_of_sample[s] + 1, labels[s]}) {
      out.text("\t");
      out.integer(value);
    }
    for (const std::vector<int>* column :
         {&p.full, &p.relevant, &p.mean, &p.relevant_tuned, &p.mean_tuned}) {
      // Without thresholds the two tuned columns are empty; skipping them matches the shorter
      // header and avoids indexing into nothing.
      if (column->empty()) continue;
      out.text("\t");
      out.integer((*column)[s]);
    }
    out.text("\n");
  }
  out.close();
}

void write_genes(common::ResultSet& set, const CvResult& result, int genes,
                 const std::vector<std::string>* names) {
  // Sparse, so that memory follows the chosen genes: a merge takes the gene count from its files.
  auto out = set.create(genes_file_name);
  out.text(names ? "gene\tleader\tmember\ttop\tname\n" : "gene\tleader\tmember\ttop\n");
  for (const auto& [g, c] : chosen_genes(result)) {
    // Numbers outside the gene count are dropped, as gene_choices drops them.
    if (g < 1 || g > genes) continue;
    out.integer(g);
    for (int value : {c.leader, c.member, c.top}) {
      out.text("\t");
      out.integer(value);
    }
    if (names) {
      out.text("\t");
      // The list of names may be shorter than the gene count; such a gene still gets its tab and
      // an empty cell. Gene 1 has its name at index 0.
      if (static_cast<std::size_t>(g) <= names->size())
        out.text((*names)[static_cast<std::size_t>(g) - 1]);
    }
    out.text("\n");
  }
  out.close();
}

}  // namespace

SamplePredictions predictions_by_sample(const CvResult& result,
                                        const common::ClassSymbols<int>& classes,
                                        std::size_t samples) {
  SamplePredictions p{
      std::vector<int>(samples), std::vector<int>(samples), std::vector<int>(samples), {}, {}};
  // The first fold answers for all of them: if it has tuned predictions, each other fold must have
  // one per held sample too. With no folds the tuned columns stay empty.
  const bool tuned = !result.folds.empty() && !result.folds.front().relevant_tuned.empty();
  if (tuned) {
    p.relevant_tuned.resize(samples);
    p.mean_tuned.resize(samples);
  }
  // Folds store class positions; this file shows labels, so they are converted here, whereas
  // row_predictions keeps the positions for counting.
  const auto label = [&](int c) { return classes.class_symbols[static_cast<std::size_t>(c)]; };
  for (const FoldOutcome& fold : result.folds)
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      const auto s = static_cast<std::size_t>(fold.held[b]);
      p.full[s] = label(fold.full[b]);
      p.relevant[s] = label(fold.relevant[b]);
      p.mean[s] = label(fold.mean[b]);
      if (tuned) {
        p.relevant_tuned[s] = label(fold.relevant_tuned[b]);
        p.mean_tuned[s] = label(fold.mean_tuned[b]);
      }
    }
  return p;
}

// The calls keep to the order of cv_file_names. The optional gene names are passed on as a null
// pointer when there is no names file, which drops the name column.
void write_cv_files(common::ResultSet& set, const CvFiles& files) {
  const bool tuned = !files.settings.thresholds.empty();
  const int samples = static_cast<int>(files.labels.size());
  write_accuracy(set, files.result.scores, tuned, samples);
  write_predictions(set, files.result, files.classes, files.labels);
  write_genes(set, files.result, files.genes, files.names ? &files.names->genes : nullptr);
  write_class_files(set, files);
  write_stability_file(set, files.result, files.ranking, files.names);
  if (files.names)
    write_named_predictions(set, files.result, files.classes, files.labels, *files.names);
  write_round_files(set, files);
}

}  // namespace crossval
