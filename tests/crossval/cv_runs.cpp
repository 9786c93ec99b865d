#include "tests/crossval/cv_runs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

namespace cv_test {

using test_support::RunResult;
using test_support::ScratchDir;

RunResult run_in(const ScratchDir& dir, const std::vector<std::string>& args, const char* program) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::RunOptions options = test_support::in_dir(dir.path());
  options.env["OMP_DYNAMIC"] = "false";  // small tables too use every thread of -j
  return test_support::run_program(argv, options);
}

Files files_in(const std::string& dir, const std::string& except) {
  Files files = test_support::read_files(dir);
  files.erase(except);
  return files;
}

std::string random_table(unsigned seed, int samples, int genes, int classes) {
  std::mt19937 rng(seed);
  std::ostringstream t;
  t << samples << " " << genes << " " << classes << "\n";
  std::vector<int> labels;
  for (int i = 0; i < samples; ++i) labels.push_back(10 * (i % classes) - 7);
  std::shuffle(labels.begin(), labels.end(), rng);
  for (int i = 0; i < samples; ++i) {
    for (int j = 0; j < genes; ++j) {
      const int level = static_cast<int>(rng() % 7);
      const double value = j % 3 == 0 ? level + 0.5 * labels[static_cast<std::size_t>(i)] : level;
      t << value << " ";
    }
    t << labels[static_cast<std::size_t>(i)] << "\n";
  }
  return t.str();
}

std::string noise_table(unsigned seed, int samples, int genes) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::ostringstream t;
  t << samples << " " << genes << " 2\n";
  char number[32];
  for (int i = 0; i < samples; ++i) {
    for (int j = 0; j < genes; ++j) {
      std::snprintf(number, sizeof number, "%.4f ", noise(rng));
      t << number;
    }
    t << 1 + i % 2 << "\n";
  }
  return t.str();
}

std::map<std::string, std::string> accuracies(const std::string& tsv) {
  std::map<std::string, std::string> rows;
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "features\tselection\tcorrect\tsamples\taccuracy");
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    EXPECT_EQ(fields.size(), 5u) << line;
    if (fields.size() == 5) rows[fields[0] + " " + fields[1]] = fields[4];
  }
  return rows;
}

void run_fold_jobs(const ScratchDir& dir, const std::string& table_file,
                   const std::vector<std::string>& settings, int folds) {
  for (int fold = 0; fold <= folds; ++fold) {
    std::vector<std::string> args = {"-f",     table_file,           "-k", std::to_string(folds),
                                     "--fold", std::to_string(fold), "-o", "jobs"};
    args.insert(args.end(), settings.begin(), settings.end());
    const RunResult run = run_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace cv_test
