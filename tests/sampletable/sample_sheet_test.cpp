// Labels as pandas and R write them, written by pandas and R themselves: sample sheets in any
// row order, R's default write.table as a table and as a label file, a class column of the
// table, and the files that used to give one class per sample or labels shifted by one without
// a word. The writers' tests are skipped where /usr/bin/python3 lacks pandas or Rscript is
// missing.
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

// Six samples s1..s6 of classes AML, ALL, AML, ALL, AML, ALL and two genes,
// TP53 = 1.5 2 0.5 3.25 1 4 and MYC = 7 8 6 9 5 10; the sheets list them as s4 s1 s6 s3 s2 s5.
const std::string six_samples =
    "6 2 2\n1.500000 7.000000 1\n2.000000 8.000000 2\n0.500000 6.000000 1\n"
    "3.250000 9.000000 2\n1.000000 5.000000 1\n4.000000 10.000000 2\n";
// Classes are numbered by first appearance in the table's order of samples: s1 is AML, so AML is 1
// and ALL is 2. The sheets start with s4, an ALL sample, so numbering by the order of their rows
// would swap the two and fail the comparison. The tab that ends each gene line is the separator
// before an empty description.
const std::string six_names = "# class 1\tAML\n# class 2\tALL\n1\tTP53\t\n2\tMYC\t\n";

// Run with python3 -c, in the scratch folder, so the bare file names land there. The positions in
// `order` count from 0, so 3, 0, 5, 2, 1, 4 gives s4 s1 s6 s3 s2 s5. `classes[1:]` leaves out the
// first label, so pandas_short.txt has a header and five labels: six lines, as many as there are
// samples, which makes the line count useless for telling the header.
const char* const pandas_writer = R"(
import pandas as pd
names = ["s1", "s2", "s3", "s4", "s5", "s6"]
classes = ["AML", "ALL", "AML", "ALL", "AML", "ALL"]
expr = pd.DataFrame({"TP53": [1.5, 2, 0.5, 3.25, 1, 4], "MYC": [7, 8, 6, 9, 5, 10]}, index=names)
expr.to_csv("expr.csv")
order = [3, 0, 5, 2, 1, 4]
sheet = pd.DataFrame({"sample": [names[i] for i in order], "class": [classes[i] for i in order]})
sheet.to_csv("pandas_sheet.csv", index=False)
sheet.to_csv("pandas_sheet.tsv", sep="\t", index=False)
sheet.to_csv("pandas_sheet_semicolon.csv", sep=";", index=False)
pd.Series([classes[i] for i in order], index=[names[i] for i in order], name="class").to_csv(
    "pandas_series.csv")
pd.Series(classes).to_csv("pandas_series_positions.csv")
pd.Series(classes[1:], name="diagnosis").to_csv("pandas_short.txt", index=False)
with_class = expr.copy()
with_class["class"] = classes
with_class.to_csv("pandas_with_class.csv")
)";

// The same six samples and the same shuffled order, counted from 1 as R does. By default
// write.table quotes strings and writes a header one field shorter than the rows, since the row
// names get no heading; r_unquoted.txt has neither quotes nor header. `t(expr)` turns the frame so
// that genes stand in rows, which is why its case below goes without --genes-in-columns.
const char* const r_writer = R"(
names <- c("s1", "s2", "s3", "s4", "s5", "s6")
classes <- c("AML", "ALL", "AML", "ALL", "AML", "ALL")
order <- c(4, 1, 6, 3, 2, 5)
y <- setNames(classes[order], names[order])
write.table(y, "r_vector.txt")
write.csv(data.frame(sample = names[order], class = classes[order]), "r_sheet.csv",
          row.names = FALSE)
write.table(y, "r_unquoted.txt", quote = FALSE, col.names = FALSE)
writeLines(classes, "r_labels.txt")
expr <- data.frame(TP53 = c(1.5, 2, 0.5, 3.25, 1, 4), MYC = c(7, 8, 6, 9, 5, 10), row.names = names)
write.table(expr, "r_table.txt")
write.table(t(expr), "r_table_genes_in_rows.txt")
with_class <- expr
with_class$class <- classes
write.table(with_class, "r_with_class.txt")
)";

// Writes the files of `program` run by `interpreter` into `dir`; false when the writer is
// missing here.
bool write_with(const std::vector<std::string>& interpreter, const std::string& program,
                const ScratchDir& dir, std::string& why) {
  // The program text goes last, as the one argument that follows -c or -e.
  std::vector<std::string> args = interpreter;
  args.push_back(program);
  const auto run = test_support::run_program(args, sampletable_tests::in_dir(dir.path()));
  // Set on success too, but the callers use it just for the skip message. It is empty when the
  // interpreter itself is missing, as run_program then reports status 127 with nothing on standard
  // error.
  why = run.err;
  return run.status == 0;
}

// Gives each test its own folder holding the files of both writers, made anew before the test body
// runs. Both must succeed: a test that needs the files of one writer is still skipped when the
// other is missing.
class RealWriters : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, and googletest then leaves out the test body, so no test runs
  // on half of the files.
  void SetUp() override {
    std::string why;
    if (!write_with({"/usr/bin/python3", "-c"}, pandas_writer, dir_, why))
      GTEST_SKIP() << "Debian's /usr/bin/python3 with pandas (python3-pandas) cannot write the "
                      "files here: "
                   << why;
    if (!write_with({"Rscript", "-e"}, r_writer, dir_, why))
      GTEST_SKIP() << "Rscript (r-base-core) cannot write the files here: " << why;
  }
  // Built before SetUp and destroyed with the fixture, so what one test writes here is never seen
  // by the next.
  ScratchDir dir_;
};

// Holds many spellings of the same data to one result: each case must give the same table and the
// same names file, byte for byte. Sheets that name the samples have to be matched by name, because
// their rows are shuffled; the class lists without names are already in the table's order.
TEST_F(RealWriters, EveryShapeOfLabelsGivesTheTwoClassTable) {
  // pandas writes one sample per row, so the genes are the columns and the option has to go with
  // the file.
  const std::vector<std::string> frame = {"expr.csv", "--genes-in-columns"};
  const struct {
    const char* writer;
    std::vector<std::string> matrix;  // the matrix and its options
    std::vector<std::string> labels;  // -l FILE and options, or --label-column
    // Ends with its own newline but lacks the program's prefix, which is added in the comparison.
    std::string notice;               // on standard error, "" for none
  } cases[] = {
      {"pandas to_csv of a sheet", frame, {"-l", "pandas_sheet.csv"}, ""},
      {"pandas to_csv(sep='\\t') of a sheet", frame, {"-l", "pandas_sheet.tsv"}, ""},
      {"pandas to_csv(sep=';') of a sheet", frame, {"-l", "pandas_sheet_semicolon.csv"}, ""},
      {"pandas Series.to_csv with the samples as index", frame, {"-l", "pandas_series.csv"}, ""},
      {"pandas Series.to_csv with its default index",
       frame,
       {"-l", "pandas_series_positions.csv"},
       "pandas_series_positions.csv: column 1 counts the rows in order, as a position index "
       "does, so the labels of column 2 '0' are taken in the order of the table's samples\n"},
      {"R write.csv of a sheet", frame, {"-l", "r_sheet.csv"}, ""},
      {"R write.table of a named vector", frame, {"-l", "r_vector.txt"}, ""},
      {"R write.table of a frame, one label per line",
       {"r_table.txt", "--genes-in-columns"},
       {"-l", "r_labels.txt"},
       ""},
      {"R write.table of the transposed frame and of a named vector",
       {"r_table_genes_in_rows.txt"},
       {"-l", "r_vector.txt"},
       ""},
      {"pandas to_csv of a frame with a class column",
       {"pandas_with_class.csv", "--genes-in-columns"},
       {"--label-column", "class"},
       ""},
      {"R write.table of a frame with a class column",
       {"r_with_class.txt", "--genes-in-columns"},
       {"--label-column", "class"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    std::vector<std::string> args = {"from-tsv"};
    args.insert(args.end(), c.matrix.begin(), c.matrix.end());
    args.insert(args.end(), c.labels.begin(), c.labels.end());
    // The same two output names serve all cases and are overwritten each time.
    args.insert(args.end(), {"-o", "t", "-n", "n"});
    auto run = sampletable_in(dir_, args);
    // Stops the test here, since after a failed run t and n could still be the files of the case
    // before and the comparisons below would mean nothing.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir_.file("t")), six_samples);
    EXPECT_EQ(read_file(dir_.file("n")), six_names);
    // Compares the whole of standard error, so a case with an empty notice also checks that the
    // conversion says nothing.
    EXPECT_EQ(run.err, c.notice.empty() ? "" : "sampletable: " + c.notice);
  }
}

// Covers two label files whose line count fits the six samples although they are not plain lists
// of labels. In pandas_short.txt ALL stands three times, AML twice and 'diagnosis' once, so the
// first line could be a header or a class of its own. In r_unquoted.txt each line, such as "s4
// ALL", differs from the others, which read as labels makes six classes of one sample.
TEST_F(RealWriters, LabelsThatWouldShiftOrNameEverySampleAreRefused) {
  const struct {
    const char* writer;
    std::string labels;
    std::string message;
  } cases[] = {
      {"pandas Series.to_csv of a label short, with its header", "pandas_short.txt",
       "pandas_short.txt:1: 'diagnosis' stands on no other line, as a header would, while every "
       "other value stands on several; taken for a header it leaves 5 labels for the 6 samples, "
       "taken for a label it makes a class of one sample. Give --labels-header if it is a "
       "header (and add the missing label), or --no-labels-header if it is the label of sample "
       "'s1' (sample 1)"},
      {"R write.table(quote = FALSE, col.names = FALSE) of a named vector", "r_unquoted.txt",
       "r_unquoted.txt: 6 classes for 6 samples, each class a single sample: genes are selected "
       "by how well they tell classes apart, which needs classes of several samples: is this a "
       "sample sheet? give --sample-column/--label-column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    auto run = sampletable_in(
        dir_, {"from-tsv", "expr.csv", "--genes-in-columns", "-l", c.labels, "-o", "t"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sampletable: " + c.message + "\n");
    // No case of this test converts anything and the folder is new, so a file t could come only
    // from a refused run that had begun its output.
    EXPECT_FALSE(test_support::file_exists(dir_.file("t")));
  }
}

// The matrix of the six samples as pandas writes it, for the hand-written sheets below.
const std::string frame_csv = ",TP53,MYC\ns1,1.5,7\ns2,2,8\ns3,0.5,6\ns4,3.25,9\ns5,1,5\ns6,4,10\n";

// One run of from-tsv on the matrix `frame_csv` with a label file written by hand. What `out`
// means depends on `status`, and `notice` is looked at only when the status is 0.
struct SheetCase {
  const char* name;
  std::string sheet;
  std::vector<std::string> options;
  int status;
  std::string out;  // the table when converted, else standard error without its prefix
  // Needs its own final newline, unlike `out` for a run of status 1. The default lets a case that
  // expects silence leave the field out.
  std::string notice = "";
};

// Converts each case in a folder of its own, so a table left by one case cannot pass for the
// output of the next. The label file has the bare name l, which is why the expected messages begin
// with "l:".
void run_sheet_cases(const std::vector<SheetCase>& cases) {
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m.csv"), frame_csv);
    write_file(dir.file("l"), c.sheet);
    std::vector<std::string> args = {"from-tsv", "m.csv", "--genes-in-columns", "-l", "l",
                                     "-o",       "t"};
    // The options of the case follow the fixed arguments, so an option without a value, such as
    // --drop-unlabelled, can stand at the end.
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = sampletable_in(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(read_file(dir.file("t")), c.out);
      EXPECT_EQ(run.err, c.notice.empty() ? "" : "sampletable: " + c.notice);
    } else {
      // For status 2 the text is compared as given, with no newline added, so such a case has to
      // spell out all its line ends.
      EXPECT_EQ(run.err, "sampletable: " + c.out + (c.status == 2 ? "" : "\n"));
      EXPECT_FALSE(test_support::file_exists(dir.file("t")));
    }
  }
}

// Goes through how the column of names and the column of classes are settled: found by the sample
// names, given by name or number, or refused with the choices listed. Names match by exact case: a
// sheet with S4 does not name sample s4, so it is refused, and with --label-column alone its
// labels are taken in the order of the rows, with a notice.
TEST(SampleSheet, ColumnsAreFoundOrNamedAndHeadersTold) {
  // Batch x goes with ALL and y with AML, so choosing either column splits the samples alike. With
  // batch as the label, s1 has y, which becomes class 1, and s2 has x, class 2, so the expected
  // table has the same numbers as `six_samples`. The rows have no header; cases that want one put
  // it in front.
  const std::string rows = "s4,ALL,x\ns1,AML,y\ns6,ALL,x\ns3,AML,y\ns2,ALL,x\ns5,AML,y\n";
  run_sheet_cases({
      {"no header, found by the names",
       "s4,ALL\ns1,AML\ns6,ALL\ns3,AML\ns2,ALL\ns5,AML\n",
       {},
       0,
       six_samples},
      {"three columns need the label column",
       "id,class,batch\n" + rows,
       {},
       1,
       "l: a sample sheet of 3 comma-separated columns (column 1 'id', column 2 'class', column "
       "3 'batch') in which column 1 'id' names the samples: give the column of their classes "
       "with --label-column NAME|N"},
      {"the label column by name",
       "id,class,batch\n" + rows,
       {"--label-column", "class"},
       0,
       six_samples},
      {"the label column by number, no header", rows, {"--label-column", "2"}, 0, six_samples},
      {"the other column as labels",
       "id,class,batch\n" + rows,
       {"--label-column", "batch"},
       0,
       "6 2 2\n1.500000 7.000000 1\n2.000000 8.000000 2\n0.500000 6.000000 1\n"
       "3.250000 9.000000 2\n1.000000 5.000000 1\n4.000000 10.000000 2\n"},
      {"a name that is not a column",
       "id,class\ns4,ALL\ns1,AML\ns6,ALL\ns3,AML\ns2,ALL\ns5,AML\n",
       {"--label-column", "type"},
       1,
       "l: --label-column 'type': the sheet has no column of that name or number (column 1 "
       "'id', column 2 'class'); give a name of its header or a number from 1 to 2"},
      {"no column holds the sample names: both readings named",
       "sample,class\nS4,ALL\nS1,AML\nS6,ALL\nS3,AML\nS2,ALL\nS5,AML\n",
       {},
       1,
       "l: a sample sheet of 2 comma-separated columns (column 1 'sample', column 2 'class'), "
       "but no column holds the table's sample names ('s1', 's2', 's3', ...): "
       "give --sample-column NAME|N for the column that names the samples, or --label-column "
       "NAME|N alone to take the labels of that column in the order of the table's samples"},
      {"the labels in the table's order when told",
       "sample,class\nS1,AML\nS2,ALL\nS3,AML\nS4,ALL\nS5,AML\nS6,ALL\n",
       {"--label-column", "class"},
       0,
       six_samples,
       "l: no column names the table's samples, so the labels of column 2 'class' are taken in "
       "their order (give --sample-column to match them by name)\n"},
      {"both columns hold the sample names",
       "a,b\ns1,s1\ns2,s2\ns3,s3\ns4,s4\ns5,s5\ns6,s6\n",
       {},
       1,
       "l: both column 1 'a' and column 2 'b' hold the table's sample names: give the one that "
       "names the samples with --sample-column NAME|N"},
  });
}

// One refusal has to list all three kinds of mismatch, so that a user can correct the sheet in one
// go. The case after it drops s4 and s5, which have no row, and keeps s1, s2, s3 and s6 in the
// table's order although the sheet starts with s6.
TEST(SampleSheet, EveryMismatchIsToldAtOnce) {
  std::string twelve_strangers = "sample,class\ns1,AML\ns2,ALL\ns3,AML\ns4,ALL\n";
  for (int i = 1; i <= 12; ++i)
    twelve_strangers.append("x").append(std::to_string(i)).append(",AML\n");
  for (int i = 1; i <= 12; ++i)
    twelve_strangers.append("s").append(std::to_string(i % 4 + 1)).append(",ALL\n");
  run_sheet_cases({
      {"missing samples, strangers and repeats",
       twelve_strangers,
       {},
       1,
       "l: the sample sheet does not match the table's 6 samples (column 1 'sample' names "
       "them):\n"
       "  2 samples of the table have no row: sample 's5' (sample 5), sample 's6' (sample 6); "
       "give each a row, or --drop-unlabelled to leave them out\n"
       "  12 rows name samples the table does not have: 'x1' (line 6), 'x2' (line 7), 'x3' "
       "(line 8), 'x4' (line 9), 'x5' (line 10), 'x6' (line 11), 'x7' (line 12), 'x8' (line "
       "13), 'x9' (line 14), 'x10' (line 15), and 2 more; correct the names or remove the rows\n"
       "  4 samples stand on several rows: 's2' (lines 3, 18, 22, 26), 's3' (lines 4, 19, 23, "
       "27), 's4' (lines 5, 20, 24, 28), 's1' (lines 2, 21, 25, 29); keep one row for each"},
      {"the unlabelled samples dropped when asked",
       "sample,class\ns6,ALL\ns1,AML\ns2,ALL\ns3,AML\n",
       {"--drop-unlabelled"},
       0,
       "4 2 2\n1.500000 7.000000 1\n2.000000 8.000000 2\n0.500000 6.000000 1\n"
       "4.000000 10.000000 2\n",
       "l: 2 samples of the table have no row in the sheet and are left out (--drop-unlabelled): "
       "sample 's4' (sample 4), sample 's5' (sample 5)\n"},
      {"an empty label in a row",
       "sample,class\ns1,AML\ns2,\ns3,AML\ns4,ALL\ns5,AML\ns6,ALL\n",
       {},
       1,
       "l:3: an empty label for sample 's2' (sample 2): every sample needs a class; drop the "
       "sample from the matrix or give it one"},
  });
}

// Shows both sides of the limit: three single-sample classes out of four are refused, while one
// out of three is converted with a warning. In the last case X stands on the first line alone, as
// a header might, but --no-labels-header makes it the label of s1, so X, A and B become classes 1,
// 2 and 3.
TEST(LabelFile, ClassesOfOneSampleAreRefusedOrWarnedAbout) {
  run_sheet_cases({
      {"more than half of the classes of one sample",
       "A\nB\nA\nC\nA\nD\n",
       {},
       1,
       "l: 3 of the 4 classes have a single sample ('B' of sample 's2' (sample 2), 'C' of sample "
       "'s4' (sample 4), 'D' of sample 's6' (sample 6)): genes are selected by how well they "
       "tell classes apart, which needs classes of several samples: is this a sample sheet? give "
       "--sample-column/--label-column"},
      {"one class of one sample",
       "A\nB\nA\nB\nA\nC\n",
       {},
       0,
       "6 2 3\n1.500000 7.000000 1\n2.000000 8.000000 2\n0.500000 6.000000 1\n"
       "3.250000 9.000000 2\n1.000000 5.000000 1\n4.000000 10.000000 3\n",
       "l: warning: the class 'C' has a single sample, 's6' (sample 6); no gene can tell a class "
       "of one sample from the others reliably\n"},
      {"a first line that stands alone, read as a label when told",
       "X\nA\nB\nA\nB\nA\n",
       {"--no-labels-header"},
       0,
       "6 2 3\n1.500000 7.000000 1\n2.000000 8.000000 2\n0.500000 6.000000 3\n"
       "3.250000 9.000000 2\n1.000000 5.000000 3\n4.000000 10.000000 2\n",
       "l: warning: the class 'X' has a single sample, 's1' (sample 1); no gene can tell a class "
       "of one sample from the others reliably\n"},
  });
}

// Here the classes come out of the matrix itself, with no -l file. The class column or row must
// not count as a gene: in the case with genes in rows it stands between TP53 and MYC, and they are
// still genes 1 and 2 in the names file. Without row names, the first column left is numeric and
// is read as a gene, with a notice.
TEST(LabelColumn, TheClassesMayBeAColumnOrARowOfTheTable) {
  const struct {
    const char* name;
    std::string matrix;
    std::vector<std::string> options;
    int status;
    std::string out;
    // The complete text of standard error, with the program's prefix and final newline, unlike the
    // `notice` of a SheetCase.
    std::string notice = "";
  } cases[] = {
      {"a column, samples in rows",
       "id,class,TP53,MYC\ns1,AML,1.5,7\ns2,ALL,2,8\ns3,AML,0.5,6\ns4,ALL,3.25,9\n"
       "s5,AML,1,5\ns6,ALL,4,10\n",
       {"--genes-in-columns"},
       0,
       six_samples},
      {"a column first, without row names",
       "class,TP53,MYC\nAML,1.5,7\nALL,2,8\nAML,0.5,6\nALL,3.25,9\nAML,1,5\nALL,4,10\n",
       {"--genes-in-columns"},
       0,
       six_samples,
       "sampletable: m: the first column 'TP53' holds a number on every line, so it is read as "
       "the gene 'TP53' and the samples are numbered 1 to 6; give --row-names if it names the "
       "samples\n"},
      {"a row, genes in rows",
       "ID_REF\ts1\ts2\ts3\ts4\ts5\ts6\nTP53\t1.5\t2\t0.5\t3.25\t1\t4\n"
       "class\tAML\tALL\tAML\tALL\tAML\tALL\nMYC\t7\t8\t6\t9\t5\t10\n",
       {},
       0,
       six_samples},
      {"a column that is not there",
       "id,TP53,MYC\ns1,1.5,7\ns2,2,8\n",
       {"--genes-in-columns"},
       1,
       "m:1: the header has no column 'class'"},
      {"a row that is not there",
       "ID_REF\ts1\ts2\nTP53\t1.5\t2\n",
       {},
       1,
       "m: no line is named 'class' in its first column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m"), c.matrix);
    std::vector<std::string> args = {"from-tsv", "m", "--label-column", "class", "-o", "t",
                                     "-n",       "n"};
    // Adds --genes-in-columns where samples stand in rows; with no options, the genes are read
    // from the rows.
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = sampletable_in(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(read_file(dir.file("t")), c.out);
      EXPECT_EQ(read_file(dir.file("n")), six_names);
      EXPECT_EQ(run.err, c.notice);
    } else {
      EXPECT_EQ(run.err, "sampletable: " + c.out + "\n");
    }
  }
}

// Both cases hold the same numbers, one the transpose of the other, and must give the same two
// files. Symbol must end up in the third field of the names file and not be read as a sample or a
// gene. In the first case 'RFC2 ' has a trailing space, which must be gone from the names file.
TEST(DescriptionColumn, ASecondNameOfEveryGeneGoesToTheNamesFile) {
  const struct {
    const char* name;
    std::string matrix;
    std::vector<std::string> options;
  } cases[] = {
      {"a column, genes in rows (a GEO table)",
       "ID_REF\tSymbol\ts1\ts2\ts3\ts4\n1007_at\tDDR1\t1\t2\t3\t4\n1053_at\tRFC2 \t4\t3\t2\t1\n",
       {}},
      {"a row, genes in columns",
       ",1007_at,1053_at\nSymbol,DDR1,RFC2\ns1,1,4\ns2,2,3\ns3,3,2\ns4,4,1\n",
       {"--genes-in-columns"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("m"), c.matrix);
    // Each class gets two samples, so no warning or refusal about single-sample classes comes into
    // play.
    write_file(dir.file("l"), "A\nB\nA\nB\n");
    std::vector<std::string> args = {"from-tsv", "m",  "-l", "l",  "--description-column",
                                     "Symbol",   "-o", "t",  "-n", "n"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = sampletable_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The first line pairs the values of sample s1, 1 for 1007_at and 4 for 1053_at, with class 1,
    // the label A.
    EXPECT_EQ(read_file(dir.file("t")),
              "4 2 2\n1.000000 4.000000 1\n2.000000 3.000000 2\n3.000000 2.000000 1\n"
              "4.000000 1.000000 2\n");
    EXPECT_EQ(read_file(dir.file("n")),
              "# class 1\tA\n# class 2\tB\n1\t1007_at\tDDR1\n2\t1053_at\tRFC2\n");
  }
}

// The sheet takes the place of the class file that from-gct expects as its second argument. By
// name, S1 to S4 are AML, ALL, AML, ALL, whereas the rows run AML, AML, ALL, ALL, so matching by
// name and reading in row order give different labels.
TEST(ClassFile, ASampleSheetMayStandInItsPlace) {
  ScratchDir dir;
  write_file(dir.file("sheet.csv"), "sample,class\nS3,AML\nS1,AML\nS4,ALL\nS2,ALL\n");
  auto run = sampletable_in(
      dir, {"from-gct", std::string(FIXTURES_DIR) + "/tiny.gct", "sheet.csv", "-o", "t"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir.file("t")), read_file(std::string(FIXTURES_DIR) + "/tiny.table"));
}

}  // namespace
