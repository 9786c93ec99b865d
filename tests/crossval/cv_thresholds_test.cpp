// The threshold chosen inside the folds, against the plain way of doing it with the program's
// own single runs: each outer fold's training samples written as a table of their own and
// cross-validated at every candidate threshold, the candidate with the most correct votes
// chosen (of equals the larger), and the held-out samples' votes taken from the single run on
// the whole table at the chosen threshold, whose folds are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/crossval/cv_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using cv_test::run_in;
using cv_test::tsv_rows;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

using Rows = std::vector<std::vector<std::string>>;

// The table of the samples of `table` (its text) for which `keep` holds, their lines as they
// are, so that every value reads the same.
std::string sub_table(const std::string& table, const std::vector<bool>& keep) {
  std::istringstream in(table);
  std::string header, line, body;
  std::getline(in, header);
  std::istringstream fields(header);
  int samples = 0, genes = 0;
  fields >> samples >> genes;
  std::vector<std::string> labels;
  int kept = 0;
  for (std::size_t s = 0; std::getline(in, line); ++s) {
    if (!keep[s]) continue;
    body += line + "\n";
    ++kept;
    std::istringstream tokens(line);
    std::string label;
    for (std::string token; tokens >> token;) label = token;  // the last
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  }
  return std::to_string(kept) + " " + std::to_string(genes) + " " + std::to_string(labels.size()) +
         "\n" + body;
}

void expect_plain_choice(const std::string& table, int folds, int inner_folds,
                         const std::vector<std::string>& thresholds) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), table);
  std::string list;
  for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it)
    list += (list.empty() ? "" : ",") + *it;  // given in any order
  const std::vector<std::string> split = {"-k", std::to_string(folds), "-s", "4"};
  std::vector<std::string> args = {"-f",
                                   "t.txt",
                                   "-o",
                                   "tuned",
                                   "--thresholds",
                                   list,
                                   "--inner-folds",
                                   std::to_string(inner_folds)};
  args.insert(args.end(), split.begin(), split.end());
  const RunResult run = run_in(dir, args);
  ASSERT_EQ(run.status, 0) << run.err;

  // The single runs on the whole table at every candidate, and at the run's own 0.9.
  std::map<std::string, Rows> single;  // cv_predictions.tsv by threshold
  std::vector<std::string> all = thresholds;
  all.push_back("0.9");
  for (const std::string& t : all) {
    std::vector<std::string> single_args = {"-f", "t.txt", "-t", t, "-o", "single" + t};
    single_args.insert(single_args.end(), split.begin(), split.end());
    ASSERT_EQ(run_in(dir, single_args).status, 0);
    single[t] = tsv_rows(read_file(dir.file("single" + t + "/cv_predictions.tsv")));
  }
  const Rows& plain = single.at("0.9");
  const std::size_t samples = plain.size();

  // The outer loop written out.
  std::string expected_thresholds = "seed\tfold\tfeatures\tthreshold\tcorrect\tsamples\tchosen\n";
  std::vector<std::string> relevant_tuned(samples), mean_tuned(samples);
  for (int f = 1; f <= folds; ++f) {
    std::vector<bool> training(samples);
    int count = 0;
    for (std::size_t s = 0; s < samples; ++s)
      count += training[s] = plain[s][1] != std::to_string(f);
    ScratchDir inner;
    write_file(inner.file("t.txt"), sub_table(table, training));
    std::map<std::string, std::vector<int>> correct;  // by threshold: relevant, mean
    for (const std::string& t : thresholds) {
      const RunResult inner_run = run_in(inner, {"-f", "t.txt", "-k", std::to_string(inner_folds),
                                                 "-s", "4", "-t", t, "-o", "inner" + t});
      ASSERT_EQ(inner_run.status, 0) << inner_run.err;
      for (const auto& row : tsv_rows(read_file(inner.file("inner" + t + "/cv_accuracy.tsv"))))
        if (row[1] == "inside_folds") correct[t].push_back(std::stoi(row[2]));
    }
    for (std::size_t kind = 0; kind < 2; ++kind) {
      std::string chosen = thresholds.front();
      for (const std::string& t : thresholds)  // ascending: a later equal is the larger
        if (correct[t][kind] >= correct[chosen][kind]) chosen = t;
      for (const std::string& t : thresholds)
        expected_thresholds += "4\t" + std::to_string(f) +
                               (kind == 0 ? "\trelevant\t" : "\tmean\t") + t + "\t" +
                               std::to_string(correct[t][kind]) + "\t" + std::to_string(count) +
                               "\t" + (t == chosen ? "1" : "0") + "\n";
      for (std::size_t s = 0; s < samples; ++s)
        if (!training[s])
          (kind == 0 ? relevant_tuned : mean_tuned)[s] = single[chosen][s][4 + kind];
    }
  }
  EXPECT_EQ(read_file(dir.file("tuned/cv_thresholds.tsv")), expected_thresholds);
  const Rows tuned = tsv_rows(read_file(dir.file("tuned/cv_predictions.tsv")));
  ASSERT_EQ(tuned.size(), samples);
  int right[2] = {0, 0};
  for (std::size_t s = 0; s < samples; ++s) {
    SCOPED_TRACE("sample " + std::to_string(s + 1));
    EXPECT_EQ(std::vector<std::string>(tuned[s].begin(), tuned[s].begin() + 6), plain[s]);
    EXPECT_EQ(tuned[s][6], relevant_tuned[s]);
    EXPECT_EQ(tuned[s][7], mean_tuned[s]);
    right[0] += relevant_tuned[s] == plain[s][2];
    right[1] += mean_tuned[s] == plain[s][2];
  }
  const std::string accuracy = read_file(dir.file("tuned/cv_accuracy.tsv"));
  const std::string n = std::to_string(samples);
  EXPECT_NE(accuracy.find("relevant\tinside_folds_tuned\t" + std::to_string(right[0]) + "\t" + n),
            std::string::npos);
  EXPECT_NE(accuracy.find("mean\tinside_folds_tuned\t" + std::to_string(right[1]) + "\t" + n),
            std::string::npos);
}

TEST(CvThresholds, TheChoiceInsideEachFoldIsThePlainOuterLoopOfSingleRuns) {
  {
    SCOPED_TRACE("three classes");
    expect_plain_choice(cv_test::random_table(21, 30, 36, 3), 3, 3, {"0.7", "0.8", "0.9"});
  }
  {
    SCOPED_TRACE("noise, inner leave-one-out");
    expect_plain_choice(cv_test::noise_table(22, 14, 40), 2, 7, {"0.5", "0.75", "0.95"});
  }
}

}  // namespace
