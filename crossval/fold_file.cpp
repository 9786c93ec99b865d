#include "crossval/fold_file.hpp"

#include <dirent.h>

#include <charconv>
#include <map>
#include <sstream>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"
#include "crossval/folds.hpp"

namespace crossval {

namespace {

constexpr const char* format_line = "geneclust-cv fold file 1";
constexpr std::string_view name_prefix = "cv_fold-";
constexpr std::string_view name_suffix = ".tsv";

std::string exact_text(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

void write_identity(common::TextWriter& out, const RunIdentity& run, int fold) {
  out.text(format_line);
  out.text("\nsha256\t" + run.sha256);
  out.text("\nsamples\t" + std::to_string(run.samples));
  out.text("\ngenes\t" + std::to_string(run.genes));
  out.text("\nclasses\t" + std::to_string(run.classes));
  out.text("\nfolds\t" + std::to_string(run.folds));
  out.text("\nseed\t" + std::to_string(run.seed));
  out.text("\nthreshold\t" + exact_text(run.threshold));
  out.text("\nfold\t" + std::to_string(fold) + "\n");
}

}  // namespace

std::string fold_file_name(int fold) {
  return std::string(name_prefix) + std::to_string(fold) + std::string(name_suffix);
}

void write_fold_file(common::ResultSet& set, const RunIdentity& run, int fold,
                     const FoldOutcome& outcome, const common::ClassSymbols<int>& classes,
                     const std::vector<int>& labels) {
  auto out = set.create(fold_file_name(fold));
  write_identity(out, run, fold);
  const auto symbol = [&](int c) {
    return std::to_string(classes.class_symbols[static_cast<std::size_t>(c)]);
  };
  for (std::size_t b = 0; b < outcome.held.size(); ++b) {
    const int s = outcome.held[b];
    out.text("sample\t" + std::to_string(s + 1) + "\t" +
             std::to_string(labels[static_cast<std::size_t>(s)]) + "\t" + symbol(outcome.full[b]) +
             "\t" + symbol(outcome.relevant[b]) + "\t" + symbol(outcome.mean[b]) + "\n");
  }
  for (int g : outcome.leaders) out.text("leader\t" + std::to_string(g) + "\n");
  for (int g : outcome.members) out.text("member\t" + std::to_string(g) + "\n");
  for (int g : outcome.top) out.text("top\t" + std::to_string(g) + "\n");
  out.close();
}

void write_whole_file(common::ResultSet& set, const RunIdentity& run, const Scores& scores) {
  auto out = set.create(fold_file_name(0));
  write_identity(out, run, 0);
  out.text("all_samples\t" + std::to_string(scores.relevant_all_samples) + "\t" +
           std::to_string(scores.mean_all_samples) + "\n");
  out.close();
}

namespace {

// A fold file as read: its identity, its fold, and its lines after the identity.
struct FoldFile {
  std::string name;
  RunIdentity run;
  int fold = -1;
  std::vector<std::vector<std::string>> rows;  // tab-separated fields
};

std::string read_all(const std::string& path) {
  common::ByteSource source(path);
  std::string text;
  char buffer[1 << 16];
  for (std::size_t got; (got = source.read(buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

template <class Integer>
bool whole_number(std::string_view text, Integer& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

FoldFile read_fold_file(const std::string& folder, const std::string& name) {
  FoldFile file;
  file.name = name;
  const std::string path = folder + "/" + name;
  std::istringstream in(read_all(path));
  int line_number = 0;
  const auto refuse = [&](const std::string& what) {
    common::fail(common::Fault::input_file, path + ":" + std::to_string(line_number) + ": " + what);
  };
  std::string line;
  std::getline(in, line);
  ++line_number;
  if (line != format_line)
    refuse("not a fold file of geneclust-cv (expected '" + std::string(format_line) + "')");
  const char* keys[] = {"sha256", "samples", "genes",     "classes",
                        "folds",  "seed",    "threshold", "fold"};
  for (const char* key : keys) {
    ++line_number;
    if (!std::getline(in, line)) refuse(std::string("the file ends before its ") + key + " line");
    const std::size_t tab = line.find('\t');
    const std::string_view field =
        tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
    if (line.substr(0, tab) != key) refuse(std::string("expected the ") + key + " line");
    bool ok = true;
    const std::string k = key;
    if (k == "sha256") {
      file.run.sha256 = std::string(field);
      ok = file.run.sha256.size() == 64;
    } else if (k == "samples") {
      ok = whole_number(field, file.run.samples);
    } else if (k == "genes") {
      ok = whole_number(field, file.run.genes);
    } else if (k == "classes") {
      ok = whole_number(field, file.run.classes);
    } else if (k == "folds") {
      ok = whole_number(field, file.run.folds);
    } else if (k == "seed") {
      ok = whole_number(field, file.run.seed);
    } else if (k == "threshold") {
      const auto [end, error] =
          std::from_chars(field.data(), field.data() + field.size(), file.run.threshold);
      ok = !field.empty() && error == std::errc{} && end == field.data() + field.size();
    } else {
      ok = whole_number(field, file.fold);
    }
    if (!ok) refuse(std::string("malformed ") + key + " line");
  }
  while (std::getline(in, line)) {
    ++line_number;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    file.rows.push_back(fields);
  }
  return file;
}

std::vector<std::string> fold_file_names(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) common::fail(common::Fault::input_file, folder + ": cannot be read as a folder");
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(name_prefix) && name.ends_with(name_suffix)) names.emplace_back(name);
  }
  ::closedir(listing);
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

}  // namespace

MergedRun merge_fold_files(const std::string& folder) {
  std::map<int, FoldFile> files;
  for (const std::string& name : fold_file_names(folder)) {
    FoldFile file = read_fold_file(folder, name);
    if (fold_file_name(file.fold) != name)
      common::fail(common::Fault::input_file,
                   folder + "/" + name + ": holds fold " + std::to_string(file.fold) +
                       ", which belongs in " + fold_file_name(file.fold));
    files.emplace(file.fold, std::move(file));
  }
  if (files.empty())
    common::fail(common::Fault::input_file, folder + ": holds no fold file (cv_fold-I.tsv)");
  MergedRun merged;
  merged.run = files.begin()->second.run;
  const RunIdentity& run = merged.run;
  for (const auto& [fold, file] : files)
    if (!same_run(file.run, run))
      common::fail(common::Fault::input_file,
                   folder + "/" + file.name + ": comes from another run (" + describe(file.run) +
                       ") than " + files.begin()->second.name + " (" + describe(run) + ")");
  std::string missing;
  for (int fold = 0; fold <= run.folds; ++fold)
    if (!files.count(fold)) missing += (missing.empty() ? "" : ", ") + fold_file_name(fold);
  if (!missing.empty())
    common::fail(common::Fault::input_file,
                 folder + ": the set of fold files is incomplete: " + missing + " missing");
  if (files.rbegin()->first > run.folds)
    common::fail(common::Fault::input_file, folder + "/" + files.rbegin()->second.name +
                                                ": a fold beyond the run's " +
                                                std::to_string(run.folds) + " folds");

  // The samples, each exactly once, with their labels and folds.
  const auto n = static_cast<std::size_t>(run.samples);
  std::vector<int> seen(n, 0);
  merged.labels.assign(n, 0);
  merged.result.fold_of_sample.assign(n, -1);
  struct Predicted {
    int full, relevant, mean;
  };
  std::vector<Predicted> predicted(n);
  merged.result.folds.resize(static_cast<std::size_t>(run.folds));
  for (auto& [fold, file] : files) {
    const std::string where = folder + "/" + file.name + ": ";
    const auto bad = [&](const std::vector<std::string>& row) {
      std::string text;
      for (const std::string& f : row) text += (text.empty() ? "" : "\t") + f;
      common::fail(common::Fault::input_file, where + "malformed line '" + text + "'");
    };
    for (const auto& row : file.rows) {
      if (row.empty()) bad(row);
      if (fold == 0) {
        if (row.size() != 3 || row[0] != "all_samples" ||
            !whole_number(std::string_view(row[1]), merged.result.scores.relevant_all_samples) ||
            !whole_number(std::string_view(row[2]), merged.result.scores.mean_all_samples))
          bad(row);
        continue;
      }
      FoldOutcome& outcome = merged.result.folds[static_cast<std::size_t>(fold - 1)];
      int value = 0;
      if (row[0] == "sample" && row.size() == 6) {
        int values[5];
        for (int i = 0; i < 5; ++i)
          if (!whole_number(std::string_view(row[static_cast<std::size_t>(i) + 1]), values[i]))
            bad(row);
        if (values[0] < 1 || values[0] > run.samples) bad(row);
        const auto s = static_cast<std::size_t>(values[0] - 1);
        if (seen[s]++)
          common::fail(common::Fault::input_file,
                       where + "sample " + row[1] + " is held out by two folds");
        merged.labels[s] = values[1];
        merged.result.fold_of_sample[s] = fold - 1;
        predicted[s] = {values[2], values[3], values[4]};
        outcome.held.push_back(static_cast<int>(s));
      } else if (row.size() == 2 && whole_number(std::string_view(row[1]), value) && value >= 1 &&
                 value <= run.genes &&
                 (row[0] == "leader" || row[0] == "member" || row[0] == "top")) {
        (row[0] == "leader"   ? outcome.leaders
         : row[0] == "member" ? outcome.members
                              : outcome.top)
            .push_back(value);
      } else {
        bad(row);
      }
    }
  }
  for (std::size_t s = 0; s < n; ++s)
    if (!seen[s])
      common::fail(common::Fault::input_file,
                   folder + ": sample " + std::to_string(s + 1) + " is held out by no fold");

  merged.classes = common::collect_class_symbols(std::span<const int>(merged.labels));
  if (merged.classes.count() != run.classes)
    common::fail(common::Fault::input_file,
                 folder + ": the samples' labels take " + std::to_string(merged.classes.count()) +
                     " values, the run declares " + std::to_string(run.classes) + " classes");
  if (assign_folds(merged.classes.sample_class, run.folds, run.seed) !=
      merged.result.fold_of_sample)
    common::fail(common::Fault::input_file, folder + ": the samples' folds are not those that " +
                                                std::to_string(run.folds) + " folds and seed " +
                                                std::to_string(run.seed) + " deal");
  std::map<int, int> class_of;
  for (int c = 0; c < merged.classes.count(); ++c)
    class_of[merged.classes.class_symbols[static_cast<std::size_t>(c)]] = c;
  const auto class_index = [&](int label) {
    const auto it = class_of.find(label);
    if (it == class_of.end())
      common::fail(common::Fault::input_file, folder + ": a predicted label " +
                                                  std::to_string(label) + " is no sample's label");
    return it->second;
  };
  for (FoldOutcome& outcome : merged.result.folds) {
    std::sort(outcome.held.begin(), outcome.held.end());
    for (int s : outcome.held) {
      const Predicted& p = predicted[static_cast<std::size_t>(s)];
      outcome.full.push_back(class_index(p.full));
      outcome.relevant.push_back(class_index(p.relevant));
      outcome.mean.push_back(class_index(p.mean));
    }
  }
  score_folds(merged.result, merged.classes);
  return merged;
}

}  // namespace crossval
