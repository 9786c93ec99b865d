// geneclust against the baseline: same standard output (elapsed time masked), status 0 for
// both, and the same files byte for byte, on real tables and on seeded random ones.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/differential/baseline_programs.hpp"
#include "tests/differential/random_table.hpp"
#include "tests/differential/run_comparison.hpp"
#include "tests/support/process.hpp"

namespace {

using differential::RunRecord;
using test_support::ScratchDir;

// Runs both programs on `table_path` with `-t threshold`, each in an empty directory of its
// own, and reports every difference.
void expect_same_clustering(const std::string& table_path, const std::string& threshold) {
  ScratchDir ours_dir, baseline_dir;
  RunRecord ours =
      differential::run_and_collect({GENECLUST_PATH, "-f", table_path, "-t", threshold}, ours_dir);
  RunRecord baseline = differential::run_and_collect(
      {differential::baseline_geneclust(), "-f", table_path, "-t", threshold}, baseline_dir);
  ASSERT_EQ(baseline.result.status, 0) << "the baseline failed: " << baseline.result.out;
  EXPECT_EQ(ours.result.status, 0) << ours.result.err;
  std::string out_difference =
      differential::first_difference(test_support::mask_elapsed_time(ours.result.out),
                                     test_support::mask_elapsed_time(baseline.result.out));
  EXPECT_TRUE(out_difference.empty()) << "standard output, " << out_difference;
  std::string file_difference = differential::file_set_difference(ours.files, baseline.files);
  EXPECT_TRUE(file_difference.empty()) << file_difference;
}

#ifdef SHARED_DATA_DIR
// The real tables of the shared data folder, when the build has it (GENECLUST_DATA_DIR).
struct RealTableCase {
  std::string table;
  std::string threshold;
};

// Shown in test listings, where the default would be a byte dump.
void PrintTo(const RealTableCase& c, std::ostream* os) {
  *os << c.table << " -t " << c.threshold;
}

class GeneclustOnRealTables : public testing::TestWithParam<RealTableCase> {};

TEST_P(GeneclustOnRealTables, MatchesBaseline) {
  expect_same_clustering(std::string(SHARED_DATA_DIR) + "/" + GetParam().table + ".txt",
                         GetParam().threshold);
}

std::vector<RealTableCase> real_table_cases() {
  std::vector<RealTableCase> cases;
  for (const char* table : {"all_bt_top2000", "digits", "breast_cancer"})
    for (const char* threshold : {"0.9", "0.8", "1.0"}) cases.push_back({table, threshold});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Data, GeneclustOnRealTables, testing::ValuesIn(real_table_cases()),
                         [](const testing::TestParamInfo<RealTableCase>& info) {
                           std::string name = info.param.table + "_t" + info.param.threshold;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });
#endif

// Eight samples of one class (label 7): every gene's single class interval holds every
// sample. Our run also warns on standard error; its output and files stay the baseline's.
const std::string single_class_table =
    "8 3 1\n"
    "0.5 3 -1 7\n1.5 3 2 7\n-2 3 0.25 7\n4 3 8 7\n"
    "0 3 1 7\n2.5 3 -3 7\n1 3 5 7\n3 3 0 7\n";

TEST(GeneclustOnASingleClass, MatchesBaseline) {
  ScratchDir input_dir;
  const std::string table_path = input_dir.file("table.txt");
  test_support::write_file(table_path, single_class_table);
  for (const char* threshold : {"0.9", "0"}) {
    SCOPED_TRACE(std::string("-t ") + threshold);
    expect_same_clustering(table_path, threshold);
  }
}

// Random tables in batches of ten seeds; the thresholds cycle with the seed, and every
// seventh table holds more genes of non-zero relevance than there may be clusters.
constexpr int seeds_per_batch = 10;
constexpr int batches = 30;
// Spellings of a threshold that both programs take; "1e0" is 1 written with an exponent.
const std::vector<std::string> thresholds = {"0.75", "0.9", "0.95", "1.0", "0.5", "0", "1e0"};

class GeneclustOnRandomTables : public testing::TestWithParam<int> {};

TEST_P(GeneclustOnRandomTables, MatchesBaseline) {
  for (int seed = GetParam() * seeds_per_batch; seed < (GetParam() + 1) * seeds_per_batch; ++seed) {
    bool over_cap = seed % 7 == 3;
    const std::string& threshold = thresholds[seed % thresholds.size()];
    SCOPED_TRACE("seed " + std::to_string(seed) + (over_cap ? " (over the cluster cap)" : "") +
                 ", -t " + threshold);
    ScratchDir input_dir;
    std::string table_path = input_dir.file("table.txt");
    test_support::write_file(table_path, differential::clustering_table(seed, over_cap).text);
    expect_same_clustering(table_path, threshold);
    if (HasFailure()) {
      ADD_FAILURE() << "table of seed " << seed << ":\n" << test_support::read_file(table_path);
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneclustOnRandomTables, testing::Range(0, batches));

}  // namespace
