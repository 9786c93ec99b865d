// The comparison harness itself: the generated tables are valid, and a difference between two
// runs is found and located.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/differential/baseline_programs.hpp"
#include "tests/differential/random_table.hpp"
#include "tests/differential/run_comparison.hpp"
#include "tests/support/process.hpp"

namespace {

using differential::GeneratedTable;

// Checks what both readers require of a valid table, independently of the generator: the
// header matches, every sample is complete, every value is one number token (finite ones only
// when `finite`), every label a 32-bit integer, and exactly C distinct labels occur.
void expect_valid(const GeneratedTable& table, bool finite) {
  // Splitting on whitespace ignores the separators and line ends, which vary from table to table;
  // only the order and number of tokens count.
  std::istringstream in(table.text);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  // Guards the three header reads below. A failed ASSERT leaves only this helper, so the calling
  // test still goes on.
  ASSERT_GE(tokens.size(), 3u);
  ASSERT_EQ(tokens[0], std::to_string(table.samples));
  ASSERT_EQ(tokens[1], std::to_string(table.genes));
  ASSERT_EQ(tokens[2], std::to_string(table.classes));
  ASSERT_GE(table.samples, 1);
  ASSERT_GE(table.classes, 1);
  // Keeps every token index in the loop below in bounds. With 4 samples and 2 genes it asks for 3
  // + 4 * 3 = 15 tokens.
  ASSERT_EQ(tokens.size(), 3u + static_cast<std::size_t>(table.samples) * (table.genes + 1));
  std::set<long long> labels;
  for (int i = 0; i < table.samples; ++i) {
    std::size_t row = 3 + static_cast<std::size_t>(i) * (table.genes + 1);
    for (int j = 0; j < table.genes; ++j) {
      const std::string& value = tokens[row + j];
      char* end = nullptr;
      double number = std::strtod(value.c_str(), &end);
      // Tokens are never empty here, so reaching the terminator means strtod took the whole token;
      // "0.8x" would stop at the x.
      ASSERT_EQ(*end, '\0') << "value " << value;
      if (finite) {
        ASSERT_TRUE(std::isfinite(number)) << "value " << value;
      }
    }
    const std::string& label = tokens[row + table.genes];
    char* end = nullptr;
    long long number = std::strtoll(label.c_str(), &end, 10);
    ASSERT_EQ(*end, '\0') << "label " << label;
    // Parsed as long long so that a label beyond 32 bits fails here instead of wrapping into a
    // valid int.
    ASSERT_TRUE(number >= -2147483648LL && number <= 2147483647LL) << "label " << label;
    labels.insert(number);
  }
  EXPECT_EQ(labels.size(), static_cast<std::size_t>(table.classes));
}

TEST(RandomTables, AreValidAndReproducible) {
  int over_cap_seen = 0, one_sample_seen = 0, no_feature_seen = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (bool over_cap : {false, true}) {
      GeneratedTable table = differential::clustering_table(seed, over_cap);
      expect_valid(table, true);
      // Drawn again from the same seed: a failing seed can be replayed only if the text comes out
      // identical.
      EXPECT_EQ(table.text, differential::clustering_table(seed, over_cap).text);
      if (over_cap) {
        EXPECT_GT(table.genes, 50);
      }
      over_cap_seen += table.genes > 50;
    }
    GeneratedTable table = differential::evaluation_table(seed);
    expect_valid(table, false);
    EXPECT_EQ(table.text, differential::evaluation_table(seed).text);
    one_sample_seen += table.samples == 1;
    no_feature_seen += table.genes == 0;
  }
  // Without these counts the loop could pass while never meeting the rare shapes. evaluation_table
  // gives one sample when seed % 20 == 0 and no features when seed % 10 == 5, so 15 and 30 of the
  // 300 seeds.
  EXPECT_GT(over_cap_seen, 0);
  EXPECT_GT(one_sample_seen, 0);
  EXPECT_GT(no_feature_seen, 0);
}

struct DifferenceCase {
  std::string ours, baseline, expected;
};

TEST(FirstDifference, LocatesTheFirstDifferingLine) {
  const std::vector<DifferenceCase> cases = {
      {"a\nb", "a\nb", ""},
      {"a\nbc\n", "a\nbd\n", "line 2, column 2: ours \"bc\", baseline \"bd\""},
      {"x\t-0.000000\n", "x\t0.000000\n",
       "line 1, column 3: ours \"x\\t-0.000000\", baseline \"x\\t0.000000\""},
      {"a\n", "a\nb", "line 2, column 1: ours ends, baseline goes on \"b\""},
      {"a\n\n", "a\n", "line 2, column 1: baseline ends, ours goes on \"\\x0a\""},
      {"\nRank::1\r", "\nRank::1\t",
       "line 2, column 8: ours \"Rank::1\\r\", baseline \"Rank::1\\t\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(differential::first_difference(c.ours, c.baseline), c.expected) << c.ours;
}

// The figure must stand between the full lead and " millisec" to be masked. A minus sign goes with
// it, a missing figure or another unit leaves the text alone, and a second occurrence is masked
// too.
TEST(MaskElapsedTime, MasksOnlyTheElapsedTimeFigure) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\nTOTAL TIME REQUIRED=517 millisec\n", "\nTOTAL TIME REQUIRED=# millisec\n"},
      {"TOTAL TIME REQUIRED=-3 millisec", "TOTAL TIME REQUIRED=# millisec"},
      {"TOTAL TIME REQUIRED= millisec", "TOTAL TIME REQUIRED= millisec"},
      {"TOTAL TIME REQUIRED=12 ms", "TOTAL TIME REQUIRED=12 ms"},
      {"Rank:1\tFeature:12\n", "Rank:1\tFeature:12\n"},
      {"TOTAL TIME REQUIRED=1 millisec TOTAL TIME REQUIRED=22 millisec",
       "TOTAL TIME REQUIRED=# millisec TOTAL TIME REQUIRED=# millisec"},
  };
  for (const auto& [out, masked] : cases) EXPECT_EQ(test_support::mask_elapsed_time(out), masked);
}

// The baseline against itself: two runs in two directories agree; then an altered, a missing
// and an extra file are each reported by name.
TEST(FileSetDifference, ReportsAlteredMissingAndExtraFiles) {
  // The table gets a directory of its own, so it does not turn up among the files collected from
  // the two runs.
  test_support::ScratchDir input_dir, first_dir, second_dir;
  std::string table_path = input_dir.file("table.txt");
  test_support::write_file(table_path, "4 2 2\n0 0 1\n2 0 1\n1 1 2\n3 1 2\n");
  auto first = differential::run_and_collect({differential::baseline_geneclust(), "-f", table_path},
                                             first_dir);
  auto second = differential::run_and_collect(
      {differential::baseline_geneclust(), "-f", table_path}, second_dir);
  ASSERT_EQ(first.result.status, 0);
  // Both names must exist before the edits below: operator[] on a missing name would insert an
  // empty string, and size() - 2 would then wrap around.
  ASSERT_TRUE(first.files.count("finercluster.txt"));
  ASSERT_TRUE(first.files.count("Cluster-1"));
  EXPECT_EQ(differential::file_set_difference(first.files, second.files), "");

  // Overwriting one character keeps the length, so the report has to give a position inside the
  // file. The first run stands for ours, so a name erased from the second is "ours only".
  second.files["finercluster.txt"][second.files["finercluster.txt"].size() - 2] = 'x';
  second.files.erase("Cluster-1");
  second.files["Cluster-9"] = "0 1";
  std::string report = differential::file_set_difference(first.files, second.files);
  EXPECT_NE(report.find("finercluster.txt: line "), std::string::npos) << report;
  EXPECT_NE(report.find("Cluster-1: written by ours only"), std::string::npos) << report;
  EXPECT_NE(report.find("Cluster-9: written by the baseline only"), std::string::npos) << report;
}

}  // namespace
