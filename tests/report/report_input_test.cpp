// Reading the committed fixture folder: the ranking, the clusters, the run record, the
// cross-validation files and the names, as worked out by hand from its files. The folder
// holds what geneclust writes for fixtures/tiny.txt (8 samples, 10 genes), with run.json,
// four folds of cross-validation files and tiny.names made by hand to match it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_input.hpp"
#include "tests/report/fixture_folder.hpp"
#include "tests/support/process.hpp"

namespace {

const std::string fixture = std::string(FIXTURES_DIR) + "/cv";
const std::string names = std::string(FIXTURES_DIR) + "/tiny.names";

TEST(ReportInput, ReadsTheFixtureFolder) {
  const report::ReportInput input = report::read_report_input(fixture, names);
  const report::ResultFolder& folder = input.folder;
  EXPECT_EQ(folder.gene_count(), 10);
  EXPECT_EQ(folder.sample_count(), 8);
  ASSERT_EQ(folder.cluster_count(), 8);
  EXPECT_EQ(folder.stale_cluster_files, 0);
  // Ranks 4 and 6 hold genes 5 and 4; Cluster-7 is "8 1\n7 -1": genes 9 and 8 negated.
  EXPECT_EQ(folder.ranking[3].gene, 5);
  EXPECT_EQ(folder.ranking[5].relevance, 0.5);
  EXPECT_EQ(folder.rank_of_gene[3], 6);
  ASSERT_EQ(folder.clusters[6].size(), 2u);
  EXPECT_EQ(folder.clusters[6][0].gene, 9);
  EXPECT_EQ(folder.clusters[6][1].gene, 8);
  EXPECT_EQ(folder.clusters[6][1].sign, -1);
  EXPECT_EQ(folder.relevant.labels, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));

  ASSERT_TRUE(input.run);
  EXPECT_EQ(input.run->version, "0.2.0");
  EXPECT_EQ(input.run->threshold, 0.9);
  EXPECT_EQ(input.run->input_bytes, 343);
  EXPECT_EQ(input.run->command_line,
            (std::vector<std::string>{"geneclust", "-f", "tiny.txt", "-o", "cv"}));

  ASSERT_TRUE(input.cv);
  EXPECT_EQ(input.cv->folds, 4);
  ASSERT_EQ(input.cv->accuracy.size(), 5u);
  EXPECT_EQ(input.cv->accuracy[2].features, "mean");
  EXPECT_EQ(input.cv->accuracy[2].correct, 5);
  EXPECT_EQ(input.cv->accuracy[3].accuracy, 100);

  EXPECT_EQ(input.labels.short_label(1), "CD19<b>");  // the names file over cv_genes.tsv
  // The description from the names file beside the name, cut where a label is short.
  EXPECT_EQ(input.labels.full_label(4), "LCK's (kinase; gene 4)");
  EXPECT_EQ(input.labels.full_label(5), "CD79A (gene 5)");
  EXPECT_EQ(input.labels.described_label(1), "CD19<b> \xC2\xB7 B-lymphocyte ant\xE2\x80\xA6");
  EXPECT_EQ(input.labels.described_label(5), "CD79A");
  EXPECT_EQ(input.labels.class_label(2), "T<cell>");
}

TEST(ReportInput, NamesFromTheFoldFileWhenNoNamesFileIsGiven) {
  const report::ReportInput input = report::read_report_input(fixture, std::nullopt);
  EXPECT_EQ(input.labels.full_label(8), "HLA-DRA (gene 8)");
  EXPECT_EQ(input.labels.class_label(1), "class 1");
}

TEST(Stability, SortsByShareOfFoldsThenFoldsLedThenRank) {
  // cv_genes.tsv over 4 folds, leader + member per gene 1..10: 4 3 4 3 3 2 3 2 3 1, folds led
  // 4 3 4 2 3 2 1 0 2 0; the ranks of genes 1..10 are 1 2 3 6 4 5 8 9 7 10.
  const report::ReportInput input = report::read_report_input(fixture, std::nullopt);
  const std::vector<report::StableGene> ranking =
      report::stability_ranking(*input.cv, input.folder.rank_of_gene);
  std::vector<int> genes;
  std::vector<double> shares;
  for (const report::StableGene& gene : ranking) {
    genes.push_back(gene.choice.gene);
    shares.push_back(gene.share);
  }
  EXPECT_EQ(genes, (std::vector<int>{1, 3, 2, 5, 4, 9, 7, 6, 8, 10}));
  EXPECT_EQ(shares, (std::vector<double>{1, 1, 0.75, 0.75, 0.75, 0.75, 0.75, 0.5, 0.5, 0.25}));
}

TEST(ReportInput, IgnoresClusterFilesBeyondTheTablesColumns) {
  test_support::ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  test_support::write_file(dir.file("Cluster-9"), "not a cluster");
  test_support::write_file(dir.file("Cluster-10"), "0 1");
  const report::ReportInput input = report::read_report_input(dir.path(), std::nullopt);
  EXPECT_EQ(input.folder.cluster_count(), 8);
  EXPECT_EQ(input.folder.stale_cluster_files, 2);
}

}  // namespace
