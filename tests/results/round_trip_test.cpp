// Every format of a result folder read back as written, and the rules the readers hold every
// program to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/output/text_writer.hpp"
#include "results/cluster_file.hpp"
#include "results/clusters_table.hpp"
#include "results/file_names.hpp"
#include "results/names_file.hpp"
#include "results/ranking_file.hpp"
#include "results/run_record.hpp"

namespace {

using results::TextInput;

// What `write` writes, as text.
template <class Write>
std::string written(Write write) {
  // The writer gathers its output in memory. It is flushed before the text is taken, so nothing
  // the callback wrote can still be waiting in the writer.
  common::TextWriter out = common::TextWriter::in_memory();
  write(out);
  out.flush();
  return out.take_text();
}

// The detail of the failure `read` stops with, or "" when it does not stop.
template <class Read>
std::string refusal(Read read) {
  // Only common::Failure is caught. An exception of another type leaves this function and fails
  // the test, so a reader that breaks in an unplanned way is not mistaken for one that refuses its
  // input.
  try {
    read();
  } catch (const common::Failure& failure) {
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
    // The detail is returned even when the fault is of the wrong kind, so a test shows both
    // mismatches at once.
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    return failure.detail();
  }
  return "";
}

TEST(RankingFile, ReadsBackWhatIsWritten) {
  // Relevances of a run keep six decimals, so these read back exactly as the text says.
  const std::vector<results::RankedGene> genes = {{3, 1.0}, {1, 0.5}, {4, 0.25}, {2, 0.0}};
  const std::string text = written([&](common::TextWriter& out) {
    for (std::size_t i = 0; i < genes.size(); ++i)
      results::write_ranking_line(out, static_cast<int>(i) + 1, genes[i].relevance, genes[i].gene);
  });
  // Each line starts with its newline instead of ending in one. The text therefore opens with an
  // empty line and has no newline at its end, which is why the reader insists on an empty first
  // line.
  EXPECT_EQ(text,
            "\nGene 1::1.000000\tIndex::3\nGene 2::0.500000\tIndex::1\nGene 3::0.250000\tIndex::4"
            "\nGene 4::0.000000\tIndex::2");
  const results::Ranking ranking = results::read_ranking(TextInput("r", text));
  // Fatal, because the loop below indexes the genes read back by the length of the written list.
  ASSERT_EQ(ranking.genes.size(), genes.size());
  for (std::size_t i = 0; i < genes.size(); ++i) {
    EXPECT_EQ(ranking.genes[i].gene, genes[i].gene);
    EXPECT_EQ(ranking.genes[i].relevance, genes[i].relevance);
  }
  // The inverse of the ranking: the index is the gene number minus 1 and the value is its rank,
  // counted from 1. Gene 1 was written second, gene 2 last, gene 3 first and gene 4 third, which
  // gives 2, 4, 1, 3.
  EXPECT_EQ(ranking.rank_of_gene, (std::vector<int>{2, 4, 1, 3}));
}

TEST(RankingFile, RefusesWhatNoRunWrites) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Gene 1::1.0\tIndex::1",
       "r:1: expected the empty first line of a ranking, found 'Gene "
       "1::1.0\\tIndex::1'"},
      {"\n", "r: holds no gene"},
      {"\nGene 1::1.0\tIndex::1\tx",
       "r:2: expected 'Gene <rank>::<relevance><TAB>Index::<gene>', found "
       "'Gene 1::1.0\\tIndex::1\\tx'"},
      {"\nGene 2::1.0\tIndex::1", "r:2: expected rank 1, found 2"},
      {"\nGene 1::1.5\tIndex::1",
       "r:2: the relevance of a gene lies between 0 and 1, found 'Gene 1::1.5\\tIndex::1'"},
      {"\nGene 1::1\tIndex::1\nGene 2::1\tIndex::3",
       "r:3: gene 3 is outside 1..2, the genes this ranking holds"},
      {"\nGene 1::1\tIndex::2\nGene 2::1\tIndex::2",
       "r:3: gene 2 is ranked twice (also at rank 1)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] { results::read_ranking(TextInput("r", c.text)); }), c.message);
}

TEST(ClusterFile, ReadsBackWhatIsWrittenAndRefusesClashes) {
  const std::vector<results::ClusterGene> first = {{3, 1}, {1, -1}, {4, 1}};
  const std::string text =
      written([&](common::TextWriter& out) { results::write_cluster_file(out, first); });
  // The file holds columns counted from 0, while genes in memory count from 1, so gene 3 with sign
  // 1 becomes "2 1". Newlines stand between lines only, with none after the last.
  EXPECT_EQ(text, "2 1\n0 -1\n3 1");
  // One slot per gene at index gene minus 1, where 0 means that no cluster holds it yet. Reading
  // cluster 1 with genes 3, 1 and 4 puts a 1 at indexes 2, 0 and 3, and the slots of genes 2 and 5
  // stay 0.
  std::vector<int> owner(5, 0);
  const std::vector<results::ClusterGene> back =
      results::read_cluster_file(TextInput("Cluster-1", text), 1, 5, owner);
  ASSERT_EQ(back.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(back[i].gene, first[i].gene);
    EXPECT_EQ(back[i].sign, first[i].sign);
  }
  EXPECT_EQ(owner, (std::vector<int>{1, 0, 1, 1, 0}));

  // Cluster 2 of a ranking of `genes` genes, after cluster 1 above.
  const struct {
    // Columns 1 and 4 are the ones still free after cluster 1, so "4 1" is a valid leader line and
    // the cases that start with it fail on their second line. The separator is exactly one blank.
    const char* text;
    int genes;
    const char* message;
  } cases[] = {
      {"", 5, "Cluster-2: is empty: expected the cluster's leader"},
      {"4 -1", 5, "Cluster-2:1: the leader must have the sign 1"},
      {"4 1\n5 1", 5, "Cluster-2:2: column 5 is outside 0..4, the genes of the ranking"},
      {"4 1\n0 1", 5, "Cluster-2:2: column 0 is already in cluster 1"},
      {"4 1\n1 2", 5, "Cluster-2:2: expected '<0-based column> 1' or '<column> -1', found '1 2'"},
      {"4  1", 5, "Cluster-2:1: expected '<0-based column> 1' or '<column> -1', found '4  1'"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, since the reader records owners in the vector it is given and
    // one case must not influence the next.
    std::vector<int> taken = owner;
    EXPECT_EQ(refusal([&] {
                results::read_cluster_file(TextInput("Cluster-2", c.text), 2, c.genes, taken);
              }),
              c.message);
  }
}

TEST(ClustersTable, ReadsBackWhatIsWritten) {
  // The rows are grouped by cluster with the leader first, as the reader demands. Between them
  // they cover an empty name, a name with blanks, a negative sign and empty descriptions. The
  // relevances need at most two decimals, so writing them with six loses nothing and they can be
  // compared exactly.
  const std::vector<results::ClustersRow> rows = {{1, true, 3, "TP53", 1, 1.0, "tumour protein"},
                                                  {1, false, 1, "", -1, 0.75, ""},
                                                  {1, false, 4, "with blank", 1, 0.25, ""},
                                                  {2, true, 2, "MYC", 1, 0.5, "oncogene"}};
  const std::string text =
      written([&](common::TextWriter& out) { results::write_clusters_table(out, rows); });
  const std::vector<results::ClustersRow> back =
      results::read_clusters_table(TextInput("clusters.tsv", text));
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].cluster, rows[i].cluster);
    EXPECT_EQ(back[i].leader, rows[i].leader);
    EXPECT_EQ(back[i].gene, rows[i].gene);
    EXPECT_EQ(back[i].name, rows[i].name);
    EXPECT_EQ(back[i].sign, rows[i].sign);
    EXPECT_EQ(back[i].relevance, rows[i].relevance);
    EXPECT_EQ(back[i].description, rows[i].description);
  }
  // A table with a header and no rows is valid and counts as 0 clusters, not as a failure.
  EXPECT_EQ(results::cluster_count(back), 2);
  EXPECT_EQ(results::cluster_count(results::read_clusters_table(
                TextInput("clusters.tsv", "cluster\trole\tgene\tname\tsign\trelevance\n"))),
            0);
}

TEST(ClustersTable, DescriptionsTakeASeventhColumnOnlyWhenThereAreAny) {
  std::vector<results::ClustersRow> rows = {{1, true, 3, "TP53", 1, 1.0, "tumor\tprotein"},
                                            {1, false, 1, "", -1, 0.75, ""}};
  const std::string text =
      written([&](common::TextWriter& out) { results::write_clusters_table(out, rows); });
  // One described row is enough to give every row the seventh cell, so the undescribed member ends
  // in a tab. The tab inside the description is written as a blank, as it would otherwise split
  // the cell in two.
  EXPECT_EQ(text,
            "cluster\trole\tgene\tname\tsign\trelevance\tdescription\n"
            "1\tleader\t3\tTP53\t1\t1.000000\ttumor protein\n1\tmember\t1\t\t-1\t0.750000\t\n");
  const std::vector<results::ClustersRow> back =
      results::read_clusters_table(TextInput("clusters.tsv", text));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].description, "tumor protein");
  EXPECT_EQ(back[1].description, "");
  // With the only description gone, the column disappears from the header and from both rows.
  rows[0].description.clear();
  EXPECT_EQ(written([&](common::TextWriter& out) { results::write_clusters_table(out, rows); }),
            "cluster\trole\tgene\tname\tsign\trelevance\n"
            "1\tleader\t3\tTP53\t1\t1.000000\n1\tmember\t1\t\t-1\t0.750000\n");
}

TEST(ClustersTable, RefusesRowsOutOfPlace) {
  const std::string header = "cluster\trole\tgene\tname\tsign\trelevance\n";
  const struct {
    // The text is a std::string because most cases are joined from the header and their rows.
    // Clusters must be numbered 1, 2, and so on without a gap, each opened by its leader. Before
    // the first leader the current cluster is 0, hence "a row of cluster 0" in the message for an
    // early member.
    std::string text;
    const char* message;
  } cases[] = {
      {"cluster\trole\n",
       "c:1: expected the header 'cluster<TAB>role<TAB>gene<TAB>name<TAB>sign"
       "<TAB>relevance', found 'cluster\\trole'"},
      {header + "1\tmember\t1\t\t1\t1.0\n",
       "c:2: expected a row of cluster 0 or the leader of the next, found a member of cluster 1"},
      {header + "2\tleader\t1\t\t1\t1.0\n",
       "c:2: expected the leader of cluster 1, found cluster 2"},
      {header + "1\tleader\t1\t\t-1\t1.0\n", "c:2: the sign of a leader is 1, found -1"},
      {header + "1\tleader\t1\t\t1\t1.0\n1\tmember\t1\t\t1\t1.0\n", "c:3: gene 1 is in two rows"},
      {header + "1\tleader\t0\t\t1\t1.0\n", "c:2: gene numbers start at 1, found 0"},
      {header + "1\tleader\t1\t\t1\n",
       "c:2: expected 'CLUSTER<TAB>leader|member<TAB>GENE<TAB>NAME<TAB>SIGN<TAB>RELEVANCE', found "
       "'1\\tleader\\t1\\t\\t1'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] { results::read_clusters_table(TextInput("c", c.text)); }), c.message);
}

TEST(RunRecord, ReadsBackWhatIsWritten) {
  // The fingerprint is optional, so the record makes the round trip once with it and once without.
  for (const bool fingerprinted : {true, false}) {
    results::RunRecord record;
    record.program = "geneclust";
    record.version = "1.2.3";
    // The quotes and the tab cannot stand unescaped in a JSON string, so these arguments show that
    // escaping and unescaping cancel out.
    record.command_line = {"geneclust", "-f", "my \"table\".txt", "-o", "out\tdir"};
    record.input.path = "my \"table\".txt";
    if (fingerprinted)
      record.input.fingerprint = results::InputFingerprint{1234, std::string(64, 'a')};
    record.input.samples = 40;
    record.input.genes = 500;
    record.input.classes = 2;
    record.threshold = 0.75;
    record.clusters = 7;
    const std::string text =
        written([&](common::TextWriter& out) { results::write_run_record(out, record); });
    const results::RecordedRun back = results::read_run_record(TextInput("run.json", text));
    EXPECT_EQ(back.program, record.program);
    EXPECT_EQ(back.version, record.version);
    EXPECT_EQ(back.command_line, record.command_line);
    EXPECT_EQ(back.input_path, record.input.path);
    if (fingerprinted) {
      EXPECT_EQ(back.input_bytes, 1234);
      EXPECT_EQ(back.input_sha256, std::string(64, 'a'));
    } else {
      // A missing fingerprint must come back as unset fields.
      EXPECT_FALSE(back.input_bytes);
      EXPECT_FALSE(back.input_sha256);
    }
    EXPECT_EQ(back.samples, 40);
    EXPECT_EQ(back.genes, 500);
    EXPECT_EQ(back.classes, 2);
    // 0.75 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(back.threshold, 0.75);
    EXPECT_EQ(back.clusters, 7);
  }
}

TEST(NamesFile, ReadsBackWhatIsWritten) {
  const std::vector<std::string> classes = {"AML", "ALL"};
  const std::vector<std::string> genes = {"TP53", "MYC", "B cell marker"};
  const std::vector<std::string> descriptions = {"tumour protein", "", "CD19"};
  const std::string text = written([&](common::TextWriter& out) {
    results::write_names_file(out, classes, genes, descriptions);
  });
  // Class labels and gene numbers come from the position in their vectors, counted from 1. A gene
  // without a description keeps its second tab, as the line of MYC shows.
  EXPECT_EQ(text,
            "# class 1\tAML\n# class 2\tALL\n1\tTP53\ttumour protein\n2\tMYC\t\n"
            "3\tB cell marker\tCD19\n");
  const results::NamesFile back = results::read_names_file(TextInput("n", text));
  EXPECT_EQ(back.classes, (std::map<int, std::string>{{1, "AML"}, {2, "ALL"}}));
  EXPECT_EQ(back.genes, genes);
  EXPECT_EQ(back.descriptions, descriptions);
}

TEST(NamesFile, OneSetOfRulesForHandWrittenFiles) {
  // Blanks around the cells, comments, blank lines, a byte order mark, CRLF and cells beyond the
  // description are all taken.
  const results::NamesFile names =
      results::read_names_file(TextInput("n",
                                         "\xEF\xBB\xBF# made by hand\r\n  # class 7\t T cell "
                                         "\r\n\r\n 1 \t G1 \r\n\t\n2\tG2\tdesc\textra\r\n"
                                         "   # another comment\n3\tG3"));
  // "# made by hand" is an ordinary comment, as it does not start with "# class". The label is
  // kept as written, so a file may name class 7 alone.
  EXPECT_EQ(names.classes, (std::map<int, std::string>{{7, "T cell"}}));
  EXPECT_EQ(names.genes, (std::vector<std::string>{"G1", "G2", "G3"}));
  // A missing description is stored as an empty string, which keeps this list parallel to the
  // genes. The cell "extra" is dropped.
  EXPECT_EQ(names.descriptions, (std::vector<std::string>{"", "desc", ""}));

  // Gene numbers must run 1, 2, 3 without a gap, and a name made only of blanks counts as missing.
  // A line that starts as a class line must be a complete one; it does not fall back to being a
  // comment.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"# class 1\tA\n1\tG1\t\n3\tG3\t\n",
       "n:3: expected the line of gene 2 (number<TAB>name<TAB>description), found "
       "'3\\tG3\\t'"},
      {"1\tG1\n2\n", "n:2: gene 2 has no name"},
      {"1\tG1\n2\t  \n", "n:2: gene 2 has no name"},
      {"# class 1\tA\n", "n: no gene lines"},
      {"# class x\tA\n1\tG1\n",
       "n:1: expected '# class <label><TAB><name>', found '# class x\\tA'"},
      {"# class 1\tA\n# class 1\tB\n1\tG1\n", "n:2: class 1 is named twice"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal([&] { results::read_names_file(TextInput("n", c.text)); }), c.message);

  // A count that differs in either direction is refused, and only an equal one passes.
  EXPECT_EQ(refusal([&] { results::require_gene_count(names, 4, "the table t.txt"); }),
            "n: names 3 genes, but the table t.txt has 4");
  EXPECT_EQ(refusal([&] { results::require_gene_count(names, 2, "the table t.txt"); }),
            "n: names 3 genes, but the table t.txt has 2");
  EXPECT_EQ(refusal([&] { results::require_gene_count(names, 3, "the table t.txt"); }), "");
}

// Found by fuzzing: "\t# class 1" trims to a class line whose first cell is empty, and the
// label was cut from that cell past its end (std::out_of_range, an abort).
TEST(NamesFile, AClassLineAfterATabIsRefusedNotCutPastItsEnd) {
  // The message quotes the first line with its leading tabs, not the trimmed form, so the expected
  // text is cut from the raw input up to the newline.
  for (const char* text : {"\t# class 1\tAML\n1\tG1\n", "\t\t\t# class 1\n1\tG1\n"})
    EXPECT_EQ(
        refusal([&] { results::read_names_file(TextInput("n", text)); }),
        "n:1: expected '# class <label><TAB><name>', found " +
            common::quoted(std::string_view(text).substr(0, std::string_view(text).find('\n'))));
}

// Numbers run from 1 to 50, and 0 means that the name is not a cluster file. The match is exact: a
// leading zero, a trailing blank or a lower-case c rules a name out.
TEST(FileNames, ClusterFilesAreTheOnesARunWrites) {
  EXPECT_EQ(results::cluster_file_number("Cluster-1"), 1);
  EXPECT_EQ(results::cluster_file_number("Cluster-50"), 50);
  for (const char* other : {"Cluster-0", "Cluster-51", "Cluster-07", "Cluster-", "Cluster-x",
                            "Cluster-1 ", "cluster-1", "Cluster-100"})
    EXPECT_EQ(results::cluster_file_number(other), 0) << other;
  EXPECT_EQ(results::result_file_names().size(), 55u);
  // The folder "." adds no prefix, and a slash is added only when the folder does not already end
  // in one.
  EXPECT_EQ(results::folder_file(".", "a"), "a");
  EXPECT_EQ(results::folder_file("d/", "a"), "d/a");
  EXPECT_EQ(results::folder_file("d", "a"), "d/a");
}

}  // namespace
