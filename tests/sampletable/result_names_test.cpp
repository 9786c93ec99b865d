// Gene names on geneclust's results: gene numbers from 1 in RelevanceValues_1.txt and the
// summary, 0-based column indices in the Cluster-<n> files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::in_dir;
using test_support::ScratchDir;

// Genes 1, 2, 3 are G1, G2, G3.
const std::string names_file = std::string(FIXTURES_DIR) + "/tiny_gct.names";

// Runs the names command on one result with the three fixture genes. A `result_name` of "-" means
// standard input: no file is written, `contents` is ignored and `input` is fed to the program
// instead.
test_support::RunResult name_genes(const ScratchDir& dir, const std::string& result_name,
                                   const std::string& contents, const std::string& input = {}) {
  if (result_name != "-") test_support::write_file(dir.file(result_name), contents);
  return test_support::run_program({SAMPLETABLE_PATH, "names", names_file, result_name},
                                   in_dir(dir.path(), input));
}

// Only lines of the form "Rank:1\tFeature:2" carry a gene number. "Rank::1", with two colons,
// looks much the same but must pass through unchanged.
const std::string summary =
    "\tFile stem <t.txt>\n\nRank::1\t\n1.000000\t0.500000\t1.000000\nRank::2\t"
    "\nNumber of Clusters:  2\n----------------------\n"
    "Rank:1\tFeature:2\tSimilarity:2\tRelevance:1.000000\n"
    "Rank:2\tFeature:3\tSimilarity:1\tRelevance:0.500000\n\nTOTAL TIME REQUIRED=3 millisec\n";

TEST(ResultNames, EachKindOfResultGetsItsGenesNamed) {
  // Inputs that end without a newline come out with one, while the empty first line of the ranking
  // is kept. In "Gene 2::0.500000\tIndex::1" the 2 is the position in the ranking and the 1 is the
  // gene, so the name added is G1.
  const struct {
    const char* file;
    std::string contents;
    std::string named;
  } cases[] = {
      // The ranking of genes with relevances 0.5, 1.0, 0.5: Index is the gene number.
      {"RelevanceValues_1.txt",
       "\nGene 1::1.000000\tIndex::2\nGene 2::0.500000\tIndex::1\nGene 3::0.500000\tIndex::3",
       "\nGene 1::1.000000\tIndex::2\tG2\nGene 2::0.500000\tIndex::1\tG1\n"
       "Gene 3::0.500000\tIndex::3\tG3\n"},
      // A cluster file gives 0-based columns: column 1 is gene 2.
      {"Cluster-1", "1 1\n0 -1\n2 1", "1 1\tG2\n0 -1\tG1\n2 1\tG3\n"},
      {"Cluster-7", "0 1", "0 1\tG1\n"},
      // Only the summary lines carry gene numbers; the rest passes through.
      {"summary.txt", summary,
       "\tFile stem <t.txt>\n\nRank::1\t\n1.000000\t0.500000\t1.000000\nRank::2\t"
       "\nNumber of Clusters:  2\n----------------------\n"
       "Rank:1\tFeature:2\tSimilarity:2\tRelevance:1.000000\tG2\n"
       "Rank:2\tFeature:3\tSimilarity:1\tRelevance:0.500000\tG3\n"
       "\nTOTAL TIME REQUIRED=3 millisec\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    auto run = name_genes(dir, c.file, c.contents);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.named);
  }
}

TEST(ResultNames, ReadsTheResultFromStandardInput) {
  ScratchDir dir;
  // There is no file name to go by here, so the kind of result has to be told from its lines.
  // Column 2 is gene 3, hence G3.
  auto run = name_genes(dir, "-", "", "2 -1\n1 1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2 -1\tG3\n1 1\tG2\n");
}

TEST(ResultNames, NumbersBeyondTheNamesOrMalformedLinesAreRefused) {
  const struct {
    const char* file;
    const char* contents;
    std::string message;
  } cases[] = {
      {"RelevanceValues_1.txt", "\nGene 1::1.000000\tIndex::3\nGene 2::0.5\tIndex::4",
       "RelevanceValues_1.txt:3: gene 4 is beyond the 3 genes (1..3) of " + names_file},
      {"RelevanceValues_1.txt", "\nGene 1::1.000000\tIndex::0",
       "RelevanceValues_1.txt:2: gene 0 is beyond the 3 genes (1..3) of " + names_file},
      {"Cluster-1", "2 1\n3 -1",
       "Cluster-1:2: column 3 is beyond the 3 genes (columns 0..2) of " + names_file},
      {"Cluster-1", "2 1\n1 0", "Cluster-1:2: expected '<column> 1' or '<column> -1', found '1 0'"},
      {"summary.txt", "Rank:1\tFeature:4\tSimilarity:1\tRelevance:1.000000\n",
       "summary.txt:1: gene 4 is beyond the 3 genes (1..3) of " + names_file},
      {"RelevanceValues_1.txt", "\nGene 1::1.000000\tIndex::2\nGene 2::x\tIndex::1",
       "RelevanceValues_1.txt:3: expected 'Gene <position>::<relevance><TAB>Index::<gene>', "
       "found 'Gene 2::x\\tIndex::1'"},
      {"finercluster.txt", "Name\t1\t2\t\n1\t0.5\t-0.5\t\n",
       "finercluster.txt:1: finercluster.txt holds the members' values, not their gene numbers; "
       "name the genes of the Cluster-<n> files instead"},
      {"actualgenes.txt", "2 1 2\n0.5 1\n-0.5 2\n",
       "actualgenes.txt: not a result of geneclust with gene numbers: expected "
       "RelevanceValues_1.txt, a Cluster-<n> file or geneclust's standard output with its "
       "cluster summary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDir dir;
    auto run = name_genes(dir, c.file, c.contents);
    EXPECT_EQ(run.status, 1);
    // Nothing may be printed even when earlier lines were good. In "2 1\n3 -1" the first line
    // could be named G3, but the second spoils the whole result.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sampletable: " + c.message + "\n");
  }
}

TEST(ResultNames, MalformedNamesFilesAreRefused) {
  // Gene lines must be numbered 1, 2, 3 without a gap, while the line numbers in messages also
  // count the class lines. A missing description is accepted: "1\tG1" passes and the complaint is
  // about the line after it.
  const struct {
    const char* names;
    const char* message;
  } cases[] = {
      {"# class 1\tA\n1\tG1\t\n3\tG3\t\n",
       "n.txt:3: expected the line of gene 2 (number<TAB>name<TAB>description), found "
       "'3\\tG3\\t'"},
      {"1\tG1\n2\n", "n.txt:2: gene 2 has no name"},
      {"# class 1\tA\n", "n.txt: no gene lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDir dir;
    test_support::write_file(dir.file("n.txt"), c.names);
    // The result itself is valid, so the refusal can only be due to the names file.
    test_support::write_file(dir.file("Cluster-1"), "0 1");
    auto run = test_support::run_program({SAMPLETABLE_PATH, "names", "n.txt", "Cluster-1"},
                                         in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("sampletable: ") + c.message + "\n");
  }
}

// The folder geneclust -o writes for the fixture's table: clusters 1, 2, 3 led by genes 2, 3, 1.
std::string clustered_folder(const ScratchDir& dir) {
  const auto run = test_support::run_program(
      {GENECLUST_PATH, "-f", std::string(FIXTURES_DIR) + "/tiny.table", "-o", "run"},
      in_dir(dir.path()));
  // ASSERT_EQ cannot be used in a function that returns a value, so a failed run is only recorded
  // here and the caller goes on.
  EXPECT_EQ(run.status, 0) << run.err;
  return dir.file("run");
}

TEST(ResultNames, AResultFoldersClustersTableGetsTheNamesAndDescriptions) {
  ScratchDir dir;
  const std::string folder = clustered_folder(dir);
  // As geneclust writes it, the table has an empty name column and no description column. Naming
  // fills the first and adds the second at the end; gene 3 has no description, so its line ends in
  // a tab.
  const std::string unnamed =
      "cluster\trole\tgene\tname\tsign\trelevance\n"
      "1\tleader\t2\t\t1\t1.000000\n2\tleader\t3\t\t1\t1.000000\n"
      "3\tleader\t1\t\t1\t0.500000\n";
  ASSERT_EQ(test_support::read_file(folder + "/clusters.tsv"), unnamed);
  // A copy of the folder's files by name, taken before either names command runs.
  std::map<std::string, std::string> before = test_support::read_files(folder);
  const std::string named =
      "cluster\trole\tgene\tname\tsign\trelevance\tdescription\n"
      "1\tleader\t2\tG2\t1\t1.000000\tgene two\n2\tleader\t3\tG3\t1\t1.000000\t\n"
      "3\tleader\t1\tG1\t1\t0.500000\tgene one\n";
  // A clusters.tsv file is printed with the names, the folder's own is filled in place.
  auto printed = test_support::run_program(
      {SAMPLETABLE_PATH, "names", names_file, "run/clusters.tsv"}, in_dir(dir.path()));
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, named);
  auto filled =
      test_support::run_program({SAMPLETABLE_PATH, "names", names_file, "run"}, in_dir(dir.path()));
  EXPECT_EQ(filled.status, 0) << filled.err;
  EXPECT_EQ(filled.out, "run/clusters.tsv: the names of its 3 genes\n");
  std::map<std::string, std::string> after = test_support::read_files(folder);
  EXPECT_EQ(after["clusters.tsv"], named);
  // With the one table that may change taken out, the rest must match exactly, so a file that was
  // altered, added or removed shows up.
  before.erase("clusters.tsv");
  after.erase("clusters.tsv");
  EXPECT_EQ(after, before);
}

// With four names for three genes every gene number is in range, so a check of the numbers alone
// would quietly attach wrong names. The result folder and the ranking both show how many genes
// there are, which lets the program compare counts.
TEST(ResultNames, NamesOfAnotherGeneCountAreRefusedWhereverTheCountIsKnown) {
  ScratchDir dir;
  clustered_folder(dir);
  test_support::write_file(dir.file("four.names"), "1\tA\n2\tB\n3\tC\n4\tD\n");
  const std::string unnamed = test_support::read_file(dir.file("run/clusters.tsv"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{SAMPLETABLE_PATH, "names", "four.names", "run"},
       "sampletable: four.names: names 4 genes, but the result folder run has 3"},
      {{SAMPLETABLE_PATH, "names", "four.names", "run/RelevanceValues_1.txt"},
       "sampletable: four.names: names 4 genes, but the ranking run/RelevanceValues_1.txt has 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto run = test_support::run_program(c.args, in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The refused attempt on the folder must not have filled in any names.
  EXPECT_EQ(test_support::read_file(dir.file("run/clusters.tsv")), unnamed);
}

}  // namespace
