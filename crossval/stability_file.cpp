/*
 * Writes two tables meant for readers, one on how steadily genes are chosen and one with
 * predictions in class names, and converts a selection's ranking into the form the first one
 * takes. Each writer gathers its figures from the CvResult, creates its file in the ResultSet,
 * writes the header and rows, and closes it. Genes, samples and folds are numbered from 1 in the
 * output.
 */
#include "crossval/stability_file.hpp"

#include <algorithm>

#include "crossval/cv_files.hpp"
#include "results/stability_order.hpp"

namespace crossval {

void write_stability_file(common::ResultSet& set, const CvResult& result,
                          const std::vector<results::RankedGene>& ranking,
                          const results::NamesFile* names) {
  const int genes = static_cast<int>(ranking.size());
  const std::vector<GeneChoices> counts = gene_choices(result, genes);
  // The ranking is turned round so that a gene number finds its place and relevance: if gene 7
  // comes first, rank_of[7] is 1. Slot 0 stays unused. The ranking's length serves as the gene
  // count and its gene numbers as indices, so it must hold the genes 1 to that count.
  std::vector<int> rank_of(static_cast<std::size_t>(genes) + 1, 0);
  std::vector<double> relevance_of(static_cast<std::size_t>(genes) + 1, 0);
  for (std::size_t r = 0; r < ranking.size(); ++r) {
    rank_of[static_cast<std::size_t>(ranking[r].gene)] = static_cast<int>(r) + 1;
    relevance_of[static_cast<std::size_t>(ranking[r].gene)] = ranking[r].relevance;
  }
  const auto key = [&](int g) {
    const GeneChoices& c = counts[static_cast<std::size_t>(g)];
    return results::StabilityKey{c.leader + c.member, c.leader,
                                 rank_of[static_cast<std::size_t>(g)]};
  };
  std::vector<int> chosen;
  for (int g = 1; g <= genes; ++g)
    if (counts[static_cast<std::size_t>(g)].any()) chosen.push_back(g);
  std::sort(chosen.begin(), chosen.end(),
            [&](int a, int b) { return results::more_stable(key(a), key(b)); });

  const double folds = static_cast<double>(result.folds.size());
  auto out = set.create(stability_file_name);
  out.text("gene\tname\tshare\tleader\tmember\ttop\trelevance\n");
  for (int g : chosen) {
    const GeneChoices& c = counts[static_cast<std::size_t>(g)];
    out.integer(g);
    out.text("\t");
    if (names && static_cast<std::size_t>(g) <= names->genes.size())
      out.text(names->genes[static_cast<std::size_t>(g) - 1]);
    out.text("\t");
    // A gene that led a cluster in 3 of 10 folds and joined one in 4 gets 0.7000.
    out.fixed(static_cast<double>(c.leader + c.member) / folds, 4);
    for (int value : {c.leader, c.member, c.top}) {
      out.text("\t");
      out.integer(value);
    }
    out.text("\t");
    out.fixed(relevance_of[static_cast<std::size_t>(g)]);
    out.text("\n");
  }
  out.close();
}

void write_named_predictions(common::ResultSet& set, const CvResult& result,
                             const common::ClassSymbols<int>& classes,
                             const std::vector<int>& labels, const results::NamesFile& names) {
  const auto name = [&](int label) {
    const auto found = names.classes.find(label);
    return found != names.classes.end() ? found->second : std::to_string(label);
  };
  const std::size_t samples = labels.size();
  const SamplePredictions p = predictions_by_sample(result, classes, samples);
  auto out = set.create(named_predictions_file_name);
  // The header is chosen by relevant_tuned alone, while the rows skip each empty column
  // separately, so the two tuned columns must be filled or empty together for the fields to line
  // up.
  out.text(p.relevant_tuned.empty()
               ? "sample\tfold\tlabel\tfull\trelevant\tmean\n"
               : "sample\tfold\tlabel\tfull\trelevant\tmean\trelevant_tuned\tmean_tuned\n");
  for (std::size_t s = 0; s < samples; ++s) {
    out.integer(static_cast<int>(s) + 1);
    out.text("\t");
    // Folds are stored from 0 and written from 1.
    out.integer(result.fold_of_sample[s] + 1);
    out.text("\t");
    out.text(name(labels[s]));
    for (const std::vector<int>* column :
         {&p.full, &p.relevant, &p.mean, &p.relevant_tuned, &p.mean_tuned}) {
      if (column->empty()) continue;
      out.text("\t");
      out.text(name((*column)[s]));
    }
    out.text("\n");
  }
  out.close();
}

std::vector<results::RankedGene> ranking_of(const geneclust::Selection& selection) {
  std::vector<results::RankedGene> ranking;
  ranking.reserve(selection.ranking.size());
  for (const geneclust::RankedGene& gene : selection.ranking)
    ranking.push_back({gene.feature, gene.relevance});
  return ranking;
}

}  // namespace crossval
