// Both programs end to end against the outputs the baseline programs wrote for the cases of
// tests/golden/cases.txt (tests/golden/regenerate.sh), committed with the repository so that
// nothing beside it is needed: geneclust's status, standard output (elapsed time masked) and
// every file it writes, byte for byte; looeval's status and standard output on the input
// table and on the two result tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/differential/run_comparison.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::read_file;
using test_support::RunResult;

struct GoldenCase {
  std::string name;
  std::string table;  // from the repository root
  std::vector<std::string> options;
};

// Shown in test listings, where the default would be a byte dump.
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

// One case a line: name, table and options, separated by blanks; blank lines and lines
// beginning with '#' are comments.
std::vector<GoldenCase> golden_cases() {
  std::istringstream lines(read_file(GOLDEN_DIR "/cases.txt"));
  std::vector<GoldenCase> cases;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    GoldenCase c;
    if (!(fields >> c.name) || c.name[0] == '#') continue;
    fields >> c.table;
    for (std::string option; fields >> option;) c.options.push_back(option);
    cases.push_back(c);
  }
  return cases;
}

class Golden : public testing::TestWithParam<GoldenCase> {
 protected:
  std::string golden(const std::string& name) const {
    return std::string(GOLDEN_DIR) + "/" + GetParam().name + "/" + name;
  }

  // The status against PROGRAM.status and `out` against PROGRAM.stdout. The golden side is
  // called "baseline" in the reports, since the baseline wrote it.
  void expect_golden(const std::string& program, const RunResult& run, const std::string& out) {
    EXPECT_EQ(run.status, std::stoi(read_file(golden(program + ".status"))))
        << program << " status; standard error: " << run.err;
    std::string difference =
        differential::first_difference(out, read_file(golden(program + ".stdout")));
    EXPECT_TRUE(difference.empty()) << "standard output, " << difference;
  }
};

// In an empty directory with the table one level up, as regenerate.sh runs the baseline:
// the table is echoed as given.
TEST_P(Golden, GeneclustWritesTheGoldenOutputs) {
  test_support::ScratchDir dir;
  const std::string table = std::filesystem::path(GetParam().table).filename().string();
  test_support::write_file(dir.file(table),
                           read_file(std::string(REPOSITORY_DIR) + "/" + GetParam().table));
  const std::string run_dir = dir.file("run");
  std::filesystem::create_directory(run_dir);
  std::vector<std::string> argv = {GENECLUST_PATH, "-f", "../" + table};
  argv.insert(argv.end(), GetParam().options.begin(), GetParam().options.end());

  RunResult run = test_support::run_program(argv, test_support::in_dir(run_dir));
  expect_golden("geneclust", run, test_support::mask_elapsed_time(run.out));
  std::string difference = differential::file_set_difference(
      test_support::read_files(run_dir), test_support::read_files(golden("files")));
  EXPECT_TRUE(difference.empty()) << difference;
}

// On the golden result tables, not on ours, so that a fault of geneclust shows in its own
// test only.
TEST_P(Golden, LooevalPrintsTheGoldenAccuracies) {
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"table", std::string(REPOSITORY_DIR) + "/" + GetParam().table},
      {"actualgenes", golden("files/actualgenes.txt")},
      {"meangenes", golden("files/meangenes.txt")}};
  for (const auto& [name, path] : inputs) {
    SCOPED_TRACE(name);
    RunResult run = test_support::run_program({LOOEVAL_PATH, path});
    expect_golden("looeval-" + name, run, run.out);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(golden_cases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return info.param.name;
                         });

}  // namespace
