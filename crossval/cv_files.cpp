#include "crossval/cv_files.hpp"

namespace crossval {

float accuracy_percent(int correct, int samples) {
  return static_cast<float>(correct) * 100.0f / static_cast<float>(samples);
}

std::array<AccuracyRow, 5> accuracy_rows(const Scores& scores) {
  return {{{"full", "none", scores.full},
           {"relevant", "inside_folds", scores.relevant_inside},
           {"mean", "inside_folds", scores.mean_inside},
           {"relevant", "all_samples", scores.relevant_all_samples},
           {"mean", "all_samples", scores.mean_all_samples}}};
}

std::map<int, GeneChoices> chosen_genes(const CvResult& result) {
  std::map<int, GeneChoices> counts;
  for (const FoldOutcome& fold : result.folds) {
    for (int g : fold.leaders) ++counts[g].leader;
    for (int g : fold.members) ++counts[g].member;
    for (int g : fold.top) ++counts[g].top;
  }
  return counts;
}

std::vector<GeneChoices> gene_choices(const CvResult& result, int genes) {
  std::vector<GeneChoices> counts(static_cast<std::size_t>(genes) + 1);
  for (const auto& [g, c] : chosen_genes(result))
    if (g >= 1 && g <= genes) counts[static_cast<std::size_t>(g)] = c;
  return counts;
}

namespace {

void write_accuracy(common::ResultSet& set, const Scores& scores, int samples) {
  auto out = set.create(accuracy_file_name);
  out.text("features\tselection\tcorrect\tsamples\taccuracy\n");
  for (const AccuracyRow& row : accuracy_rows(scores)) {
    out.text(row.features);
    out.text("\t");
    out.text(row.selection);
    out.text("\t");
    out.integer(row.correct);
    out.text("\t");
    out.integer(samples);
    out.text("\t");
    out.fixed(static_cast<double>(accuracy_percent(row.correct, samples)), 2);
    out.text("\n");
  }
  out.close();
}

void write_predictions(common::ResultSet& set, const CvResult& result,
                       const common::ClassSymbols<int>& classes, const std::vector<int>& labels) {
  const std::size_t samples = labels.size();
  const auto [full, relevant, mean] = predictions_by_sample(result, classes, samples);
  auto out = set.create(predictions_file_name);
  out.text("sample\tfold\tlabel\tfull\trelevant\tmean\n");
  for (std::size_t s = 0; s < samples; ++s) {
    for (int value :
         {static_cast<int>(s) + 1, result.fold_of_sample[s] + 1, labels[s], full[s], relevant[s]}) {
      out.integer(value);
      out.text("\t");
    }
    out.integer(mean[s]);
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
    if (g < 1 || g > genes) continue;
    out.integer(g);
    for (int value : {c.leader, c.member, c.top}) {
      out.text("\t");
      out.integer(value);
    }
    if (names) {
      out.text("\t");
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
  SamplePredictions p{std::vector<int>(samples), std::vector<int>(samples),
                      std::vector<int>(samples)};
  for (const FoldOutcome& fold : result.folds)
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      const auto s = static_cast<std::size_t>(fold.held[b]);
      p.full[s] = classes.class_symbols[static_cast<std::size_t>(fold.full[b])];
      p.relevant[s] = classes.class_symbols[static_cast<std::size_t>(fold.relevant[b])];
      p.mean[s] = classes.class_symbols[static_cast<std::size_t>(fold.mean[b])];
    }
  return p;
}

void write_cv_files(common::ResultSet& set, const CvResult& result,
                    const common::ClassSymbols<int>& classes, const std::vector<int>& labels,
                    int genes, const std::vector<std::string>* names) {
  write_accuracy(set, result.scores, static_cast<int>(labels.size()));
  write_predictions(set, result, classes, labels);
  write_genes(set, result, genes, names);
}

}  // namespace crossval
