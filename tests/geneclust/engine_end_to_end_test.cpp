// End-to-end runs of geneclust on small tables whose results are worked out by hand.
//
// Most tables have N = 8 samples (labels 1 1 1 1 2 2 2 2, so class A is samples 1-4 and B is
// samples 5-8) and genes of small integers with sum 0 and sum of squares 8: their mean is 0
// and their population deviation 1, so normalisation leaves every value exactly as written.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;

using Column = std::vector<double>;
using Files = std::map<std::string, std::string>;

std::string fixed6(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%lf", v);
  return text;
}

std::string exact17(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A table in its text form from its genes (columns) and labels, each value as `write` gives it.
std::string table_of(const std::vector<Column>& genes, const std::vector<int>& labels, int classes,
                     std::string (*write)(double)) {
  std::string text = std::to_string(labels.size()) + " " + std::to_string(genes.size()) + " " +
                     std::to_string(classes) + "\n";
  for (std::size_t s = 0; s < labels.size(); ++s) {
    for (const Column& gene : genes) text += write(gene[s]) + " ";
    text += std::to_string(labels[s]) + "\n";
  }
  return text;
}

// An input table, every value exact.
std::string table_text(const std::vector<Column>& genes, const std::vector<int>& labels,
                       int classes) {
  return table_of(genes, labels, classes, exact17);
}

// A result table as the run writes it, values to six decimals.
std::string sample_table(const std::vector<Column>& columns, const std::vector<int>& labels,
                         int classes) {
  return table_of(columns, labels, classes, fixed6);
}

std::string finer_header(int samples) {
  std::string text = "Name\t";
  for (int s = 1; s <= samples; ++s) text += std::to_string(s) + "\t";
  return text + "\n";
}

std::string finer_line(int cluster, const Column& values) {
  std::string text = std::to_string(cluster) + "\t";
  for (double v : values) text += fixed6(v) + "\t";
  return text + "\n";
}

std::string original_gene(const Column* leader, std::size_t samples) {
  std::string text;
  for (std::size_t s = 0; s < samples; ++s)
    text += std::to_string(s + 1) + " " + (leader ? fixed6((*leader)[s]) + " " : "") + "\n";
  return text;
}

RunResult run_in(const ScratchDir& dir, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv{GENECLUST_PATH, "-f", "t.txt"};
  argv.insert(argv.end(), options.begin(), options.end());
  return test_support::run_program(argv, test_support::in_dir(dir.path()));
}

// Runs geneclust on `table`, in a directory that also holds the `earlier` files, and
// compares status, standard output, standard error and every file.
void expect_run(const std::string& table, const std::vector<std::string>& options,
                const std::string& expected_out, const Files& expected_files,
                const Files& earlier = {}, const std::string& expected_err = "") {
  ScratchDir dir;
  test_support::write_file(dir.file("t.txt"), table);
  for (const auto& [name, contents] : earlier) test_support::write_file(dir.file(name), contents);
  const RunResult result = run_in(dir, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(test_support::mask_elapsed_time(result.out), expected_out);
  EXPECT_EQ(result.err, expected_err);
  std::vector<std::string> names{"t.txt"};
  for (const auto& [name, contents] : expected_files) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(test_support::list_dir(dir.path()), names);
  for (const auto& [name, contents] : expected_files) {
    if (test_support::file_exists(dir.file(name))) {
      EXPECT_EQ(read_file(dir.file(name)), contents) << name;
    }
  }
}

const std::vector<int> eight_labels{1, 1, 1, 1, 2, 2, 2, 2};
const std::string echo = "\tFile stem <t.txt>\n";
const std::string elapsed = "\nTOTAL TIME REQUIRED=# millisec\n";
const std::string dashes = "\n----------------------\n";

TEST(EngineEndToEnd, NoClusterWhenTheTopRelevanceIsZero) {
  // Both classes span [-1, 1], so every sample lies in both intervals: relevance 0.
  const Column gene{-1, 1, -1, 1, 1, -1, 1, -1};
  expect_run(table_text({gene}, eight_labels, 2), {},
             echo + "\nNumber of Clusters:  0" + dashes + elapsed,
             {{"RelevanceValues_1.txt", "\nGene 1::0.000000\tIndex::1"},
              {"finercluster.txt", finer_header(8)},
              {"actualgenes.txt", sample_table({}, eight_labels, 2)},
              {"meangenes.txt", sample_table({}, eight_labels, 2)},
              {"originalgene.txt", original_gene(nullptr, 8)}},
             {},
             "geneclust: t.txt: warning: the most relevant gene has a relevance of only 0.0000 "
             "(below 0.05): the dependency degree hardly separates these classes, so the "
             "selected genes carry little information; try a lower threshold (-t), fewer "
             "classes (merge similar ones), or another method for this table\n");
}

TEST(EngineEndToEnd, SingleGeneLeadsOneCluster) {
  // Labels of any values: class 7 spans [-1, -1] and class -3 [1, 1], relevance 1.
  const Column leader{-1, -1, -1, -1, 1, 1, 1, 1};
  const std::vector<int> labels{7, 7, 7, 7, -3, -3, -3, -3};
  expect_run(table_text({leader}, labels, 2), {},
             echo + "\nRank::1\t" + "\nNumber of Clusters:  1" + dashes +
                 "Rank:1\tFeature:1\tSimilarity:1\tRelevance:1.000000\n" + elapsed,
             {{"RelevanceValues_1.txt", "\nGene 1::1.000000\tIndex::1"},
              {"finercluster.txt", finer_header(8) + finer_line(1, leader)},
              {"Cluster-1", "0 1"},
              {"actualgenes.txt", sample_table({leader}, labels, 2)},
              {"meangenes.txt", sample_table({leader}, labels, 2)},
              {"originalgene.txt", original_gene(&leader, 8)}});
}

// Gene 1 spans A [-1, 0], B [-1, 2]: 6 samples in both, relevance 0.25.
// Gene 2 spans A [-1, 2], B [-1, 1]: 7 in both, 0.125. Its zeros show as -0.000000 negated.
// Gene 3 spans [-1, 1] in both classes: relevance 0, and an EPM of all ones.
// Gene 4 spans A [-2, 1], B [-1, 1]: 7 in both, 0.125, ranked after gene 2 by column.
const Column gene1{-1, -1, 0, 0, -1, 2, 0, 1};
const Column gene2{0, 2, -1, -1, 0, 0, 1, -1};
const Column gene3{-1, 1, 1, 1, -1, 1, -1, -1};
const Column gene4{-2, 0, 1, 0, 1, 0, 1, -1};

TEST(EngineEndToEnd, MembersJoinWithEitherSignOrWaitForALaterCluster) {
  // Cluster 1, leader gene 1 (degree 0.25):
  //  gene 2: resultant with gene 1 has 5 ambiguous samples, d = 0.375, x = 0.1875, similarity
  //    0.983. Plus trial (g2 + g1) / 2 = -.5 .5 -.5 -.5 | -.5 1 .5 0: degree 0.125; minus
  //    trial (g1 - g2) / 2 = -.5 -1.5 .5 .5 | -.5 1 -.5 1: A [-1.5, .5], B [-.5, 1], 5 in
  //    both, 0.375 > 0.25: joins with sign -1, sum g1 - g2 = -1 -3 1 1 -1 2 -1 2.
  //  gene 4: d = 0.375, similarity 0.983. Plus (g4 + sum) / 3 = -3 -3 2 1 0 2 0 1 over 3:
  //    0.25; minus (sum - g4) / 3 = 1 -3 0 1 -2 2 -2 3 over 3: 0.375, equal to the cluster's
  //    0.375: rejected.
  //  gene 3: resultant equals gene 1's EPM, d = 0.25, x = 0.125, similarity 0.992. Plus
  //    -2 -2 2 2 -2 3 -2 1 over 3: 0.125; minus 0 -4 0 0 0 1 0 3 over 3: 0.375: rejected.
  //  Mean gene (g1 - g2) / 2; 2 members.
  // Cluster 2, leader gene 4 (0.125), the first free gene in ranking order:
  //  gene 3 (relevance 0): d = 0.125, similarity 0.998. Plus (g3 + g4) / 2 =
  //    -1.5 .5 1 .5 | 0 .5 0 -1: A [-1.5, 1], B [-1, .5], 6 in both, 0.25; minus
  //    (g4 - g3) / 2 = -.5 -.5 0 -.5 | 1 -.5 1 0: 6 in both, 0.25. Equal: sign +1.
  // The two most relevant genes are genes 1 and 2, not the leaders 1 and 4.
  const Column mean1{-0.5, -1.5, 0.5, 0.5, -0.5, 1, -0.5, 1};
  const Column mean2{-1.5, 0.5, 1, 0.5, 0, 0.5, 0, -1};
  const Column minus_gene2{-0.0, -2, 1, 1, -0.0, -0.0, -1, 1};
  expect_run(
      table_text({gene1, gene2, gene3, gene4}, eight_labels, 2), {},
      echo + "\nRank::1\t" + "\n0.250000\t0.250000\t0.375000" + "\nRank::2\t" +
          "\n0.125000\t0.125000\t0.250000" + "\nNumber of Clusters:  2" + dashes +
          "Rank:1\tFeature:1\tSimilarity:2\tRelevance:0.250000\n" +
          "Rank:2\tFeature:4\tSimilarity:2\tRelevance:0.125000\n" + elapsed,
      {{"RelevanceValues_1.txt",
        "\nGene 1::0.250000\tIndex::1\nGene 2::0.125000\tIndex::2\nGene 3::0.125000\tIndex::4"
        "\nGene 4::0.000000\tIndex::3"},
       {"finercluster.txt", finer_header(8) + finer_line(1, gene1) + finer_line(1, minus_gene2) +
                                finer_line(2, gene4) + finer_line(2, gene3)},
       {"Cluster-1", "0 1\n1 -1"},
       {"Cluster-2", "3 1\n2 1"},
       {"actualgenes.txt", sample_table({gene1, gene2}, eight_labels, 2)},
       {"meangenes.txt", sample_table({mean1, mean2}, eight_labels, 2)},
       {"originalgene.txt", original_gene(&gene1, 8)}});
}

// Gene 5 spans A [0, 2], B [-1, 0]: relevance 0.625. Gene 6 spans A [-1, 1], B [-1, 2]: 0.125.
// Their resultant holds 2 ambiguous samples: d = 0.75, x = 0.375, similarity
// 1 / sqrt(1.140625). Plus trial (g6 + g5) / 2: 0.125; minus (g5 - g6) / 2 =
// 1 0 .5 .5 | 0 -.5 -.5 -1: A [0, 1], B [-1, 0], 2 in both, 0.75: joins with sign -1.
const Column gene5{2, 1, 0, 0, -1, -1, -1, 0};
const Column gene6{0, 1, -1, -1, -1, 0, 0, 2};

TEST(EngineEndToEnd, SimilarityEqualToTheThresholdIsNotEnough) {
  const double similarity = 1.0 / std::sqrt(1.140625);
  char exact[64];
  std::snprintf(exact, sizeof exact, "%.17g", similarity);
  char below[64];
  std::snprintf(below, sizeof below, "%.17g", std::nextafter(similarity, 0.0));
  const std::string table = table_text({gene5, gene6}, eight_labels, 2);
  const std::string relevance = "\nGene 1::0.625000\tIndex::1\nGene 2::0.125000\tIndex::2";
  const Column mean{1, 0, 0.5, 0.5, 0, -0.5, -0.5, -1};
  const Column minus_gene6{-0.0, -1, 1, 1, 1, -0.0, -0.0, -2};

  expect_run(
      table, {"-t", below},
      echo + "\tThreshold: " + fixed6(similarity) + "\n" + "\nRank::1\t" +
          "\n0.625000\t0.625000\t0.750000" + "\nNumber of Clusters:  1" + dashes +
          "Rank:1\tFeature:1\tSimilarity:2\tRelevance:0.625000\n" + elapsed,
      {{"RelevanceValues_1.txt", relevance},
       {"finercluster.txt", finer_header(8) + finer_line(1, gene5) + finer_line(1, minus_gene6)},
       {"Cluster-1", "0 1\n1 -1"},
       {"actualgenes.txt", sample_table({gene5}, eight_labels, 2)},
       {"meangenes.txt", sample_table({mean}, eight_labels, 2)},
       {"originalgene.txt", original_gene(&gene5, 8)}});

  // At exactly the similarity gene 6 is no candidate, so it leads cluster 2 itself.
  expect_run(table, {"-t", exact},
             echo + "\tThreshold: " + fixed6(similarity) + "\n" + "\nRank::1\t" + "\nRank::2\t" +
                 "\nNumber of Clusters:  2" + dashes +
                 "Rank:1\tFeature:1\tSimilarity:1\tRelevance:0.625000\n" +
                 "Rank:2\tFeature:2\tSimilarity:1\tRelevance:0.125000\n" + elapsed,
             {{"RelevanceValues_1.txt", relevance},
              {"finercluster.txt", finer_header(8) + finer_line(1, gene5) + finer_line(2, gene6)},
              {"Cluster-1", "0 1"},
              {"Cluster-2", "1 1"},
              {"actualgenes.txt", sample_table({gene5, gene6}, eight_labels, 2)},
              {"meangenes.txt", sample_table({gene5, gene6}, eight_labels, 2)},
              {"originalgene.txt", original_gene(&gene5, 8)}});
}

TEST(EngineEndToEnd, RelevanceTiesKeepColumnOrder) {
  // Relevances 0.5, 1.0, 0.5 (classes [0, 2] and [1, 3] share two samples; 0 0 1 1
  // separates them). Normalisation keeps the order of a gene's values, so the degrees hold.
  const std::string table = "4 3 2\n0 0 0 1\n2 0 2 1\n1 1 1 2\n3 1 3 2\n";
  ScratchDir dir;
  test_support::write_file(dir.file("t.txt"), table);
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir.file("RelevanceValues_1.txt")),
            "\nGene 1::1.000000\tIndex::2\nGene 2::0.500000\tIndex::1\nGene 3::0.500000\tIndex::3");
}

TEST(EngineEndToEnd, WalkStopsAfterFiftyClusters) {
  // 55 equal genes of relevance 1 on two samples. A cluster at degree 1 accepts nothing, so
  // genes 1 to 50 lead one cluster each and genes 51 to 55 stay out; an older Cluster-51 stays.
  const Column gene{-1, 1};
  const std::vector<int> labels{1, 2};
  const std::vector<Column> genes(55, gene);
  std::string out = echo;
  std::string summary;
  std::string relevance;
  std::string finer = finer_header(2);
  Files files;
  for (int n = 1; n <= 55; ++n)
    relevance += "\nGene " + std::to_string(n) + "::1.000000\tIndex::" + std::to_string(n);
  for (int n = 1; n <= 50; ++n) {
    out += "\nRank::" + std::to_string(n) + "\t";
    summary += "Rank:" + std::to_string(n) + "\tFeature:" + std::to_string(n) +
               "\tSimilarity:1\tRelevance:1.000000\n";
    finer += finer_line(n, gene);
    files["Cluster-" + std::to_string(n)] = std::to_string(n - 1) + " 1";
  }
  out += "\nNumber of Clusters: 50" + dashes + summary + elapsed;
  files["RelevanceValues_1.txt"] = relevance;
  files["finercluster.txt"] = finer;
  files["actualgenes.txt"] = sample_table(std::vector<Column>(50, gene), labels, 2);
  files["meangenes.txt"] = files["actualgenes.txt"];
  files["originalgene.txt"] = original_gene(&gene, 2);
  files["Cluster-51"] = "older run";
  expect_run(table_text(genes, labels, 2), {}, out, files, {{"Cluster-51", "older run"}},
             "geneclust: t.txt: warning: 2 classes for 2 samples: most classes have too few "
             "samples for any gene to separate them, so the result says little (are the labels "
             "sample names?)\n");
}

TEST(EngineEndToEnd, ErrorStopsBeforeTheRelevanceFileLeaveAnOlderOneUntouched) {
  struct Case {
    const char* what;
    std::string table;
    std::string message;
  };
  const std::vector<Case> cases{
      {"three labels, two declared", "3 1 2\n1 1\n2 2\n3 3\n", "\nError: Error in Program.\n"},
      {"one label, two declared", "2 1 2\n1 5\n2 5\n", "\nError: Error in Program.\n"},
      {"no class declared", "2 1 0\n1 5\n2 5\n", "\nError: Error in Program.\n"},
      {"a NaN in gene 2", "3 2 2\n1 1 1\n2 nan 2\n3 3 2\n",
       "\nError: Error in RHEPM Computation.\n"},
      {"an infinity in gene 1", "3 2 2\ninf 1 1\n2 2 2\n3 3 2\n",
       "\nError: Error in RHEPM Computation.\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    test_support::write_file(dir.file("t.txt"), c.table);
    test_support::write_file(dir.file("RelevanceValues_1.txt"), "older run");
    const RunResult result = run_in(dir);
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.out, echo + c.message) << c.what;
    EXPECT_EQ(test_support::list_dir(dir.path()),
              (std::vector<std::string>{"RelevanceValues_1.txt", "t.txt"}))
        << c.what;
    EXPECT_EQ(read_file(dir.file("RelevanceValues_1.txt")), "older run") << c.what;
  }
}

}  // namespace
