// Matrices as pandas, R, spreadsheets and GEO write them: with or without a column of row
// names, separated by tabs, commas or semicolons, compressed, with repeated names and with
// missing values. None may lose a gene or a sample without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::sampletable_in;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// Each test writes a matrix and its labels into a fresh scratch folder, runs the sampletable
// program there, and compares exit status, standard error and the written table with literal text.
// Most tests are tables of cases run by one loop, with the options of a case added to common
// arguments. Since standard error is mostly compared whole, a notice that appears, vanishes or
// changes its wording fails a test as surely as a wrong value does. The compressed inputs are made
// from files in this fixtures folder, whose expected table is stored beside them.
const std::string fixtures = FIXTURES_DIR;

// One frame of four samples s1..s4 (classes AML, ALL, AML, ALL) and three genes:
// TP53 = 1.5 2 0.5 3.25, MYC = 7 8 6 9, EGFR = 0.1 0.2 0.3 0.4.
const std::string labels = "AML\nALL\nAML\nALL\n";
// The first line counts samples, genes and classes. Each further line is one sample: its gene
// values with six decimals, then its class number. Classes are numbered as they first appear in
// the labels, AML 1 and ALL 2, so s2 becomes 2, 8, 0.2 and class 2.
const std::string frame_table =
    "4 3 2\n"
    "1.500000 7.000000 0.100000 1\n"
    "2.000000 8.000000 0.200000 2\n"
    "0.500000 6.000000 0.300000 1\n"
    "3.250000 9.000000 0.400000 2\n";
// The class lines stand before the gene lines in a names file; they are kept apart here because
// some exports change the gene names but not the classes.
const std::string classes = "# class 1\tAML\n# class 2\tALL\n";
// A gene line is number, name and description. These matrices have no descriptions, so each line
// ends in a tab.
const std::string frame_names = classes + "1\tTP53\t\n2\tMYC\t\n3\tEGFR\t\n";

// One way of writing the frame, with what the program must make of it. The expected table is not a
// field, because it is the same for every export.
struct Export {
  const char* writer;
  std::string matrix;
  // Added after the common arguments. Without --genes-in-columns the lines of the matrix are genes
  // and its columns are samples.
  std::vector<std::string> options;
  std::string names;   // the names file expected
  std::string notice;  // on standard error before the report, "" for none
};

// Separator, decimal mark, quoting, orientation and row names differ between the exports, yet each
// must end in the same frame_table. Only the names file and the notice may vary.
TEST(RealExports, EveryWriterOfTheFrameGivesItsTable) {
  // The values 1.5, 2, 0.5 and 3.25 under 'TP53' are not all whole numbers, so the column is taken
  // as a gene without asking, but the user is told. Exports that drop the row names share this
  // text.
  const std::string samples_numbered =
      "m: the first column 'TP53' holds a number on every line, so it is read as the gene "
      "'TP53' and the samples are numbered 1 to 4; give --row-names if it names the samples\n";
  // What marks a first column as names differs by case. An empty corner cell does, even above the
  // numbers 0 to 3, and so do a header one cell shorter than the lines and the ID_REF column of a
  // series matrix. A named column of numbers needs --row-names. When the genes lose their names,
  // the names file holds their numbers instead, as in "1\t1\t".
  const Export exports[] = {
      {"pandas to_csv (an empty corner)",
       ",TP53,MYC,EGFR\ns1,1.5,7,0.1\ns2,2.0,8,0.2\ns3,0.5,6,0.3\ns4,3.25,9,0.4\n",
       {"--genes-in-columns"},
       frame_names,
       ""},
      {"pandas to_csv(index=False)",
       "TP53,MYC,EGFR\n1.5,7,0.1\n2.0,8,0.2\n0.5,6,0.3\n3.25,9,0.4\n",
       {"--genes-in-columns"},
       frame_names,
       samples_numbered},
      {"pandas to_csv of a frame with a default index, numbered from 0",
       ",TP53,MYC,EGFR\n0,1.5,7,0.1\n1,2.0,8,0.2\n2,0.5,6,0.3\n3,3.25,9,0.4\n",
       {"--genes-in-columns"},
       frame_names,
       ""},
      {"pandas to_csv(sep=';', decimal=',')",
       ";TP53;MYC;EGFR\ns1;1,5;7;0,1\ns2;2,0;8;0,2\ns3;0,5;6;0,3\ns4;3,25;9;0,4\n",
       {"--genes-in-columns"},
       frame_names,
       ""},
      {"pandas to_csv(sep='\\t') of the transposed frame",
       "\ts1\ts2\ts3\ts4\nTP53\t1.5\t2.0\t0.5\t3.25\nMYC\t7.0\t8.0\t6.0\t9.0\nEGFR\t0.1\t0.2\t0."
       "3\t0.4\n",
       {},
       frame_names,
       ""},
      {"R write.csv",
       "\"\",\"TP53\",\"MYC\",\"EGFR\"\n\"s1\",1.5,7,0.1\n\"s2\",2,8,0.2\n\"s3\",0.5,6,0.3\n"
       "\"s4\",3.25,9,0.4\n",
       {"--genes-in-columns"},
       frame_names,
       ""},
      {"R write.csv(row.names=FALSE)",
       "\"TP53\",\"MYC\",\"EGFR\"\n1.5,7,0.1\n2,8,0.2\n0.5,6,0.3\n3.25,9,0.4\n",
       {"--genes-in-columns"},
       frame_names,
       samples_numbered},
      {"R write.table(t(m), sep='\\t') (no corner cell)",
       "s1\ts2\ts3\ts4\nTP53\t1.5\t2\t0.5\t3.25\nMYC\t7\t8\t6\t9\nEGFR\t0.1\t0.2\t0.3\t0.4\n",
       {},
       frame_names,
       ""},
      {"R write.table(t(m), sep='\\t', row.names=FALSE)",
       "s1\ts2\ts3\ts4\n1.5\t2\t0.5\t3.25\n7\t8\t6\t9\n0.1\t0.2\t0.3\t0.4\n",
       {},
       classes + "1\t1\t\n2\t2\t\n3\t3\t\n",
       "m: the first column 's1' holds a number on every line, so it is read as the sample 's1' "
       "and the genes are numbered 1 to 3; give --row-names if it names the genes\n"},
      {"a GEO series matrix of numbered probes",
       "!Series_title\t\"frame\"\n!series_matrix_table_begin\n\"ID_REF\"\t\"s1\"\t\"s2\"\t\"s3\"\t"
       "\"s4\"\n7157\t1.5\t2\t0.5\t3.25\n4609\t7\t8\t6\t9\n1956\t0.1\t0.2\t0.3\t0.4\n"
       "!series_matrix_table_end\n",
       {},
       classes + "1\t7157\t\n2\t4609\t\n3\t1956\t\n",
       ""},
      {"a named index counting 1 to 4, read as names when told",
       "id,TP53,MYC,EGFR\n1,1.5,7,0.1\n2,2,8,0.2\n3,0.5,6,0.3\n4,3.25,9,0.4\n",
       {"--genes-in-columns", "--row-names"},
       frame_names,
       ""},
      {"a first column of numbers read as names when told",
       "id,TP53,MYC,EGFR\n10,1.5,7,0.1\n20,2,8,0.2\n30,0.5,6,0.3\n40,3.25,9,0.4\n",
       {"--genes-in-columns", "--row-names"},
       frame_names,
       ""},
  };
  for (const Export& e : exports) {
    SCOPED_TRACE(e.writer);
    ScratchDir dir;
    write_file(dir.file("m"), e.matrix);
    write_file(dir.file("l"), labels);
    std::vector<std::string> args = {"from-tsv", "m", "-l", "l", "-o", "t", "-n", "n"};
    args.insert(args.end(), e.options.begin(), e.options.end());
    auto run = sampletable_in(dir, args);
    // A failed run ends the whole test here, because the output files read next might not exist.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("n")), e.names);
    // The program's name is put in front here, so `notice` is written without it. An export
    // without a notice must leave standard error empty.
    EXPECT_EQ(run.err, e.notice.empty() ? "" : "sampletable: " + e.notice);
    EXPECT_EQ(read_file(dir.file("t")), frame_table);
  }
}

// A first column of different whole numbers could be sample names or a gene's values, and a wrong
// guess would add or lose a gene. The program must therefore refuse until an option settles it.
TEST(RowNames, AFirstColumnThatMayNameTheLinesIsReadOnlyAsTold) {
  // The same text is used with and without --no-row-names, so the option alone turns the refusal
  // into a table. Read as values, 'id' becomes a fourth gene and the first line of the table is "4
  // 4 2".
  const std::string counted =
      "id,TP53,MYC,EGFR\n1,1.5,7,0.1\n2,2,8,0.2\n3,0.5,6,0.3\n4,3.25,9,0.4\n";
  // The numbers 1 to 4 in order and the unordered 1001, 1003, 1002, 1009 are both ambiguous but
  // are refused with different messages. In the last case the header has three cells and the lines
  // four, so the extra column cannot belong to a gene and --no-row-names is refused.
  const struct {
    const char* name;
    std::string matrix;
    std::vector<std::string> options;
    int status;
    std::string out;  // the table, or the line on standard error when refused
  } cases[] = {
      {"refused without a choice",
       counted,
       {},
       1,
       "sampletable: m: the first column 'id' holds the numbers 1 to 4 in order: they are either "
       "the names of the samples (give --row-names) or the values of the gene 'id' (give "
       "--no-row-names)\n"},
      {"refused when they may be identifiers",
       "id,TP53,MYC,EGFR\n1001,1.5,7,0.1\n1003,2,8,0.2\n1002,0.5,6,0.3\n1009,3.25,9,0.4\n",
       {},
       1,
       "sampletable: m: the first column 'id' holds a different whole number on every line: "
       "they are either the names of the samples (give --row-names) or the values of the gene "
       "'id' (give --no-row-names)\n"},
      {"values when told",
       counted,
       {"--no-row-names"},
       0,
       "4 4 2\n1.000000 1.500000 7.000000 0.100000 1\n2.000000 2.000000 8.000000 0.200000 2\n"
       "3.000000 0.500000 6.000000 0.300000 1\n4.000000 3.250000 9.000000 0.400000 2\n"},
      {"no values in a column that has no header cell",
       "TP53,MYC,EGFR\ns1,1.5,7,0.1\ns2,2,8,0.2\ns3,0.5,6,0.3\ns4,3.25,9,0.4\n",
       {"--no-row-names"},
       1,
       "sampletable: m: the header has one cell fewer than the lines, so the first column holds "
       "row names; --no-row-names cannot read it as values\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m"), c.matrix);
    write_file(dir.file("l"), labels);
    std::vector<std::string> args = {"from-tsv", "m", "-l", "l", "--genes-in-columns", "-o", "t"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = sampletable_in(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // `out` is compared with the table or with standard error depending on the expected status, so
    // a case must set the two together.
    if (c.status == 0) {
      EXPECT_EQ(read_file(dir.file("t")), c.out);
    } else {
      EXPECT_EQ(run.err, c.out);
      // A refusal must not leave a table behind that a later step could take for a result.
      EXPECT_FALSE(test_support::file_exists(dir.file("t")));
    }
  }
}

TEST(Separators, AGivenSeparatorOverridesTheHeadersLook) {
  // Each header misleads the detection; each matrix has four samples, 1.5 (AML) and 2 (ALL)
  // twice.
  const struct {
    const char* name;
    std::string matrix;
    // The last two entries must be --sep and its value: the loop cuts exactly two off the end for
    // the run that is meant to fail.
    std::vector<std::string> options;
  } cases[] = {
      // One gene whose name holds a comma, so the header looks comma-separated.
      {"tab", "TP53,x\ns1\t1.5\ns2\t2\ns3\t1.5\ns4\t2\n", {"--genes-in-columns", "--sep", "tab"}},
      // A tab inside a quoted sample name makes the header look tab-separated.
      {"comma", "id,\"a\tb\",c,d,e\nTP53,1.5,2,1.5,2\n", {"--sep", ","}},
      // Unquoted commas in the sample names, and a decimal comma.
      {"semicolon", "id;a,1;b,2;c;d\nTP53;1,5;2;1,5;2\n", {"--sep", ";"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m"), c.matrix);
    write_file(dir.file("l"), "AML\nALL\nAML\nALL\n");
    std::vector<std::string> args = {"from-tsv", "m", "-l", "l", "-o", "t"};
    // The first run gets everything but the separator; in the "tab" case that still includes
    // --genes-in-columns.
    args.insert(args.end(), c.options.begin(), c.options.end() - 2);
    auto misled = sampletable_in(dir, args);
    // This shows that detection fails on the matrix. Without it, the second run would pass even if
    // --sep were ignored.
    EXPECT_EQ(misled.status, 1) << "the header alone should mislead";
    args.insert(args.end(), c.options.end() - 2, c.options.end());
    auto run = sampletable_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // All three matrices hold one gene with the values 1.5, 2, 1.5, 2, so one table serves them
    // all. In the semicolon case 1.5 is written "1,5".
    EXPECT_EQ(read_file(dir.file("t")), "4 1 2\n1.500000 1\n2.000000 2\n1.500000 1\n2.000000 2\n");
  }
  ScratchDir dir;
  // Neither m nor l exists in this folder, so status 2 and the message about --sep can only come
  // from the options; a refused input gives status 1.
  auto run = sampletable_in(dir, {"from-tsv", "m", "-l", "l", "-o", "t", "--sep", "|"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--sep takes tab, ',' or ';', not '|'"), std::string::npos) << run.err;
}

// A user should be able to mend a matrix in one pass, so the message gives the full count and
// lists up to ten places in file order with line, gene and sample.
TEST(MissingValues, AreReportedAllAtOnce) {
  const std::string complete = "; both programs need a complete table of finite numbers";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string matrix;
    std::string message;
  } cases[] = {
      {"two in a GCT file",
       {"from-gct", "m", "l"},
       "#1.2\n2\t2\nName\tDescription\ta\tb\ng1\t\tNA\t1\ng2\t\t2\tx\n",
       "m: 2 values are missing or not finite numbers" + complete +
           " (impute or drop them first). All of them:\n"
           "  m:4: gene 'g1' (gene 1), sample 'a' (sample 1): a missing value 'NA'\n"
           "  m:5: gene 'g2' (gene 2), sample 'b' (sample 2): 'x' is not a number\n"},
      // Twelve: the first column's two come first on their lines, though it was read last.
      {"twelve in a matrix without row names",
       {"from-tsv", "m", "-l", "l", "--genes-in-columns"},
       "g1,g2,g3,g4,g5,g6\nNA,,3,4,5,6\n1,NA,NA,NA,NA,NA\nNA,NA,NA,NA,1,inf\n",
       "m: 12 values are missing or not finite numbers" + complete +
           " (impute or drop them first). The first 10:\n"
           "  m:2: gene 'g1' (gene 1), sample '1' (sample 1): a missing value 'NA'\n"
           "  m:2: gene 'g2' (gene 2), sample '1' (sample 1): a missing value (an empty cell)\n"
           "  m:3: gene 'g2' (gene 2), sample '2' (sample 2): a missing value 'NA'\n"
           "  m:3: gene 'g3' (gene 3), sample '2' (sample 2): a missing value 'NA'\n"
           "  m:3: gene 'g4' (gene 4), sample '2' (sample 2): a missing value 'NA'\n"
           "  m:3: gene 'g5' (gene 5), sample '2' (sample 2): a missing value 'NA'\n"
           "  m:3: gene 'g6' (gene 6), sample '2' (sample 2): a missing value 'NA'\n"
           "  m:4: gene 'g1' (gene 1), sample '3' (sample 3): a missing value 'NA'\n"
           "  m:4: gene 'g2' (gene 2), sample '3' (sample 3): a missing value 'NA'\n"
           "  m:4: gene 'g3' (gene 3), sample '3' (sample 3): a missing value 'NA'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m"), c.matrix);
    // The label file must suit the command: a class file for from-gct, one label per line for
    // from-tsv.
    write_file(dir.file("l"), c.args[0] == "from-gct" ? "2 2 1\nA B\n" : "A\nB\nA\n");
    auto args = c.args;
    args.insert(args.end(), {"-o", "t"});
    auto run = sampletable_in(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sampletable: " + c.message);
    EXPECT_FALSE(test_support::file_exists(dir.file("t")));
  }
}

// The genes read g1, g2, g1, g3, g2, g3, so three names repeat. The warning counts all three but
// shows only g1 (1 and 3) and g2 (2 and 5). A single repeated name, the sample 'a', gets its own
// wording.
TEST(RepeatedNames, AreAllowedWithAWarningNamingTheFirstTwo) {
  ScratchDir dir;
  write_file(dir.file("m"),
             "id\ta\tb\ta\ng1\t1\t2\t3\ng2\t4\t5\t6\ng1\t7\t8\t9\ng3\t0\t0\t0\n"
             "g2\t1\t1\t1\ng3\t2\t2\t2\n");
  write_file(dir.file("l"), "A\nB\nA\n");
  auto run = sampletable_in(dir, {"from-tsv", "m", "-l", "l", "-o", "t"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "sampletable: m: warning: 3 gene names stand more than once, among them 'g1' (genes 1 "
            "and 3) and 'g2' (genes 2 and 5)\n"
            "sampletable: m: warning: the sample name 'a' stands more than once (samples 1 and "
            "3)\n"
            "sampletable: l: warning: the class 'B' has a single sample, 'b' (sample 2); no gene "
            "can tell a class of one sample from the others reliably\n");
  // Six genes and three samples remain: repeated names are neither merged nor dropped.
  EXPECT_EQ(run.out, "t: 3 samples, 6 genes, 2 classes\n");
}

TEST(CompressedInput, GzipFilesAndStandardInputAreReadDirectly) {
  ScratchDir dir;
  for (const char* name : {"tiny.gct", "tiny.cls", "tiny_genes_in_rows.tsv"}) {
    // After -c and the script, the shell takes the next arguments as $0 and $1. Passing the paths
    // this way, in quotes, keeps spaces in them from splitting the command.
    auto zipped =
        test_support::run_program({"/bin/sh", "-c", "gzip -c \"$0\" > \"$1\"",
                                   fixtures + "/" + name, dir.file(std::string(name) + ".gz")});
    ASSERT_EQ(zipped.status, 0) << zipped.err;
  }
  const std::string table = read_file(fixtures + "/tiny.table");
  auto gct = sampletable_in(dir, {"from-gct", "tiny.gct.gz", "tiny.cls.gz", "-o", "-"});
  // A build without zlib refuses the file with this text, so the test is skipped before any check
  // can fail.
  if (gct.err.find("without zlib") != std::string::npos) GTEST_SKIP() << gct.err;
  EXPECT_EQ(gct.status, 0) << gct.err;
  EXPECT_EQ(gct.out, table);
  // A compressed matrix on standard input, the labels from a file.
  write_file(dir.file("l"), read_file(fixtures + "/tiny.labels"));
  // The shell is here only for the redirection; exec replaces it with the program, so the status
  // is the program's own. "-" stands for standard input as the matrix and for standard output as
  // the table.
  auto tsv = test_support::run_program(
      {"/bin/sh", "-c", "exec \"$0\" from-tsv - -l l -o - < tiny_genes_in_rows.tsv.gz",
       SAMPLETABLE_PATH},
      sampletable_tests::in_dir(dir.path()));
  EXPECT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_EQ(tsv.out, table);
}

}  // namespace
