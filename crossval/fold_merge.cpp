/*
 * Reads the fold files of a folder and rebuilds the run they came from, refusing the set at the
 * first contradiction. The files are first moved into a map keyed by part, which settles that they
 * share one identity and that no part is missing. Later steps fill one MergedRun in a fixed order:
 * labels and folds by sample, then classes and predictions, then scores, then the repeats and
 * permutations. Each step relies on what the earlier ones checked, so they cannot be reordered
 * freely.
 */
#include "crossval/fold_merge.hpp"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "common/base/failure.hpp"
#include "crossval/fold_identity.hpp"
#include "crossval/folds.hpp"
#include "results/text_input.hpp"

namespace crossval {

namespace {

// Being noreturn, a call ends the merge, so the code after a check may count on the check having
// passed.
[[noreturn]] void refuse(const std::string& what) {
  common::fail(common::Fault::input_file, what);
}

// Entries whose names are not those of part files are skipped, so other files may lie in the
// folder.
std::vector<std::string> fold_file_names(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) refuse(folder + ": cannot be read as a folder");
  std::vector<std::string> names;
  // The name is copied at once, since the next readdir or the closedir may invalidate the entry.
  while (const dirent* entry = ::readdir(listing))
    if (is_part_file_name(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  // readdir gives no fixed order; sorting makes the reading order, and so the first error
  // reported, repeatable. The order is textual, with "cv_fold-10.tsv" before "cv_fold-2.tsv",
  // which does no harm because complete_set keys the files by number.
  std::sort(names.begin(), names.end());
  return names;
}

// Exact equality of the doubles is right here, because the files carry them as text that reads
// back to the same value.
bool same_run(const RunIdentity& a, const RunIdentity& b) {
  return a.sha256 == b.sha256 && a.samples == b.samples && a.genes == b.genes &&
         a.classes == b.classes && a.folds == b.folds && a.seed == b.seed &&
         a.threshold == b.threshold && a.repeats == b.repeats && a.permutations == b.permutations &&
         a.thresholds == b.thresholds && a.inner_folds == b.inner_folds;
}

// Names a run briefly for messages: 12 of the digest's digits, and repeats, permutations and
// thresholds only where the run has them.
std::string describe(const RunIdentity& run) {
  std::string text = "table " + run.sha256.substr(0, 12) + "..., " + std::to_string(run.samples) +
                     " samples, " + std::to_string(run.folds) + " folds, seed " +
                     std::to_string(run.seed) + ", threshold " + exact_text(run.threshold);
  if (run.repeats > 1) text += ", " + std::to_string(run.repeats) + " repeats";
  if (run.permutations > 0) text += ", " + std::to_string(run.permutations) + " permutations";
  if (!run.thresholds.empty()) {
    text += ", thresholds";
    for (double t : run.thresholds) {
      text += ' ';
      text += exact_text(t);
    }
    text += " in " + std::to_string(run.inner_folds) + " inner folds";
  }
  return text;
}

using PartKey = std::pair<CvPart::Kind, int>;

// The files by part, each under its own name, all of one run, none missing.
std::map<PartKey, FoldFile> complete_set(std::vector<FoldFile> files, const std::string& folder) {
  if (files.empty()) refuse(folder + ": holds no fold file (cv_fold-I.tsv)");
  std::map<PartKey, FoldFile> by_part;
  for (FoldFile& file : files) {
    // The name is derived again from the part inside the file, so a renamed or wrongly copied file
    // is noticed before it is filed under its key.
    const std::string belongs = part_file_name(file.part);
    if (belongs != file.name)
      refuse(file.shown + ": holds " + part_key(file.part.kind) + " " +
             std::to_string(file.part.index) + ", which belongs in " + belongs);
    const PartKey key{file.part.kind, file.part.index};
    // emplace may have moved the file away even when the key is taken, so the message uses
    // `belongs` and not the file's own fields.
    if (!by_part.emplace(key, std::move(file)).second)
      refuse(folder + ": " + belongs + " comes twice");
  }
  // Whichever part sorts first serves as the reference. Comparing each file with this one is
  // enough, since equality carries over between them.
  const FoldFile& first = by_part.begin()->second;
  for (const auto& [key, file] : by_part)
    if (!same_run(file.run, first.run))
      refuse(file.shown + ": comes from another run (" + describe(file.run) + ") than " +
             first.name + " (" + describe(first.run) + ")");
  // Every part lies in the run's ranges (the reader saw to it), so only some can be missing.
  const RunIdentity& run = first.run;
  // Fold 0 adds one to the folds, and the first of the repeats is the folds themselves. With 5
  // folds, 3 repeats and 100 permutations, 5 + 1 + 2 + 100 = 108 files are expected. The sum is
  // widened because the ints together could overflow.
  const long long expected = static_cast<long long>(run.folds) + 1 + (run.repeats - 1) +
                             static_cast<long long>(run.permutations);
  const long long absent = expected - static_cast<long long>(by_part.size());
  if (absent > 0) {
    // The three searches share `listed`, so they stop together after ten names; with 13 files
    // absent, the message names 10 and ends with "and 3 more".
    constexpr int named = 10;
    std::string missing;
    int listed = 0;
    const auto look = [&](CvPart::Kind kind, int from, int to) {
      for (int index = from; index <= to && listed < named; ++index)
        if (!by_part.count({kind, index})) {
          // Tests the count before raising it, so the first name gets no comma.
          if (listed++) missing += ", ";
          missing += part_file_name({kind, index});
        }
    };
    look(CvPart::Kind::fold, 0, run.folds);
    look(CvPart::Kind::repeat, 1, run.repeats - 1);
    look(CvPart::Kind::permutation, 1, run.permutations);
    if (absent > named) missing += " and " + std::to_string(absent - named) + " more";
    refuse(folder + ": the set of fold files is incomplete: " + missing + " missing");
  }
  return by_part;
}

// Relies on complete_set having found every part; for an index outside the run's ranges, at()
// would throw.
const FoldFile& file_of(const std::map<PartKey, FoldFile>& files, CvPart::Kind kind, int index) {
  return files.at({kind, index});
}

// The samples' labels and folds, and the labels predicted for them, each sample exactly once.
void gather_samples(const std::map<PartKey, FoldFile>& files, const std::string& folder,
                    MergedRun& merged, std::vector<SampleLine>& lines) {
  const RunIdentity& run = merged.run;
  long long held = 0;
  for (int fold = 1; fold <= run.folds; ++fold)
    held += static_cast<long long>(file_of(files, CvPart::Kind::fold, fold).samples.size());
  // Counted before anything is sized by the declared sample count.
  if (held != run.samples)
    refuse(folder + ": the fold files hold " + std::to_string(held) + " samples, the run has " +
           std::to_string(run.samples));
  const auto n = static_cast<std::size_t>(run.samples);
  lines.assign(n, SampleLine{});
  merged.labels.assign(n, 0);
  // -1 marks a sample no fold has claimed yet. As there are exactly as many lines as samples and a
  // second claim is refused below, no -1 can be left after the loop.
  merged.result.fold_of_sample.assign(n, -1);
  merged.result.folds.assign(static_cast<std::size_t>(run.folds), FoldOutcome{});
  const FoldFile& whole = file_of(files, CvPart::Kind::fold, 0);
  merged.result.scores.relevant_all_samples = whole.relevant_all_samples;
  merged.result.scores.mean_all_samples = whole.mean_all_samples;
  for (int fold = 1; fold <= run.folds; ++fold) {
    const FoldFile& file = file_of(files, CvPart::Kind::fold, fold);
    FoldOutcome& outcome = merged.result.folds[static_cast<std::size_t>(fold - 1)];
    for (const SampleLine& line : file.samples) {
      // Files number samples from 1 and the vectors from 0. The reader has held the number to 1 to
      // samples, and complete_set has made that count the same for all files, so the index is in
      // bounds.
      const auto s = static_cast<std::size_t>(line.sample - 1);
      if (merged.result.fold_of_sample[s] >= 0)
        refuse(file.shown + ": sample " + std::to_string(line.sample) +
               " is held out by two folds");
      merged.result.fold_of_sample[s] = fold - 1;
      merged.labels[s] = line.label;
      lines[s] = line;
      outcome.held.push_back(static_cast<int>(s));
    }
    outcome.leaders = file.leaders;
    outcome.members = file.members;
    outcome.top = file.top;
  }
}

// A fold's inner counts as the run holds them; each line's training samples must be those of
// the fold of `fold_sizes`.
FoldTuning tuning_of(const FoldFile& file, std::size_t first, const RunIdentity& run,
                     int fold_size) {
  FoldTuning tuning;
  // The training samples are those not held out: 10 samples with a fold of 4 leave 6.
  tuning.samples = run.samples - fold_size;
  for (std::size_t i = first; i < first + run.thresholds.size(); ++i) {
    const TuningLine& line = file.tunings[i];
    if (line.samples != tuning.samples)
      refuse(file.shown + ": fold " + std::to_string(line.fold) + " has " +
             std::to_string(tuning.samples) + " training samples, not " +
             std::to_string(line.samples));
    tuning.trials.push_back({line.threshold, line.relevant, line.mean});
  }
  // The chosen thresholds are worked out again from the counts, once for the relevant genes and
  // once for the mean genes, so the trials must be complete by now.
  tuning.relevant_threshold = chosen_threshold(tuning.trials, true);
  tuning.mean_threshold = chosen_threshold(tuning.trials, false);
  return tuning;
}

// The labels take the declared classes, the folds are those the seed deals, and every
// prediction is one of the labels; the predictions become positions among the classes.
void check_and_place_predictions(const std::map<PartKey, FoldFile>& files,
                                 const std::string& folder, MergedRun& merged,
                                 const std::vector<SampleLine>& lines) {
  const RunIdentity& run = merged.run;
  merged.classes = common::collect_class_symbols(std::span<const int>(merged.labels));
  if (merged.classes.count() != run.classes)
    refuse(folder + ": the samples' labels take " + std::to_string(merged.classes.count()) +
           " values, the run declares " + std::to_string(run.classes) + " classes");
  // Deals the folds again from the classes just collected and compares them sample by sample. This
  // finds samples swapped between folds, which the counts and the check for doubles would let
  // through.
  if (assign_folds(merged.classes.sample_class, run.folds, run.seed) !=
      merged.result.fold_of_sample)
    refuse(folder + ": the samples' folds are not those that " + std::to_string(run.folds) +
           " folds and seed " + std::to_string(run.seed) + " deal");
  std::map<int, int> class_of;
  for (int c = 0; c < merged.classes.count(); ++c)
    class_of[merged.classes.class_symbols[static_cast<std::size_t>(c)]] = c;
  // Turns a label into its position in class_symbols: if these are 3, 7, 9, label 7 becomes 1 and
  // label 8 is refused.
  const auto class_index = [&](int label) {
    const auto it = class_of.find(label);
    if (it == class_of.end())
      refuse(folder + ": a predicted label " + std::to_string(label) + " is no sample's label");
    return it->second;
  };
  const bool tuned = !run.thresholds.empty();
  for (int fold = 1; fold <= run.folds; ++fold) {
    FoldOutcome& outcome = merged.result.folds[static_cast<std::size_t>(fold - 1)];
    // Must come before the predictions are added: full, relevant and mean run parallel to `held`,
    // so sorting it later would pair predictions with the wrong samples.
    std::sort(outcome.held.begin(), outcome.held.end());
    for (int s : outcome.held) {
      const SampleLine& line = lines[static_cast<std::size_t>(s)];
      outcome.full.push_back(class_index(line.full));
      outcome.relevant.push_back(class_index(line.relevant));
      outcome.mean.push_back(class_index(line.mean));
      // Without candidate thresholds these two fields carry no prediction, and looking up their
      // default 0 could refuse a sound set.
      if (tuned) {
        outcome.relevant_tuned.push_back(class_index(line.relevant_tuned));
        outcome.mean_tuned.push_back(class_index(line.mean_tuned));
      }
    }
    // A fold's file carries tuning lines for its own fold only, hence the offset 0.
    if (tuned)
      outcome.tuning = tuning_of(file_of(files, CvPart::Kind::fold, fold), 0, run,
                                 static_cast<int>(outcome.held.size()));
  }
  for (const WholeLine& line : file_of(files, CvPart::Kind::fold, 0).whole) {
    merged.result.whole_relevant.push_back(class_index(line.relevant));
    merged.result.whole_mean.push_back(class_index(line.mean));
  }
}

// The further splits' and the permutations' counts; a split's inner counts are checked
// against the folds its seed deals.
void place_rounds(const std::map<PartKey, FoldFile>& files, MergedRun& merged) {
  const RunIdentity& run = merged.run;
  CvResult& result = merged.result;
  // Repeat r is stored at r - 1, as the first split is already in `folds`. The range check on
  // repeats, at least 1, keeps this size from going negative.
  result.repeats.assign(static_cast<std::size_t>(run.repeats - 1), RoundResult{});
  for (int r = 1; r < run.repeats; ++r) {
    const FoldFile& file = file_of(files, CvPart::Kind::repeat, r);
    RoundResult& repeat = result.repeats[static_cast<std::size_t>(r - 1)];
    repeat.scores = file.scores;
    // Genes chosen on all samples do not depend on how the folds are dealt, so these counts are
    // taken from fold 0, where gather_samples found them.
    repeat.scores.relevant_all_samples = result.scores.relevant_all_samples;
    repeat.scores.mean_all_samples = result.scores.mean_all_samples;
    if (run.thresholds.empty()) continue;
    // Repeat r is dealt with the run's seed plus r: with seed 7, repeat 2 uses 9. The sum is
    // unsigned and wraps at the top. Only the sizes of the folds are used below, to check the
    // training counts.
    const std::vector<std::vector<int>> members =
        fold_members(assign_folds(merged.classes.sample_class, run.folds,
                                  run.seed + static_cast<std::uint64_t>(r)),
                     run.folds);
    for (int f = 0; f < run.folds; ++f)
      repeat.tunings.push_back(
          tuning_of(file, static_cast<std::size_t>(f) * run.thresholds.size(), run,
                    static_cast<int>(members[static_cast<std::size_t>(f)].size())));
  }
  result.permutations.assign(static_cast<std::size_t>(run.permutations), RoundResult{});
  // Permutations are numbered from 1 in the files and stored from 0.
  for (int p = 1; p <= run.permutations; ++p)
    result.permutations[static_cast<std::size_t>(p - 1)].scores =
        file_of(files, CvPart::Kind::permutation, p).scores;
}

}  // namespace

MergedRun merge_fold_set(std::vector<FoldFile> files, const std::string& folder) {
  const std::map<PartKey, FoldFile> by_part = complete_set(std::move(files), folder);
  MergedRun merged;
  // complete_set has shown all identities to be equal, so any file's would do.
  merged.run = by_part.begin()->second.run;
  std::vector<SampleLine> lines;
  gather_samples(by_part, folder, merged, lines);
  check_and_place_predictions(by_part, folder, merged, lines);
  // Needs the folds' predictions as class positions, so it follows check_and_place_predictions.
  score_folds(merged.result, merged.classes);
  place_rounds(by_part, merged);
  return merged;
}

MergedRun merge_fold_files(const std::string& folder) {
  std::vector<FoldFile> files;
  for (const std::string& name : fold_file_names(folder)) {
    const std::string path = folder + "/" + name;
    results::check_result_file(path);
    common::ByteSource source(path);
    files.push_back(read_fold_file(source, path));
    // The reader is given only the path, so the bare name is set here; complete_set compares it
    // with the name the part calls for.
    files.back().name = name;
  }
  return merge_fold_set(std::move(files), folder);
}

}  // namespace crossval
