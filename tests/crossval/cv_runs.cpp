/*
 * Runs the program under test in a scratch folder and makes and reads the text that goes in and
 * comes out. The table makers draw from a generator seeded by the caller, so a test can write the
 * same table again, and with_labels gives an existing table new labels while its values stay as
 * they were. Results come back as strings, uncut by any conversion to numbers, so that tests can
 * compare them exactly. The checks inside the helpers are reported in the test that calls them.
 */
#include "tests/crossval/cv_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
  // Labels that are neither 1, 2, 3 nor all positive: three classes get -7, 3 and 13. Dealing them
  // in turn keeps the classes within one sample of each other, 11, 10 and 10 for 31 samples,
  // before the shuffle mixes their order.
  for (int i = 0; i < samples; ++i) labels.push_back(10 * (i % classes) - 7);
  std::shuffle(labels.begin(), labels.end(), rng);
  for (int i = 0; i < samples; ++i) {
    for (int j = 0; j < genes; ++j) {
      const int level = static_cast<int>(rng() % 7);
      // Every third gene is shifted by half its sample's label, by -3.5 for -7 and by 6.5 for 13,
      // and so carries signal. The others stay at the whole numbers 0 to 6, which makes many ties.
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

std::vector<std::vector<std::string>> tsv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {  // an empty last field too
      const std::size_t tab = line.find('\t', from);
      // On the last field tab is npos, and substr cuts the oversized length down to the rest of
      // the line.
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

std::string with_labels(const std::string& table, const std::vector<int>& labels) {
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);
  std::istringstream header(line);
  int samples = 0, genes = 0;
  header >> samples >> genes;
  std::vector<int> distinct;
  // The header has to state the number of classes really present, so it is counted from the new
  // labels.
  for (int l : labels)
    if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
  std::string out = std::to_string(samples) + " " + std::to_string(genes) + " " +
                    std::to_string(distinct.size()) + "\n";
  for (std::size_t s = 0; std::getline(in, line) && s < labels.size(); ++s) {
    // Trailing blanks go first, or the next line would find them instead of the gap before the
    // label. "1.5 2 -7 " becomes "1.5 2 -7", then "1.5 2 ", ready for the new label.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    line.erase(line.find_last_of(" \t") + 1);
    out += line + std::to_string(labels[s]) + "\n";
  }
  return out;
}

void run_fold_jobs(const ScratchDir& dir, const std::string& table_file,
                   const std::vector<std::string>& settings, int folds) {
  // Fold 0 is the job on all samples, which a merge needs as well, so there are folds + 1 jobs.
  for (int fold = 0; fold <= folds; ++fold) {
    std::vector<std::string> args = {"-f",     table_file,           "-k", std::to_string(folds),
                                     "--fold", std::to_string(fold), "-o", "jobs"};
    args.insert(args.end(), settings.begin(), settings.end());
    const RunResult run = run_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace cv_test
