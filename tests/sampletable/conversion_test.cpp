// Conversions of hand-written fixtures into sample tables and names files, compared byte
// for byte with hand-written expectations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::in_dir;
using test_support::read_file;
using test_support::ScratchDir;

// Each test runs the real sampletable program in a fresh scratch folder and judges it by exit
// status, by its two output streams and by the files left behind. The conversion tests share one
// set of tiny fixtures, so different input layouts are held to the same expected table bytes. The
// later tests cover what has to fail or stop early: bad command lines, help requests and outputs
// that cannot be written. Because the program works inside the scratch folder, the fixture path
// must be absolute, while bare names such as "t" or "in.cls" land in that folder.
const std::string fixtures = FIXTURES_DIR;

// Takes the arguments by value because the program path is put in front of them. The caller keeps
// ownership of the folder, which has to outlive the checks on the files in it.
test_support::RunResult sampletable(const ScratchDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), SAMPLETABLE_PATH);
  return test_support::run_program(args, in_dir(dir.path()));
}

// One row of the layout test. The names file is given per row because the names expected from the
// GCT input are kept in another fixture than those from the matrix inputs, while the table is the
// same for all rows.
struct Conversion {
  const char* name;
  std::vector<std::string> args;  // before -o and -n
  const char* expected_names;
};

// One table in three layouts: GCT with its CLS, a GEO-style matrix with genes in rows, and
// an R-style CSV with samples in rows and no corner cell. "-0" shows the six-decimal
// rounding of the written form as well as 1.0000004 and 1e-3 do.
const Conversion conversions[] = {
    {"gct", {"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls"}, "tiny_gct.names"},
    {"tsv_genes_in_rows",
     {"from-tsv", fixtures + "/tiny_genes_in_rows.tsv", "--labels", fixtures + "/tiny.labels"},
     "tiny_tsv.names"},
    {"csv_genes_in_columns",
     {"from-tsv", fixtures + "/tiny_genes_in_columns.csv", "--genes-in-columns", "-l",
      fixtures + "/tiny.labels"},
     "tiny_tsv.names"},
    {"csv_options_spelled_otherwise",
     {"from-tsv", "-l" + fixtures + "/tiny.labels", "--genes-in-c", "--sep=,",
      fixtures + "/tiny_genes_in_columns.csv"},
     "tiny_tsv.names"},
};

// The last row repeats the CSV conversion with a value joined to its short option, a long option
// cut to "--genes-in-c", "--sep=," and the matrix after the options. It must give the same bytes,
// so spelling and order are shown not to matter.
TEST(Conversion, EveryLayoutGivesTheSameTableAndNames) {
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto args = c.args;
    // The row is a shared constant, so the output options go onto a copy.
    args.insert(args.end(), {"-o", "out.table", "-n", "out.names"});
    auto run = sampletable(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.file("out.table")), read_file(fixtures + "/tiny.table"));
    EXPECT_EQ(read_file(dir.file("out.names")), read_file(fixtures + "/" + c.expected_names));
    // Comparing the whole listing, rather than testing that two files exist, also catches a
    // temporary file left behind.
    EXPECT_EQ(test_support::list_dir(dir.path()),
              (std::vector<std::string>{"out.names", "out.table"}));
  }
}

// Also covers --output, the long spelling of -o. The listing must hold the table alone, so a names
// file made without being asked for fails the test.
TEST(Conversion, WithoutNamesOptionOnlyTheTableIsWritten) {
  ScratchDir dir;
  auto run = sampletable(
      dir, {"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "--output", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"t.txt"});
  EXPECT_EQ(read_file(dir.file("t.txt")), read_file(fixtures + "/tiny.table"));
}

// With "# ALL AML" the labels 1 0 1 0 are indexes counted from zero: 1 picks AML and 0 picks ALL.
// The first sample is therefore AML, which becomes class 1 although it stands second on the names
// line. Without a names line the label text itself is the class name, so 7 3 7 3 gives class 1 the
// name 7.
TEST(Conversion, ClassFileVariantsNameTheSameClasses) {
  // Samples S1..S4 are AML, ALL, AML, ALL however the class file says it; classes are
  // numbered by first appearance, so AML is class 1 every time.
  const struct {
    const char* name;
    const char* cls;
    const char* classes;
  } cases[] = {
      {"numbers index the names", "4 2 1\n# ALL AML\n1 0 1 0\n",
       "# class 1\tAML\n# class 2\tALL\n"},
      {"labels are names", "4 2 1\n#ALL AML\nAML ALL AML ALL\n",
       "# class 1\tAML\n# class 2\tALL\n"},
      {"labels over lines, tabs, CRLF", "4\t2\t1\r\n# ALL\tAML\r\n1 0\r\n\r\n1\t0\r\n",
       "# class 1\tAML\n# class 2\tALL\n"},
      {"no names line", "4 2 1\nAML ALL AML ALL\n", "# class 1\tAML\n# class 2\tALL\n"},
      {"numbers without names", "4 2 1\n7 3 7 3\n", "# class 1\t7\n# class 2\t3\n"},
  };
  // The gene lines follow the class lines and do not depend on the class file, so they are shared
  // by all cases. G3 has no description, yet its line keeps the tab before the line end.
  const std::string genes = "1\tG1\tgene one\n2\tG2\tgene two\n3\tG3\t\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    test_support::write_file(dir.file("in.cls"), c.cls);
    auto run =
        sampletable(dir, {"from-gct", fixtures + "/tiny.gct", "in.cls", "-o", "t", "-n", "n"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("t")), read_file(fixtures + "/tiny.table"));
    EXPECT_EQ(read_file(dir.file("n")), c.classes + genes);
  }
}

// Labels are matched to samples by position: in C A C B A B the third sample has value 3 and label
// C, hence the line "3.000000 1". In the quoted case "s,1" must stay one cell, so that the header
// has a corner and four samples to match the four values, and each doubled quote in the gene name
// becomes a single one.
TEST(Conversion, SmallCsvMatricesGiveTheTablesWorkedOutByHand) {
  const struct {
    const char* name;
    const char* matrix;
    const char* labels;
    const char* table;
    const char* names;
  } cases[] = {
      // Three classes in the order C, A, B; the written labels are 1, 2, 1, 3, 2, 3.
      {"labels are numbered by first appearance", "gene,a,b,c,d,e,f\ng1,1,2,3,4,5,6\n",
       "C A C B A B\n",
       "6 1 3\n1.000000 1\n2.000000 2\n3.000000 1\n4.000000 3\n5.000000 2\n6.000000 3\n",
       "# class 1\tC\n# class 2\tA\n# class 3\tB\n1\tg1\t\n"},
      {"quoted cells keep separators and quotes",
       "\"\",\"s,1\",\"s2\",\"s3\",\"s4\"\n\"g \"\"one\"\", x\",1.5,-2,0,1\n", "a b a b\n",
       "4 1 2\n1.500000 1\n-2.000000 2\n0.000000 1\n1.000000 2\n",
       "# class 1\ta\n# class 2\tb\n1\tg \"one\", x\t\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    test_support::write_file(dir.file("m.csv"), c.matrix);
    test_support::write_file(dir.file("l.txt"), c.labels);
    // Neither --sep nor an orientation is given, so these cases also rely on the comma being
    // detected and on genes in rows being the default.
    auto run = sampletable(dir, {"from-tsv", "m.csv", "-l", "l.txt", "-o", "t", "-n", "n"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("t")), c.table);
    EXPECT_EQ(read_file(dir.file("n")), c.names);
  }
}

// Several rows name a matrix "m" and labels "l" that do not exist in the scratch folder. They must
// still end in the usage message and status 2, so the command line has to be judged before a
// missing input is reported.
TEST(Conversion, UsageErrorsExitTwoAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "a subcommand is missing"},
      {{"convert"}, "unknown subcommand convert"},
      {{"from-gct", fixtures + "/tiny.gct", "-o", "t"}, "expected EXPR.gct LABELS.cls"},
      {{"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls"}, "-o TABLE is missing"},
      {{"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "-o"}, "needs a file name"},
      {{"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "-o", "t", "-n", "t"},
       "must be different files"},
      {{"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "-o", "t", "--labels", "x"},
       "unknown option --labels"},
      {{"from-tsv", fixtures + "/tiny_genes_in_rows.tsv", "-o", "t"}, "--labels LABELS is missing"},
      {{"from-tsv", "m", "-l", "l", "-o", "t", "--genes-in-rows", "--genes-in-columns"},
       "exclude each other"},
      {{"names", fixtures + "/tiny_gct.names"}, "expected NAMES RESULT"},
      {{"from-tsv", "-", "-l", "-", "-o", "t"},
       "the matrix and the labels cannot both come from standard input"},
      {{"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "-o", "t", "--sep", ";"},
       "unknown option --sep"},
      {{"from-tsv", "m", "-l", "l", "-o", "t", "--genes"},
       "option --genes is ambiguous (--genes-in-rows, --genes-in-columns)"},
      {{"from-tsv", "m", "-l", "l", "-o", "t", "--labels-header=yes"},
       "option --labels-header takes no value"},
      {{"from-tsv", "m", "-l", "l", "-o", "t", "--sep"}, "option --sep needs a separator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDir dir;
    auto run = sampletable(dir, c.args);
    EXPECT_EQ(run.status, 2);
    // The message is searched for within standard error, since the pointer to --help checked below
    // is printed there too.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sampletable --help"), std::string::npos);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(test_support::list_dir(dir.path()).empty());
  }
}

TEST(Conversion, HelpAndVersionGoToStandardOutputWithStatusZero) {
  // The first element spells out its type because C++ cannot deduce the list's element type from
  // nested braces alone. In the last row help must win although x.gct does not exist and -o lacks
  // its value.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"from-tsv", "--help"},
                                               {"names", "-h"},
                                               {"from-gct", "x.gct", "--help", "-o"}}) {
    SCOPED_TRACE(args.back());
    ScratchDir dir;
    auto run = sampletable(dir, args);
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.out.rfind("usage: sampletable from-gct EXPR.gct LABELS.cls -o TABLE", 0), 0u);
    EXPECT_NE(run.out.find("Exit status: 0 done, 1 error, 2 usage error.\n"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  ScratchDir dir;
  auto run = sampletable(dir, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("sampletable ") + PROJECT_VERSION_TEXT + "\n");
}

// Standard error is compared whole, so a second message would fail the test as well as a wrong
// one.
TEST(Conversion, UnwritableOutputIsReportedAndLeavesNoPartialFile) {
  // A folder is refused before any work; a missing folder cannot hold the table.
  const struct {
    const char* output;
    const char* message;
  } cases[] = {
      {"existing_dir",
       "existing_dir: is a folder, not a regular file, so the table is not written there: "
       "remove it or choose another name (-o - writes the table to standard output)"},
      {"missing/t.txt", "missing/t.txt: cannot be created: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ScratchDir dir;
    // The folder is made for both cases, which lets them share one expected listing. In the second
    // case that listing also shows that "missing" was not created to hold the table.
    test_support::run_program({"mkdir", dir.file("existing_dir")});
    auto run = sampletable(
        dir, {"from-gct", fixtures + "/tiny.gct", fixtures + "/tiny.cls", "-o", c.output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("sampletable: ") + c.message + "\n");
    EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"existing_dir"});
    // A partial file could also have been put inside the folder, which the listing above would not
    // show.
    EXPECT_TRUE(test_support::list_dir(dir.file("existing_dir")).empty());
  }
}

}  // namespace
