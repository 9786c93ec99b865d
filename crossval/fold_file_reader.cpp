/*
 * Rebuilds a FoldFile from text, checking each line against what the lines before it allow.
 * FoldLineReader supplies the lines and proves the file whole; the Interpreter takes them in a
 * fixed order of identity, part line and body, where the identity sets the limits for all that
 * follows. Faults travel as strings, empty for none, and read_fold_file turns one into a failure.
 * Damage to the file is reported ahead of any fault in what its lines say.
 */
#include "crossval/fold_file_reader.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/run/option_values.hpp"
#include "crossval/fold_file_lines.hpp"
#include "crossval/fold_identity.hpp"
#include "geneclust/selection.hpp"

namespace crossval {

namespace {

// The tab-separated fields of a line; a line with more than `Fields` fields gives none.
template <std::size_t Fields>
struct Split {
  std::array<std::string_view, Fields> field;
  std::size_t count = 0;

  explicit Split(std::string_view line) {
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      // Another field begins but the array is full. Zero matches no expected count, so "a\tb\tc"
      // read as Split<2> is refused rather than cut to two fields.
      if (count == Fields) {
        count = 0;
        return;
      }
      field[count++] = line.substr(from, tab - from);
      if (tab == std::string_view::npos) return;
      from = tab + 1;
    }
  }
};

// On false, `value` may already hold the number that was out of range; callers refuse the line
// then.
bool in_range(std::string_view text, int least, int most, int& value) {
  return whole_number(text, value) && value >= least && value <= most;
}

// Reads the lines after the format line, one at a time. A fault is kept, not raised, so that
// the end line is checked first: a damaged file is called damaged, whatever its lines say.
class Interpreter {
 public:
  explicit Interpreter(FoldFile& file) : file_(file) {}

  // "" when the line is as it should be, else what is wrong with it.
  std::string line(std::string_view text) {
    const auto fields = identity_fields();
    // Identity lines are known by position, not looked up by key, so one missing or out of place
    // is a fault at once.
    if (next_field_ < fields.size()) return identity(fields[next_field_++], text);
    if (!have_part_) return part(text);
    const std::string_view key = text.substr(0, text.find('\t'));
    // Taken before the switch because folds and repeats share these lines; tuning_line itself
    // refuses them for other parts.
    if (key == "tuning") return tuning_line(text);
    switch (file_.part.kind) {
      case CvPart::Kind::fold:
        return file_.part.index == 0 ? whole_line(text) : fold_line(text);
      case CvPart::Kind::repeat:
        return scores_line(text, false);
      case CvPart::Kind::permutation:
        return scores_line(text, true);
    }
    return malformed(text);
  }

  // What the whole file must hold, told once every line is in.
  std::string complete() const {
    if (!have_part_) return "the file ends before its part line (fold, repeat or permutation)";
    const RunIdentity& run = file_.run;
    const std::size_t candidates = run.thresholds.size();
    switch (file_.part.kind) {
      case CvPart::Kind::fold:
        if (file_.part.index == 0) {
          if (!have_scores_) return "the all_samples line is missing";
          if (static_cast<int>(file_.whole.size()) != run.samples)
            return "the file holds the votes of " + std::to_string(file_.whole.size()) +
                   " samples, the run has " + std::to_string(run.samples);
          return "";
        }
        if (file_.samples.empty()) return "the fold holds no sample";
        // Leaders and top genes come one per cluster, so the two lists must be equally long.
        if (file_.top.size() != file_.leaders.size())
          return "the fold lists " + std::to_string(file_.top.size()) + " top genes for " +
                 std::to_string(file_.leaders.size()) + " clusters";
        return tunings_complete(candidates);
      case CvPart::Kind::repeat:
        if (!have_scores_) return "the scores line is missing";
        // One line for each candidate in each fold: 3 thresholds and 5 folds make 15. Without
        // thresholds none are expected.
        return tunings_complete(candidates * static_cast<std::size_t>(run.folds));
      case CvPart::Kind::permutation:
        return have_scores_ ? "" : "the scores line is missing";
    }
    return "";
  }

 private:
  std::string identity(const IdentityField& field, std::string_view text) {
    const Split<2> split(text);
    if (split.count != 2 || split.field[0] != field.key)
      return std::string("expected the ") + field.key + " line";
    // The value goes into the run first, because the range check that follows looks at the run,
    // not at the text.
    if (!field.read(split.field[1], file_.run))
      return std::string("malformed ") + field.key + " line";
    return field.out_of_range(file_.run);
  }

  std::string part(std::string_view text) {
    const RunIdentity& run = file_.run;
    const Split<2> split(text);
    if (split.count != 2) return "expected the part line (fold, repeat or permutation)";
    struct Range {
      CvPart::Kind kind;
      int least, most;
    };
    // The first split is held by the fold files, so a run of 3 repeats has repeat files 1 and 2
    // only. With 1 repeat or 0 permutations the range is empty (1 to 0) and no index is accepted.
    for (const Range& range :
         {Range{CvPart::Kind::fold, 0, run.folds}, Range{CvPart::Kind::repeat, 1, run.repeats - 1},
          Range{CvPart::Kind::permutation, 1, run.permutations}}) {
      if (split.field[0] != part_key(range.kind)) continue;
      file_.part.kind = range.kind;
      if (!in_range(split.field[1], range.least, range.most, file_.part.index))
        return std::string("the ") + part_key(range.kind) + " is not one of " +
               std::to_string(range.least) + " to " + std::to_string(range.most);
      have_part_ = true;
      return "";
    }
    return "expected the part line (fold, repeat or permutation)";
  }

  std::string whole_line(std::string_view text) {
    const int samples = file_.run.samples;
    // The first body line must be the all_samples line; have_scores_ then turns every later line
    // into a vote line.
    if (!have_scores_) {
      const Split<3> split(text);
      if (split.count != 3 || split.field[0] != "all_samples") return malformed(text);
      if (!in_range(split.field[1], 0, samples, file_.relevant_all_samples) ||
          !in_range(split.field[2], 0, samples, file_.mean_all_samples))
        return "the correct counts are not whole numbers from 0 to " + std::to_string(samples);
      have_scores_ = true;
      return "";
    }
    const Split<4> split(text);
    WholeLine whole;
    if (split.count != 4 || split.field[0] != "whole" ||
        !whole_number(split.field[1], whole.sample) ||
        !whole_number(split.field[2], whole.relevant) || !whole_number(split.field[3], whole.mean))
      return malformed(text);
    // The number must be one more than the votes held, which rules out gaps, repeats and disorder
    // in one test. When all samples are in, the next number exceeds the run's and the message adds
    // how many there are.
    if (whole.sample != static_cast<int>(file_.whole.size()) + 1 || whole.sample > samples)
      return "expected the votes of sample " + std::to_string(file_.whole.size() + 1) +
             (file_.whole.size() == static_cast<std::size_t>(samples)
                  ? ", of which there are " + std::to_string(samples)
                  : "");
    file_.whole.push_back(whole);
    return "";
  }

  std::string fold_line(std::string_view text) {
    const RunIdentity& run = file_.run;
    // Eight fields is the longest line of a fold, a sample line with tuned predictions; the gene
    // lines have two.
    const Split<8> split(text);
    if (split.field[0] == "sample") return sample_line(split, text);
    std::vector<int>* genes = nullptr;
    // Members may be as many as the genes, while leaders and top genes are limited by the cluster
    // maximum set below.
    std::size_t most = static_cast<std::size_t>(run.genes);
    if (split.count == 2) {
      if (split.field[0] == "leader") genes = &file_.leaders, most = geneclust::max_clusters;
      if (split.field[0] == "member") genes = &file_.members;
      if (split.field[0] == "top") genes = &file_.top, most = geneclust::max_clusters;
    }
    int gene = 0;
    if (!genes || !whole_number(split.field[1], gene)) return malformed(text);
    if (gene < 1 || gene > run.genes)
      return "gene " + std::to_string(gene) + " is not one of 1 to " + std::to_string(run.genes);
    // Tested before adding, so a list never grows past its limit, however many lines the file has.
    if (genes->size() == most)
      return "more than " + std::to_string(most) + " " + std::string(split.field[0]) + " lines";
    genes->push_back(gene);
    return "";
  }

  std::string sample_line(const Split<8>& split, std::string_view text) {
    const int samples = file_.run.samples;
    const bool tuned = !file_.run.thresholds.empty();
    SampleLine s;
    // The tuned fields are read only with thresholds; without them an 8-field line is malformed,
    // as is a 6-field line with them.
    if (split.count != (tuned ? 8u : 6u) || !whole_number(split.field[1], s.sample) ||
        !whole_number(split.field[2], s.label) || !whole_number(split.field[3], s.full) ||
        !whole_number(split.field[4], s.relevant) || !whole_number(split.field[5], s.mean) ||
        (tuned && (!whole_number(split.field[6], s.relevant_tuned) ||
                   !whole_number(split.field[7], s.mean_tuned))))
      return malformed(text);
    if (s.sample < 1 || s.sample > samples)
      return "sample " + std::to_string(s.sample) + " is not one of 1 to " +
             std::to_string(samples);
    if (static_cast<int>(file_.samples.size()) == samples)
      return "more sample lines than the run's " + std::to_string(samples) + " samples";
    file_.samples.push_back(s);
    return "";
  }

  // The next candidate's line: folds in order, candidates in order within each.
  std::string tuning_line(std::string_view text) {
    const RunIdentity& run = file_.run;
    const std::size_t candidates = run.thresholds.size();
    const bool in_fold = file_.part.kind == CvPart::Kind::fold && file_.part.index > 0;
    // Also keeps the division and remainder by `candidates` below from meeting zero.
    if (candidates == 0 || !(in_fold || file_.part.kind == CvPart::Kind::repeat))
      return malformed(text);
    const Split<6> split(text);
    TuningLine t;
    if (split.count != 6 || !whole_number(split.field[1], t.fold) ||
        common::read_finite_real(split.field[2], t.threshold) != common::NumberProblem::none ||
        !whole_number(split.field[3], t.relevant) || !whole_number(split.field[4], t.mean) ||
        !whole_number(split.field[5], t.samples))
      return malformed(text);
    const std::size_t next = file_.tunings.size();
    // The position alone tells which line is due. In a repeat with 3 candidates and 4 lines held,
    // the next is fold 4 / 3 + 1 = 2 and candidate 4 % 3 = 1, the second threshold. A fold file
    // has a single fold, its own.
    const int fold = in_fold ? file_.part.index : static_cast<int>(next / candidates) + 1;
    if (in_fold ? next == candidates : fold > run.folds)
      return "more tuning lines than the run's candidate thresholds";
    const double threshold = run.thresholds[next % candidates];
    // Exact comparison of doubles is meant: the threshold must be the very value in the run's
    // identity.
    if (t.fold != fold || t.threshold != threshold)
      return "expected the tuning line of fold " + std::to_string(fold) + " and threshold " +
             exact_text(threshold);
    // Both counts are out of t.samples, so that is bounded first and then serves as their upper
    // limit.
    if (t.samples < 1 || t.samples > run.samples || t.relevant < 0 || t.relevant > t.samples ||
        t.mean < 0 || t.mean > t.samples)
      return "the counts are not whole numbers from 0 to the fold's training samples";
    file_.tunings.push_back(t);
    return "";
  }

  std::string tunings_complete(std::size_t expected) const {
    return file_.tunings.size() == expected
               ? ""
               : "the file holds " + std::to_string(file_.tunings.size()) +
                     " tuning lines, the run " + std::to_string(expected);
  }

  // A repeat's inside counts, a permutation's all five; the tuned two with thresholds.
  std::string scores_line(std::string_view text, bool all_samples) {
    const int samples = file_.run.samples;
    const bool tuned = !file_.run.thresholds.empty();
    // The 4 is the key and three counts; a permutation with thresholds has 4 + 2 + 2 = 8 fields,
    // which just fills the Split.
    const std::size_t expected = 4 + (all_samples ? 2 : 0) + (tuned ? 2 : 0);
    const Split<8> split(text);
    // have_scores_ refuses a second scores line, which would overwrite the first.
    if (split.count != expected || split.field[0] != "scores" || have_scores_)
      return malformed(text);
    Scores& s = file_.scores;
    // Pointers in the order scores_line in fold_file.cpp writes the values; count i stands in
    // field i + 1, after the key.
    std::vector<int*> counts = {&s.full, &s.relevant_inside, &s.mean_inside};
    if (all_samples) counts.insert(counts.end(), {&s.relevant_all_samples, &s.mean_all_samples});
    if (tuned) counts.insert(counts.end(), {&s.relevant_tuned, &s.mean_tuned});
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (!in_range(split.field[i + 1], 0, samples, *counts[i]))
        return "the correct counts are not whole numbers from 0 to " + std::to_string(samples);
    have_scores_ = true;
    return "";
  }

  // Can quote the whole line, since the line reader passes none longer than max_fold_line_bytes.
  static std::string malformed(std::string_view text) {
    return "malformed line '" + std::string(text) + "'";
  }

  FoldFile& file_;
  std::size_t next_field_ = 0;
  bool have_part_ = false;
  bool have_scores_ = false;  // the all_samples or scores line
};

}  // namespace

// Returns "" when the file is good. Otherwise `file` may be partly filled and should not be used.
std::string try_read_fold_file(common::ByteSource& source, const std::string& shown,
                               FoldFile& file) {
  // Cleared first, because the checks count what the lists already hold and leftovers would shift
  // them.
  file = FoldFile{};
  file.shown = shown;
  FoldLineReader lines(source, shown);
  std::string_view text;
  // False without a fault means that the very first line was an end line.
  if (!lines.next(text))
    return lines.fault().empty() ? shown + ":1: not a fold file" : lines.fault();
  if (text != fold_format_line) {
    lines.refuse(text.starts_with("geneclust-cv fold file ")
                     ? "a fold file of another version of geneclust-cv: run its job again"
                     : "not a fold file of geneclust-cv (expected '" +
                           std::string(fold_format_line) + "')");
    return lines.fault();
  }
  Interpreter interpreter(file);
  std::string fault;  // the first, with its line number; told only once the file proves whole
  while (lines.next(text)) {
    // Reading goes on after a fault, because next() also counts and hashes: stopping early would
    // make an intact file fail its end line.
    if (!fault.empty()) continue;
    const std::string wrong = interpreter.line(text);
    if (!wrong.empty()) fault = shown + ":" + std::to_string(lines.line_number()) + ": " + wrong;
  }
  // Comes before `fault` is returned, so a changed byte is reported as damage and not as the odd
  // line it caused.
  if (!lines.end_matches()) return lines.fault();
  if (fault.empty()) {
    const std::string wrong = interpreter.complete();
    // end_matches() has counted the end line, so the message points there, where the absent lines
    // should have come before.
    if (!wrong.empty()) fault = shown + ":" + std::to_string(lines.line_number()) + ": " + wrong;
  }
  return fault;
}

// The throwing form, for callers that need a usable file or none; the message already carries the
// file's name and line.
FoldFile read_fold_file(common::ByteSource& source, const std::string& shown) {
  FoldFile file;
  const std::string fault = try_read_fold_file(source, shown, file);
  if (!fault.empty()) common::fail(common::Fault::input_file, fault);
  return file;
}

}  // namespace crossval
