// looeval against the baseline: the same accuracy line and status, on real tables, on the
// result tables that geneclust writes for them, and on seeded random tables.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/differential/baseline_programs.hpp"
#include "tests/differential/random_table.hpp"
#include "tests/differential/run_comparison.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::ScratchDir;

void expect_same_accuracy(const std::string& table_path) {
  test_support::RunResult ours = test_support::run_program({LOOEVAL_PATH, table_path});
  test_support::RunResult baseline =
      test_support::run_program({differential::baseline_looeval(), table_path});
  ASSERT_EQ(baseline.status, 0) << "the baseline failed: " << baseline.out;
  EXPECT_EQ(ours.status, 0) << ours.err;
  std::string difference = differential::first_difference(ours.out, baseline.out);
  EXPECT_TRUE(difference.empty()) << "standard output, " << difference;
}

#ifdef SHARED_DATA_DIR
// A real table, or one of the two result tables that geneclust writes for it (made here by
// the baseline, so that this comparison does not rest on our own clustering).
struct RealTableCase {
  std::string table;
  std::string result_table;  // empty for the table itself
};

// Shown in test listings, where the default would be a byte dump.
void PrintTo(const RealTableCase& c, std::ostream* os) {
  *os << c.table << (c.result_table.empty() ? "" : " -> ") << c.result_table;
}

class LooevalOnRealTables : public testing::TestWithParam<RealTableCase> {};

TEST_P(LooevalOnRealTables, MatchesBaseline) {
  std::string table_path = std::string(SHARED_DATA_DIR) + "/" + GetParam().table + ".txt";
  if (GetParam().result_table.empty()) return expect_same_accuracy(table_path);
  ScratchDir dir;
  auto clustering =
      differential::run_and_collect({differential::baseline_geneclust(), "-f", table_path}, dir);
  ASSERT_EQ(clustering.result.status, 0) << clustering.result.out;
  expect_same_accuracy(dir.file(GetParam().result_table));
}

std::vector<RealTableCase> real_table_cases() {
  std::vector<RealTableCase> cases;
  for (const char* table : {"all_bt_top2000", "digits", "breast_cancer"})
    for (const char* result : {"", "actualgenes.txt", "meangenes.txt"})
      cases.push_back({table, result});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Data, LooevalOnRealTables, testing::ValuesIn(real_table_cases()),
                         [](const testing::TestParamInfo<RealTableCase>& info) {
                           std::string name = info.param.table;
                           const std::string& result = info.param.result_table;
                           if (!result.empty())
                             name.append("_").append(result, 0, result.find('.'));
                           return name;
                         });
#endif

// One class: every vote is right. Our run also warns on standard error; its accuracy line stays
// the baseline's.
TEST(LooevalOnASingleClass, MatchesBaseline) {
  ScratchDir input_dir;
  const std::string table_path = input_dir.file("table.txt");
  test_support::write_file(table_path, "5 2 1\n0.5 3 -4\n1.5 2 -4\n-2 1 -4\n4 0 -4\n0 9 -4\n");
  expect_same_accuracy(table_path);
}

constexpr int seeds_per_batch = 10;
constexpr int batches = 30;

class LooevalOnRandomTables : public testing::TestWithParam<int> {};

TEST_P(LooevalOnRandomTables, MatchesBaseline) {
  for (int seed = GetParam() * seeds_per_batch; seed < (GetParam() + 1) * seeds_per_batch; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir input_dir;
    std::string table_path = input_dir.file("table.txt");
    test_support::write_file(table_path, differential::evaluation_table(seed).text);
    expect_same_accuracy(table_path);
    if (HasFailure()) {
      ADD_FAILURE() << "table of seed " << seed << ":\n" << test_support::read_file(table_path);
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LooevalOnRandomTables, testing::Range(0, batches));

}  // namespace
