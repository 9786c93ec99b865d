// The README's table of exit statuses, read as it stands, against every program: each kind of
// stop the table names is provoked in each program, and the program must exit with the status
// of the row that names it. Each manual page lists status 2 exactly when the table gives it to
// that program. (Signals, the table's last row, are tested with the result set.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::ScratchDir;

struct Row {
  int status;
  std::string text;
};

// The rows "| N | text |" of the table under "## Exit statuses" (a row "128 + n" is left out).
std::vector<Row> status_rows() {
  const std::string readme = test_support::read_file(README_PATH);
  const std::size_t section = readme.find("\n## Exit statuses\n");
  EXPECT_NE(section, std::string::npos) << "README.md has no section 'Exit statuses'";
  std::vector<Row> rows;
  if (section == std::string::npos) return rows;
  const std::size_t end = readme.find("\n## ", section + 1);
  std::size_t at = readme.find("\n|", section);
  for (; at < end; at = readme.find('\n', at + 1)) {
    const std::size_t line_end = readme.find('\n', at + 1);
    const std::string line = readme.substr(at + 1, line_end - at - 1);
    if (line.empty() || line[0] != '|') break;
    const std::size_t bar = line.find('|', 1);
    const std::string status = line.substr(1, bar - 1);
    const std::size_t digit = status.find_first_of("0123456789");
    if (digit == std::string::npos || status.find('+') != std::string::npos) continue;
    rows.push_back({std::stoi(status.substr(digit)), line.substr(bar + 1)});
  }
  return rows;
}

// The status of the one row whose text holds every one of `phrases`.
int status_of(const std::vector<Row>& rows, const std::vector<std::string>& phrases) {
  int found = -1, count = 0;
  for (const Row& row : rows) {
    bool all = true;
    for (const std::string& phrase : phrases) all = all && row.text.find(phrase) != row.text.npos;
    if (all) {
      found = row.status;
      ++count;
    }
  }
  std::string shown;
  for (const std::string& phrase : phrases) shown += " [" + phrase + "]";
  EXPECT_EQ(count, 1) << "rows of the README's exit statuses holding" << shown;
  return found;
}

struct Program {
  const char* name;
  std::string path;
  std::vector<std::string> bad_command_line;  // empty: the program takes no options
  std::vector<std::string> missing_input;
};

TEST(ExitStatusTable, EveryProgramExitsAsTheReadmeSays) {
  const std::vector<Row> rows = status_rows();
  ASSERT_GE(rows.size(), 3u);
  const Program programs[] = {
      {"geneclust", GENECLUST_PATH, {"-f", "t.txt", "-x"}, {"-f", "missing.txt"}},
      {"looeval", LOOEVAL_PATH, {}, {"missing.txt"}},
      {"geneclust-cv", GENECLUST_CV_PATH, {"-f", "t.txt", "--bogus"}, {"-f", "missing.txt"}},
      {"sampletable", SAMPLETABLE_PATH, {"from-gct", "--bogus"}, {"names", "missing", "x"}},
      {"geneclust-report", REPORT_PATH, {"--bogus", "."}, {"missing-folder"}},
  };
  const int help = status_of(rows, {"`--help`"});
  const int version = status_of(rows, {"`--version`"});
  const int bad_input = status_of(rows, {"unreadable or malformed input"});
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    const std::string named = std::string("`") + program.name + "`";
    ScratchDir dir;
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), program.path);
      return test_support::run_program(args, test_support::in_dir(dir.path())).status;
    };
    EXPECT_EQ(run({"--help"}), help);
    EXPECT_EQ(run({"--version"}), version);
    EXPECT_EQ(run(program.missing_input), bad_input);
    if (program.bad_command_line.empty()) continue;
    // The row of a bad command line names the program among others ("bad option (in
    // `geneclust`)", "a bad command line of `geneclust-cv`, ...").
    const int usage = status_of(rows, {named, "bad"});
    EXPECT_EQ(run(program.bad_command_line), usage);

    // Its manual page lists status 2 exactly when the table gives it.
    const std::string page =
        test_support::read_file(std::string(MAN_DIR) + "/" + program.name + ".1");
    const std::size_t from = page.find(".SH EXIT STATUS\n");
    ASSERT_NE(from, std::string::npos);
    const std::string statuses = page.substr(from, page.find("\n.SH ", from + 1) - from);
    EXPECT_EQ(statuses.find("\n.B 2\n") != std::string::npos, usage == 2) << statuses;
  }
  // Only the programs above are named in the table.
  for (const Row& row : rows)
    for (std::size_t at = row.text.find('`'); at != std::string::npos;
         at = row.text.find('`', row.text.find('`', at + 1) + 1)) {
      const std::string word = row.text.substr(at + 1, row.text.find('`', at + 1) - at - 1);
      if (word.starts_with("--")) continue;
      bool known = false;
      for (const Program& program : programs) known = known || word == program.name;
      EXPECT_TRUE(known) << "the README's exit statuses name `" << word << "`";
    }
}

}  // namespace
