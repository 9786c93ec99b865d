// A result folder named with -o: the fixed-name files as a run without -o writes them, and
// beside them clusters.tsv and run.json, which agree with those files and say what produced
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;
using Files = std::map<std::string, std::string>;

// Four samples, two genes, two classes. Gene 2 (0 0 1 1) separates the classes: relevance 1;
// gene 1 (0 2 1 3) leaves the two middle samples in both class intervals: 0.5. Their
// similarity is far below 0.9, so each leads a cluster of its own.
const std::string table = "4 2 2\n0.0 0.0 1\n2.0 0.0 1\n1.0 1.0 2\n3.0 1.0 2\n";
// sha256sum of `table`.
const char* const table_sha256 = "d8b11ee3ca4a80e852db8a8f933669f82b52485f9e24ddff38dbf40c9ab1085d";

struct FolderRun {
  RunResult result;
  Files files;  // of the folder the results went to
};

FolderRun run_in(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& results_folder, const std::string& input = "") {
  std::vector<std::string> argv = {GENECLUST_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::RunOptions options = test_support::in_dir(dir.path());
  options.input = input;
  FolderRun run{test_support::run_program(argv, options), {}};
  run.files = test_support::read_files(dir.file(results_folder));
  return run;
}

// run.json of a geneclust run of `table` on the command line `args`, with `fingerprint` the
// text of its "bytes" and "sha256" fields.
std::string expected_record(const std::vector<std::string>& args, const std::string& path,
                            const std::string& fingerprint) {
  std::string command_line = std::string("\"") + GENECLUST_PATH + "\"";
  for (const std::string& arg : args) command_line += ", \"" + arg + "\"";
  return "{\n  \"program\": \"geneclust\",\n  \"version\": \"" EXPECTED_VERSION
         "\",\n  \"command_line\": [" +
         command_line + "],\n  \"input\": {\n    \"path\": \"" + path + "\",\n" + fingerprint +
         "    \"samples\": 4,\n    \"genes\": 2,\n    \"classes\": 2\n  },\n"
         "  \"threshold\": 0.9,\n  \"clusters\": 2\n}\n";
}

const std::string clusters_table =
    "cluster\trole\tgene\tname\tsign\trelevance\n"
    "1\tleader\t2\t\t1\t1.000000\n"
    "2\tleader\t1\t\t1\t0.500000\n";

TEST(ResultFolder, HoldsTheFixedFilesAsBeforeAndTheRecord) {
  ScratchDir plain_dir, folder_dir;
  test_support::write_file(plain_dir.file("table.txt"), table);
  test_support::write_file(folder_dir.file("table.txt"), table);
  FolderRun plain = run_in(plain_dir, {"-f", "table.txt"}, ".");
  plain.files.erase("table.txt");
  const std::vector<std::string> args = {"-f", "table.txt", "-o", "out"};
  FolderRun folder = run_in(folder_dir, args, "out");

  ASSERT_EQ(plain.result.status, 0) << plain.result.err;
  ASSERT_EQ(folder.result.status, 0) << folder.result.err;
  EXPECT_EQ(plain.result.err, "");
  EXPECT_EQ(folder.result.err, "");
  // Standard output differs by the echo of -o alone.
  const std::string file_line = "\tFile stem <table.txt>\n";
  EXPECT_EQ(test_support::mask_elapsed_time(folder.result.out),
            file_line + "\tOutput folder <out>\n" +
                test_support::mask_elapsed_time(plain.result.out).substr(file_line.size()));
  // Without -o, only the fixed-name files are written.
  EXPECT_EQ(plain.files.count("clusters.tsv") + plain.files.count("run.json"), 0u);

  EXPECT_EQ(folder.files["clusters.tsv"], clusters_table);
  EXPECT_EQ(folder.files["run.json"], expected_record(args, "table.txt",
                                                      "    \"bytes\": 46,\n    \"sha256\": \"" +
                                                          std::string(table_sha256) + "\",\n"));
  folder.files.erase("clusters.tsv");
  folder.files.erase("run.json");
  EXPECT_EQ(folder.files, plain.files);  // byte for byte, no final newline added anywhere
}

// Standard input cannot be read twice, so its record has no fingerprint.
TEST(ResultFolder, StandardInputIsRecordedWithoutAFingerprint) {
  ScratchDir dir;
  const std::vector<std::string> args = {"-o", "out", "-f", "-"};
  const FolderRun run = run_in(dir, args, "out", table);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.files.at("run.json"),
            expected_record(args, "-", "    \"bytes\": null,\n    \"sha256\": null,\n"));
  EXPECT_EQ(run.files.at("clusters.tsv"), clusters_table);
}

// The tab-separated fields of every line of `text` after its header.
std::vector<std::vector<std::string>> rows_of(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

// On the bundled example (50 clusters, members of both signs), clusters.tsv says what the
// Cluster-n files and the ranking say: the same genes, roles, signs and relevances.
TEST(ResultFolder, ClustersTableAgreesWithTheFixedFiles) {
  ScratchDir dir;
  const FolderRun run = run_in(
      dir, {"-f", std::string(EXAMPLES_DIR) + "/all_leukaemia_b_vs_t_top2000.txt", "-o", "out"},
      "out");
  ASSERT_EQ(run.result.status, 0) << run.result.err;

  // Gene number to its relevance text, from "\nGene %d::%lf\tIndex::%d" entries.
  std::map<int, std::string> relevance;
  std::istringstream ranking(run.files.at("RelevanceValues_1.txt"));
  std::string entry;
  while (std::getline(ranking, entry)) {
    if (entry.empty()) continue;
    const std::size_t colons = entry.find("::"), tab = entry.find("\tIndex::");
    relevance[std::stoi(entry.substr(tab + 8))] = entry.substr(colons + 2, tab - colons - 2);
  }
  ASSERT_EQ(relevance.size(), 2000u);

  std::vector<std::vector<std::string>> expected;
  for (int n = 1;; ++n) {
    const auto file = run.files.find("Cluster-" + std::to_string(n));
    if (file == run.files.end()) break;
    std::istringstream pairs(file->second);
    int column = 0, sign = 0;
    for (bool leader = true; pairs >> column >> sign; leader = false)
      expected.push_back({std::to_string(n), leader ? "leader" : "member",
                          std::to_string(column + 1), "", std::to_string(sign),
                          relevance.at(column + 1)});
  }
  const auto rows = rows_of(run.files.at("clusters.tsv"));
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(run.files.at("clusters.tsv").rfind("cluster\trole\tgene\tname\tsign\trelevance\n", 0),
            0u);
  // The example exercises what matters: 50 clusters, members, and the minus sign.
  EXPECT_EQ(expected.back()[0], "50");
  int members = 0, negative = 0;
  for (const auto& row : expected) {
    members += row[1] == "member";
    negative += row[4] == "-1";
  }
  EXPECT_GT(members, 0);
  EXPECT_GT(negative, 0);
}

// The record files are result names like the others: a link or a folder in their place stops
// the run before any work, and nothing in the folder changes.
TEST(ResultFolder, RefusesARecordNameThatIsNoRegularFile) {
  for (const char* name : {"clusters.tsv", "run.json"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    test_support::write_file(dir.file("table.txt"), table);
    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("../table.txt", dir.file(std::string("out/") + name).c_str()), 0);
    const FolderRun run = run_in(dir, {"-f", "table.txt", "-o", "out"}, "out");
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.out,
              "\tFile stem <table.txt>\n\tOutput folder <out>\n\nError: Error in Output File.\n");
    EXPECT_EQ(
        run.result.err.rfind(std::string("geneclust: out/") + name + ": is not a regular file", 0),
        0u)
        << run.result.err;
    EXPECT_EQ(test_support::list_dir(dir.file("out")), std::vector<std::string>{name});
    EXPECT_EQ(test_support::read_file(dir.file("table.txt")), table);
  }
}

}  // namespace
