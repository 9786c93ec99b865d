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

[[noreturn]] void refuse(const std::string& what) {
  common::fail(common::Fault::input_file, what);
}

std::vector<std::string> fold_file_names(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) refuse(folder + ": cannot be read as a folder");
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (is_fold_file_name(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

bool same_run(const RunIdentity& a, const RunIdentity& b) {
  return a.sha256 == b.sha256 && a.samples == b.samples && a.genes == b.genes &&
         a.classes == b.classes && a.folds == b.folds && a.seed == b.seed &&
         a.threshold == b.threshold;
}

std::string describe(const RunIdentity& run) {
  return "table " + run.sha256.substr(0, 12) + "..., " + std::to_string(run.samples) +
         " samples, " + std::to_string(run.folds) + " folds, seed " + std::to_string(run.seed) +
         ", threshold " + exact_text(run.threshold);
}

// The files by fold, each under its own name, all of one run, none missing.
std::map<int, FoldFile> complete_set(std::vector<FoldFile> files, const std::string& folder) {
  if (files.empty()) refuse(folder + ": holds no fold file (cv_fold-I.tsv)");
  std::map<int, FoldFile> by_fold;
  for (FoldFile& file : files) {
    if (fold_file_name(file.fold) != file.name)
      refuse(file.shown + ": holds fold " + std::to_string(file.fold) + ", which belongs in " +
             fold_file_name(file.fold));
    const int fold = file.fold;
    if (!by_fold.emplace(fold, std::move(file)).second)
      refuse(folder + ": fold " + std::to_string(fold) + " comes twice");
  }
  const FoldFile& first = by_fold.begin()->second;
  for (const auto& [fold, file] : by_fold)
    if (!same_run(file.run, first.run))
      refuse(file.shown + ": comes from another run (" + describe(file.run) + ") than " +
             first.name + " (" + describe(first.run) + ")");
  // Every fold lies in 0 to folds (the reader saw to it), so only some can be missing.
  const int expected = first.run.folds + 1;
  const int absent = expected - static_cast<int>(by_fold.size());
  if (absent > 0) {
    constexpr int named = 10;
    std::string missing;
    int listed = 0;
    for (int fold = 0; fold < expected && listed < named; ++fold)
      if (!by_fold.count(fold)) {
        missing += (listed++ ? ", " : "") + fold_file_name(fold);
      }
    if (absent > named) missing += " and " + std::to_string(absent - named) + " more";
    refuse(folder + ": the set of fold files is incomplete: " + missing + " missing");
  }
  return by_fold;
}

// The samples' labels and folds, and the labels predicted for them, each sample exactly once.
void gather_samples(const std::map<int, FoldFile>& files, const std::string& folder,
                    MergedRun& merged, std::vector<SampleLine>& lines) {
  const RunIdentity& run = merged.run;
  long long held = 0;
  for (const auto& [fold, file] : files) held += static_cast<long long>(file.samples.size());
  // Counted before anything is sized by the declared sample count.
  if (held != run.samples)
    refuse(folder + ": the fold files hold " + std::to_string(held) + " samples, the run has " +
           std::to_string(run.samples));
  const auto n = static_cast<std::size_t>(run.samples);
  lines.assign(n, SampleLine{});
  merged.labels.assign(n, 0);
  merged.result.fold_of_sample.assign(n, -1);
  merged.result.folds.assign(static_cast<std::size_t>(run.folds), FoldOutcome{});
  for (const auto& [fold, file] : files) {
    if (fold == 0) {
      merged.result.scores.relevant_all_samples = file.relevant_all_samples;
      merged.result.scores.mean_all_samples = file.mean_all_samples;
      continue;
    }
    FoldOutcome& outcome = merged.result.folds[static_cast<std::size_t>(fold - 1)];
    for (const SampleLine& line : file.samples) {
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

// The labels take the declared classes, the folds are those the seed deals, and every
// prediction is one of the labels; the predictions become positions among the classes.
void check_and_place_predictions(const std::string& folder, MergedRun& merged,
                                 const std::vector<SampleLine>& lines) {
  const RunIdentity& run = merged.run;
  merged.classes = common::collect_class_symbols(std::span<const int>(merged.labels));
  if (merged.classes.count() != run.classes)
    refuse(folder + ": the samples' labels take " + std::to_string(merged.classes.count()) +
           " values, the run declares " + std::to_string(run.classes) + " classes");
  if (assign_folds(merged.classes.sample_class, run.folds, run.seed) !=
      merged.result.fold_of_sample)
    refuse(folder + ": the samples' folds are not those that " + std::to_string(run.folds) +
           " folds and seed " + std::to_string(run.seed) + " deal");
  std::map<int, int> class_of;
  for (int c = 0; c < merged.classes.count(); ++c)
    class_of[merged.classes.class_symbols[static_cast<std::size_t>(c)]] = c;
  const auto class_index = [&](int label) {
    const auto it = class_of.find(label);
    if (it == class_of.end())
      refuse(folder + ": a predicted label " + std::to_string(label) + " is no sample's label");
    return it->second;
  };
  for (FoldOutcome& outcome : merged.result.folds) {
    std::sort(outcome.held.begin(), outcome.held.end());
    for (int s : outcome.held) {
      const SampleLine& line = lines[static_cast<std::size_t>(s)];
      outcome.full.push_back(class_index(line.full));
      outcome.relevant.push_back(class_index(line.relevant));
      outcome.mean.push_back(class_index(line.mean));
    }
  }
}

}  // namespace

MergedRun merge_fold_set(std::vector<FoldFile> files, const std::string& folder) {
  const std::map<int, FoldFile> by_fold = complete_set(std::move(files), folder);
  MergedRun merged;
  merged.run = by_fold.begin()->second.run;
  std::vector<SampleLine> lines;
  gather_samples(by_fold, folder, merged, lines);
  check_and_place_predictions(folder, merged, lines);
  score_folds(merged.result, merged.classes);
  return merged;
}

MergedRun merge_fold_files(const std::string& folder) {
  std::vector<FoldFile> files;
  for (const std::string& name : fold_file_names(folder)) {
    const std::string path = folder + "/" + name;
    results::check_result_file(path);
    common::ByteSource source(path);
    files.push_back(read_fold_file(source, path));
    files.back().name = name;
  }
  return merge_fold_set(std::move(files), folder);
}

}  // namespace crossval
