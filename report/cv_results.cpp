/*
 * Reads the cross-validation tables of a result folder, checks them against each other and against
 * the sample and gene counts the caller passes, and ranks genes by how many folds chose them.
 * read_cv_results runs the readers in a fixed order because each result feeds the next: the number
 * of accuracy rows decides the columns of the predictions, and the fold count found there bounds
 * the counts of the gene table. A file that breaks a rule is refused with its line where there is
 * one, so the figures can rely on the ranges checked here. stability_ranking then works on the
 * finished results.
 */
#include "report/cv_results.hpp"

#include <algorithm>
#include <cmath>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "report/cv_rounds.hpp"
#include "report/result_folder.hpp"
#include "results/stability_order.hpp"
#include "results/text_input.hpp"

namespace report {
namespace {

using results::path_exists;
using results::split_fields;

// The data lines of a tab-separated file after its header, which must be one of `headers`;
// returns the index of the header found.
std::size_t check_header(const results::TextInput& file, const std::vector<std::string_view>& lines,
                         const std::vector<std::string>& headers) {
  // The index tells the caller which form of the file it has. An empty file matches no header and
  // is refused below, so after this check lines holds at least one entry.
  for (std::size_t i = 0; i < headers.size(); ++i)
    if (!lines.empty() && lines[0] == headers[i]) return i;
  std::string expected;
  for (const std::string& header : headers)
    expected += (expected.empty() ? "" : " or ") + common::quoted(header);
  // The function has no return after this call and relies on refuse() not coming back.
  file.refuse(1, "expected the header " + expected + ", found " +
                     (lines.empty() ? std::string("an empty file") : common::quoted(lines[0])));
}

int whole_field(const results::TextInput& file, std::size_t line, std::string_view field,
                const char* what) {
  int value = 0;
  // The parser also takes negative numbers, so the sign is tested separately; counts and fold
  // numbers must not be negative.
  if (!common::parse_int32(field, value) || value < 0)
    file.refuse(line, std::string("expected ") + what + " (a whole number of 0 or more), found " +
                          common::quoted(field));
  return value;
}

std::vector<std::string_view> row_fields(const results::TextInput& file, std::size_t line,
                                         std::string_view text, std::size_t count) {
  std::vector<std::string_view> fields = split_fields(text, '\t');
  if (fields.size() != count)
    file.refuse(line, "expected " + std::to_string(count) + " tab-separated fields, found " +
                          std::to_string(fields.size()));
  return fields;
}

std::vector<AccuracyRow> read_accuracy(const std::string& path, int samples) {
  const results::TextInput file = results::TextInput::result_file(path);
  const std::vector<std::string_view> lines = file.lines();
  check_header(file, lines, {"features\tselection\tcorrect\tsamples\taccuracy"});
  // The sizes include the header. The limit also keeps the index into accuracy_kinds within seven
  // entries below.
  if (lines.size() != 6 && lines.size() != 8)
    file.refuse(
        "expected 5 rows after the header (7 with thresholds chosen inside the folds), "
        "found " +
        std::to_string(lines.size() - 1));
  std::vector<AccuracyRow> rows;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::size_t line = i + 2;
    const std::vector<std::string_view> fields = row_fields(file, line, lines[i + 1], 5);
    // The row order is fixed: the position says which features and selection are expected, and
    // code that takes rows by index depends on it.
    const AccuracyKind& kind = accuracy_kinds[i];
    if (fields[0] != kind.features || fields[1] != kind.selection)
      file.refuse(line, std::string("expected the row '") + kind.features + "<TAB>" +
                            kind.selection + "<TAB>...', found " + common::quoted(lines[i + 1]));
    AccuracyRow row;
    row.features = kind.features;
    row.selection = kind.selection;
    row.correct = whole_field(file, line, fields[2], "the number correct");
    row.samples = whole_field(file, line, fields[3], "the number of samples");
    if (!common::parse_real(fields[4], row.accuracy))
      file.refuse(line, "expected the accuracy in percent, found " + common::quoted(fields[4]));
    if (row.samples != samples)
      file.refuse(line, "counts " + std::to_string(row.samples) + " samples, the result tables " +
                            std::to_string(samples));
    if (row.correct > row.samples) file.refuse(line, "more samples correct than there are samples");
    // The accuracy is written with two decimals: it lies within half a hundredth.
    const double expected = 100.0 * row.correct / row.samples;
    // The extra 1e-9 absorbs floating-point error at the edge of the rounding. For 57 of 62 the
    // exact value is 91.9355, so 91.94 passes, being 0.0045 away, and 91.93 is refused. The
    // negated comparison also refuses a value that is not a number, which is what 0 of 0 samples
    // gives.
    if (!(std::fabs(row.accuracy - expected) <= 0.005 + 1e-9))
      file.refuse(line, "the accuracy " + std::string(fields[4]) + " is not " +
                            std::to_string(row.correct) + " of " + std::to_string(row.samples));
    rows.push_back(row);
  }
  return rows;
}

// The fold count: the largest fold number, every sample listed once in order.
int read_fold_count(const std::string& path, int samples, bool tuned) {
  const results::TextInput file = results::TextInput::result_file(path);
  const std::vector<std::string_view> lines = file.lines();
  // With thresholds chosen inside the folds, the predictions at them too.
  check_header(file, lines,
               {tuned ? "sample\tfold\tlabel\tfull\trelevant\tmean\trelevant_tuned\tmean_tuned"
                      : "sample\tfold\tlabel\tfull\trelevant\tmean"});
  const std::size_t columns = tuned ? 8 : 6;
  // The header has passed, so lines is not empty and the subtraction cannot wrap round.
  if (static_cast<int>(lines.size()) - 1 != samples)
    file.refuse("expected a row for each of the " + std::to_string(samples) + " samples, found " +
                std::to_string(lines.size() - 1) + " rows");
  int folds = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = row_fields(file, i + 1, lines[i], columns);
    const int sample = whole_field(file, i + 1, fields[0], "the sample number");
    // Line i + 1 must hold sample i, which rules out missing, repeated and reordered samples in
    // one test.
    if (sample != static_cast<int>(i))
      file.refuse(i + 1,
                  "expected sample " + std::to_string(i) + ", found " + common::quoted(fields[0]));
    const int fold = whole_field(file, i + 1, fields[1], "the fold number");
    if (fold < 1) file.refuse(i + 1, "fold numbers count from 1");
    // The label and the predictions are only checked to be whole numbers and not kept here. They
    // go through the parser directly because whole_field would refuse a negative class label.
    for (std::size_t f = 2; f < columns; ++f) {
      int label = 0;
      if (!common::parse_int32(fields[f], label))
        file.refuse(i + 1, "expected a class label, found " + common::quoted(fields[f]));
    }
    folds = std::max(folds, fold);
  }
  return folds;
}

std::vector<FoldChoice> read_fold_choices(const std::string& path, int genes, int folds) {
  const results::TextInput file = results::TextInput::result_file(path);
  const std::vector<std::string_view> lines = file.lines();
  // Index 1 is the header with the name column, so the same test decides whether a row has 4 or 5
  // fields.
  const bool named =
      check_header(file, lines, {"gene\tleader\tmember\ttop", "gene\tleader\tmember\ttop\tname"}) ==
      1;
  std::vector<FoldChoice> choices;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t line = i + 1;
    const std::vector<std::string_view> fields = row_fields(file, line, lines[i], named ? 5 : 4);
    FoldChoice choice;
    choice.gene = whole_field(file, line, fields[0], "the gene number");
    choice.leader = whole_field(file, line, fields[1], "the folds it led a cluster in");
    choice.member = whole_field(file, line, fields[2], "the folds it joined a cluster in");
    choice.top = whole_field(file, line, fields[3], "the folds it was among the first k in");
    if (named) choice.name = fields[4];
    // stability_ranking uses the gene number less one as an index into the ranks, so a number
    // outside this range must not get through.
    if (choice.gene < 1 || choice.gene > genes)
      file.refuse(line, "gene " + std::to_string(choice.gene) + " is outside 1.." +
                            std::to_string(genes) + ", the genes of the ranking");
    // Strictly ascending order also refuses a gene listed twice. A file with only its header
    // passes and gives an empty list.
    if (!choices.empty() && choice.gene <= choices.back().gene)
      file.refuse(line, "the genes must be listed in ascending order");
    // The sum is taken in 64 bits because two large int values could overflow before the
    // comparison. With 10 folds, 6 as leader and 5 as member is refused; the top count is held to
    // the limit on its own, as it may overlap with the other two.
    if (static_cast<long long>(choice.leader) + choice.member > folds || choice.top > folds)
      file.refuse(line, "counts more than the " + std::to_string(folds) +
                            " folds of the predictions (a gene leads or joins one cluster a fold)");
    choices.push_back(choice);
  }
  return choices;
}

}  // namespace

std::string row_name(const AccuracyRow& row) {
  // The full table is named without its selection. For the reduced tables, a selection other than
  // the two tested below is worded as made on all samples.
  if (row.features == "full") return "every gene";
  const std::string genes = row.features == "relevant" ? "relevant genes" : "cluster mean genes";
  if (row.selection == "inside_folds") return genes + " inside the folds";
  if (row.selection == "inside_folds_tuned") return genes + ", fold-chosen threshold";
  return genes + " on all samples";
}

std::optional<CvResults> read_cv_results(const std::string& dir, int samples, int genes) {
  const std::string accuracy = folder_file(dir, "cv_accuracy.tsv");
  const std::string predictions = folder_file(dir, "cv_predictions.tsv");
  const std::string choices = folder_file(dir, "cv_genes.tsv");
  const std::string paths[] = {accuracy, predictions, choices};
  int present = 0;
  for (const std::string& path : paths) present += path_exists(path) ? 1 : 0;
  // None of the three files means the folder has no cross-validation, which is no error. Some but
  // not all of them is one, and the loop below names the first that is absent.
  if (present == 0) return std::nullopt;
  for (const std::string& path : paths)
    if (!path_exists(path))
      common::fail(common::Fault::input_file,
                   path + ": missing, though the folder holds other cross-validation results");
  CvResults results;
  results.accuracy = read_accuracy(accuracy, samples);
  // Seven accuracy rows mean thresholds were chosen inside the folds, and then the predictions
  // must carry their two extra columns.
  results.folds = read_fold_count(predictions, samples, results.accuracy.size() == 7);
  results.genes = read_fold_choices(choices, genes, results.folds);
  read_cv_rounds(dir, results);
  return results;
}

std::vector<StableGene> stability_ranking(const CvResults& results,
                                          const std::vector<int>& rank_of_gene) {
  std::vector<StableGene> ranking;
  // The share is the part of the folds in which the gene led or joined a cluster: 3 as leader and
  // 4 as member of 10 folds give 0.7. The fold count is at least 1 in results from
  // read_cv_results, since it refuses a table of no samples and fold numbers below 1.
  for (const FoldChoice& choice : results.genes)
    ranking.push_back({choice, static_cast<double>(choice.leader + choice.member) / results.folds});
  // Compared as fold counts, which are exact, rather than as shares.
  const auto key = [&](const FoldChoice& c) {
    // Genes count from 1 and the vector from 0, so rank_of_gene needs an entry for every gene up
    // to the highest one listed.
    return results::StabilityKey{c.leader + c.member, c.leader,
                                 rank_of_gene[static_cast<std::size_t>(c.gene - 1)]};
  };
  std::sort(ranking.begin(), ranking.end(), [&](const StableGene& a, const StableGene& b) {
    return results::more_stable(key(a.choice), key(b.choice));
  });
  return ranking;
}

}  // namespace report
