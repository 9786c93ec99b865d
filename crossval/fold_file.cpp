/*
 * Turns one part of a cross-validation result into text and stages it as a file. The part's kind
 * and index decide the file name and the body, while the run's identity lines and the part line
 * come first in each file. Zero-based positions in the result become one-based sample and fold
 * numbers, and class indices become class symbols. The reader in fold_file_reader.cpp expects the
 * same lines, fields and order, so a change of layout here needs one there.
 */
#include "crossval/fold_file.hpp"

#include "crossval/fold_file_lines.hpp"
#include "crossval/fold_identity.hpp"

namespace crossval {

namespace {

constexpr std::string_view name_suffix = ".tsv";

std::string name_prefix(CvPart::Kind kind) {
  return std::string("cv_") + part_key(kind) + "-";
}

void write_identity(common::TextWriter& out, const RunIdentity& run, const CvPart& part) {
  out.text(fold_format_line);
  out.text("\n");
  // The reader walks the same identity_fields() in step with the lines, so their order in that
  // list is their order in the file.
  for (const IdentityField& field : identity_fields()) {
    out.text(field.key);
    out.text("\t");
    out.text(field.text(run));
    out.text("\n");
  }
  // Comes after the identity, because the reader checks the index against the folds, repeats and
  // permutations read before it.
  out.text(std::string(part_key(part.kind)) + "\t" + std::to_string(part.index) + "\n");
}

// "KEY\tV1\tV2...\n".
void line(common::TextWriter& out, const char* key, std::initializer_list<int> values) {
  out.text(key);
  for (int value : values) {
    out.text("\t");
    out.integer(value);
  }
  out.text("\n");
}

void tuning_lines(common::TextWriter& out, int fold, const FoldTuning& tuning) {
  for (const ThresholdTrial& trial : tuning.trials) {
    // The reader compares this threshold with the run's candidate for exact equality, so the text
    // must read back as the same double.
    out.text("tuning\t" + std::to_string(fold) + "\t" + exact_text(trial.threshold));
    for (int value : {trial.relevant, trial.mean, tuning.samples}) {
      out.text("\t");
      out.integer(value);
    }
    out.text("\n");
  }
}

void fold_body(common::TextWriter& out, const RunIdentity& run, int fold, const CvResult& result,
               const common::ClassSymbols<int>& classes, const std::vector<int>& labels) {
  // Folds count from 1 here; fold 0 has no entry in result.folds and is written by whole_body.
  const FoldOutcome& outcome = result.folds[static_cast<std::size_t>(fold - 1)];
  const auto label = [&](int c) { return classes.class_symbols[static_cast<std::size_t>(c)]; };
  const bool tuned = !run.thresholds.empty();
  // The prediction vectors run parallel to `held`: position b in each belongs to sample held[b],
  // not to sample b.
  for (std::size_t b = 0; b < outcome.held.size(); ++b) {
    const int s = outcome.held[b];
    out.text("sample");
    for (int value : {s + 1, labels[static_cast<std::size_t>(s)], label(outcome.full[b]),
                      label(outcome.relevant[b]), label(outcome.mean[b])}) {
      out.text("\t");
      out.integer(value);
    }
    // Two more fields with candidate thresholds: a sample line has 6 fields without them and 8
    // with them, and the reader accepts no other count.
    if (tuned)
      for (int value : {label(outcome.relevant_tuned[b]), label(outcome.mean_tuned[b])}) {
        out.text("\t");
        out.integer(value);
      }
    out.text("\n");
  }
  for (int g : outcome.leaders) line(out, "leader", {g});
  for (int g : outcome.members) line(out, "member", {g});
  for (int g : outcome.top) line(out, "top", {g});
  if (tuned) tuning_lines(out, fold, outcome.tuning);
}

void whole_body(common::TextWriter& out, const CvResult& result,
                const common::ClassSymbols<int>& classes) {
  const auto label = [&](int c) { return classes.class_symbols[static_cast<std::size_t>(c)]; };
  // Must precede the votes: the reader takes no "whole" line until it has this one, and then wants
  // samples 1, 2, 3 and so on without a gap.
  line(out, "all_samples", {result.scores.relevant_all_samples, result.scores.mean_all_samples});
  for (std::size_t s = 0; s < result.whole_relevant.size(); ++s)
    line(out, "whole",
         {static_cast<int>(s) + 1, label(result.whole_relevant[s]), label(result.whole_mean[s])});
}

// The correct counts of the inside rows, and with `all_samples` of the two all-samples rows;
// the tuned rows' with thresholds.
void scores_line(common::TextWriter& out, const Scores& scores, bool all_samples, bool tuned) {
  // The order is the format, as the fields carry no names. A repeat without thresholds gives 3
  // counts, a permutation with thresholds 3 + 2 + 2 = 7, and the reader fills its Scores in this
  // same order.
  std::vector<int> values = {scores.full, scores.relevant_inside, scores.mean_inside};
  if (all_samples) {
    values.push_back(scores.relevant_all_samples);
    values.push_back(scores.mean_all_samples);
  }
  if (tuned) {
    values.push_back(scores.relevant_tuned);
    values.push_back(scores.mean_tuned);
  }
  out.text("scores");
  for (int value : values) {
    out.text("\t");
    out.integer(value);
  }
  out.text("\n");
}

}  // namespace

std::string part_file_name(const CvPart& part) {
  return name_prefix(part.kind) + std::to_string(part.index) + std::string(name_suffix);
}

std::string fold_file_name(int fold) {
  return part_file_name({CvPart::Kind::fold, fold});
}

// Looks at the two ends of the name only; what stands between prefix and suffix is not checked to
// be a number.
bool is_part_file_name(std::string_view name) {
  if (!name.ends_with(name_suffix)) return false;
  for (const CvPart::Kind kind :
       {CvPart::Kind::fold, CvPart::Kind::repeat, CvPart::Kind::permutation})
    if (name.starts_with(name_prefix(kind))) return true;
  return false;
}

// Copies what steers the computation and leaves out the checksum, sizes and class count, which
// describe the table.
CvSettings RunIdentity::settings() const {
  CvSettings settings;
  settings.threshold = threshold;
  settings.folds = folds;
  settings.seed = seed;
  settings.repeats = repeats;
  settings.permutations = permutations;
  settings.thresholds = thresholds;
  settings.inner_folds = inner_folds;
  return settings;
}

void write_part_file(common::ResultSet& set, const RunIdentity& run, const CvPart& part,
                     const CvResult& result, const common::ClassSymbols<int>& classes,
                     const std::vector<int>& labels) {
  // Gathered in memory first, since the end line needs the line count and checksum of the finished
  // body.
  auto out = common::TextWriter::in_memory();
  write_identity(out, run, part);
  const bool tuned = !run.thresholds.empty();
  switch (part.kind) {
    case CvPart::Kind::fold:
      if (part.index == 0)
        whole_body(out, result, classes);
      else
        fold_body(out, run, part.index, result, classes, labels);
      break;
    case CvPart::Kind::repeat: {
      // Repeats and permutations are numbered from 1, so index 1 is element 0; an index of 0 would
      // fall before the vector.
      const RoundResult& repeat = result.repeats[static_cast<std::size_t>(part.index - 1)];
      scores_line(out, repeat.scores, false, tuned);
      if (tuned)
        for (std::size_t f = 0; f < repeat.tunings.size(); ++f)
          tuning_lines(out, static_cast<int>(f) + 1, repeat.tunings[f]);
      break;
    }
    case CvPart::Kind::permutation:
      scores_line(out, result.permutations[static_cast<std::size_t>(part.index - 1)].scores, true,
                  tuned);
      break;
  }
  auto file = set.create(part_file_name(part));
  write_with_end_line(file, out.take_text());
  file.close();
}

}  // namespace crossval
