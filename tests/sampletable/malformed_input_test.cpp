// Malformed GCT, CLS, delimited and label files: each is refused with status 1 and one
// line on standard error naming the file, the line and what is wrong, and no output file
// is written or replaced.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::in_dir;
using test_support::ScratchDir;

const std::string header = "#1.2\n3\t4\nName\tDescription\tS1\tS2\tS3\tS4\n";
const std::string gene1 = "G1\tgene one\t1\t2\t3\t4\n";
const std::string gene3 = "G3\t\t-0\t10\t1.0000004\t7\n";
// A GCT file whose line 5 (gene 2) is `line2`.
std::string gct_with(const std::string& line2) {
  // line2 must bring its own line end, or gene3 would run on as further cells of the same line.
  return header + gene1 + line2 + gene3;
}
// Built when the program starts, from header, gene1 and gene3. Strings at this level are set up in
// the order they are defined, so this has to stay below them and above the cases that use it.
const std::string good_gct = gct_with("G2\tgene two\t0.5\t-1\t2.25\t1e-3\n");
// Four samples in two classes, with the labels as class numbers counted from 0. GCT cases pair it
// with a broken matrix, so the matrix is the only thing to complain of.
const std::string good_cls = "4 2 1\n# ALL AML\n1 0 1 0\n";
// Two genes over four samples. The case with three labels relies on these sizes: 3 is not the
// number of genes, so its message carries no hint about --genes-in-columns.
const std::string good_tsv = "ID\tS1\tS2\tS3\tS4\nG1\t1\t2\t3\t4\nG2\t5\t6\t7\t8\n";

// One refused run: the files it finds, its arguments and the exact complaint expected.
struct Case {
  const char* name;
  // Contents by file name within the scratch folder. A file left out does not exist, which is how
  // the missing expression file is tested. Neither out.table nor out.names may stand here, since
  // the test plants or checks those itself and counts the entries.
  std::map<std::string, std::string> files;
  std::vector<std::string> args;  // before -o out.table -n out.names
  // Compared whole, not as a prefix; the test adds the line end. A tab within a quoted value is
  // expected as a backslash and a t, hence the doubled backslash in some messages.
  const char* message;            // the line on standard error after "sampletable: "
};

// The names must match the keys of each case's files, and the messages begin with them.
const std::vector<std::string> gct_args = {"from-gct", "in.gct", "in.cls"};
const std::vector<std::string> tsv_args = {"from-tsv", "in.tsv", "-l", "in.labels"};

// Each message names the line where the fault shows, or only the file when the fault belongs to
// the whole. For example, "4 2 1\n1 0\n# x\n" has no names line second, so 1, 0, # and x are read
// as four labels; their number fits the samples, but 4 distinct values do not fit 2 classes.
const Case cases[] = {
    // GCT
    {"another version",
     {{"in.gct", "#1.3\n" + good_gct.substr(5)}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:1: expected the version line #1.2, found '#1.3' (only GCT version 1.2 is read)"},
    {"a count that is a word",
     {{"in.gct", "#1.2\n3\tfour\n"}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:2: expected the number of samples (a positive integer), found 'four'"},
    {"header with a sample short",
     {{"in.gct", "#1.2\n3\t4\nName\tDescription\tS1\tS2\tS3\n"}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:3: the header names 3 samples, the counts line announces 4"},
    {"no header line",
     {{"in.gct", "#1.2\n3\t4\n" + gene1 + gene3}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:3: expected the header line to begin with Name<TAB>Description, found "
     "'G1\\tgene one'"},
    {"a ragged gene line",
     {{"in.gct", gct_with("G2\tgene two\t0.5\t-1\t2.25\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene line 2 has 5 cells, expected 6 (name, description and 4 values)"},
    {"fewer gene lines than counted",
     {{"in.gct", "#1.2\n4\t4" + good_gct.substr(8)}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:6: the file ends after 3 of the 4 gene lines that the counts line announces"},
    {"more gene lines than counted",
     {{"in.gct", "#1.2\n2\t4" + good_gct.substr(8)}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:6: a gene line beyond the 2 genes that the counts line announces"},
    {"an NA",
     {{"in.gct", gct_with("G2\tgene two\t0.5\tNA\t2.25\t1e-3\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene 'G2' (gene 2), sample 'S2' (sample 2): a missing value 'NA'; both "
     "programs need a complete table of finite numbers"},
    {"an empty cell",
     {{"in.gct", gct_with("G2\tgene two\t0.5\t-1\t\t1e-3\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene 'G2' (gene 2), sample 'S3' (sample 3): a missing value (an empty cell); "
     "both programs need a complete table of finite numbers"},
    {"a NaN",
     {{"in.gct", gct_with("G2\tgene two\tNaN\t-1\t2\t1e-3\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene 'G2' (gene 2), sample 'S1' (sample 1): a missing value 'NaN'; both "
     "programs need a complete table of finite numbers"},
    {"an infinity",
     {{"in.gct", gct_with("G2\tgene two\t0.5\t-1\t2\t-inf\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene 'G2' (gene 2), sample 'S4' (sample 4): '-inf' is not a finite number; "
     "both programs need a complete table of finite numbers"},
    {"a decimal comma",
     {{"in.gct", gct_with("G2\tgene two\t0,5\t-1\t2\t1\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene 'G2' (gene 2), sample 'S1' (sample 1): '0,5' is not a number; both "
     "programs need a complete table of finite numbers"},
    {"an empty gene name",
     {{"in.gct", gct_with("\tgene two\t0.5\t-1\t2\t1\n")}, {"in.cls", good_cls}},
     gct_args,
     "in.gct:5: gene line 2 has an empty name"},
    {"a missing expression file",
     {{"in.cls", good_cls}},
     gct_args,
     "in.gct: No such file or directory"},
    // CLS
    {"another sample count",
     {{"in.gct", good_gct}, {"in.cls", "5 2 1\n# ALL AML\n1 0 1 0 1\n"}},
     gct_args,
     "in.cls:1: the class file is for 5 samples, the expression file has 4"},
    {"a missing label",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n# ALL AML\n1 0 1\n"}},
     gct_args,
     "in.cls:3: the file ends after 3 of the 4 labels: sample 'S4' (sample 4) has no label"},
    {"a label too many",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n# ALL AML\n1 0 1 0 1\n"}},
     gct_args,
     "in.cls:3: the label '1' is one more than the 4 samples"},
    {"more names than classes",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n# A B C\n1 0 1 0\n"}},
     gct_args,
     "in.cls:2: the names line names 3 classes, the first line announces 2"},
    {"fewer distinct labels than classes",
     {{"in.gct", good_gct}, {"in.cls", "4 3 1\n# A B C\n1 0 1 0\n"}},
     gct_args,
     "in.cls: the labels take 2 distinct values, the first line announces 3 classes"},
    {"a label beyond the names",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n# ALL AML\n1 0 2 0\n"}},
     gct_args,
     "in.cls:3: the label '2' of sample 'S3' (sample 3) is neither a class name of line 2 nor "
     "a class number 0..1"},
    {"a third number other than 1",
     {{"in.gct", good_gct}, {"in.cls", "4 2 0\n# ALL AML\n1 0 1 0\n"}},
     gct_args,
     "in.cls:1: expected 1 as the third number of the first line, found '0'"},
    {"a class name twice",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n# A A\n1 0 1 0\n"}},
     gct_args,
     "in.cls:2: the class name 'A' stands twice on the names line"},
    {"a names line after labels, read as labels",
     {{"in.gct", good_gct}, {"in.cls", "4 2 1\n1 0\n# x\n"}},
     gct_args,
     "in.cls: the labels take 4 distinct values, the first line announces 2 classes"},
    {"a continuous class file",
     {{"in.gct", good_gct}, {"in.cls", "#numeric\n#A\n1 2 3 4\n"}},
     gct_args,
     "in.cls:1: a continuous (#numeric) class file holds no class labels"},
    // Delimited matrices and label lists
    {"a ragged line",
     {{"in.tsv", "ID\tS1\tS2\tS3\tS4\nG1\t1\t2\t3\t4\nG2\t5\t6\t7\n"}, {"in.labels", "a b a b"}},
     tsv_args,
     "in.tsv:3: a ragged line: 4 tab-separated cells where the lines before have 5"},
    {"a first data line that fits no header",
     {{"in.tsv", "ID\tS1\tS2\tS3\tS4\nG1\t1\t2\n"}, {"in.labels", "a b a b"}},
     tsv_args,
     "in.tsv:2: the first data line has 3 tab-separated cells, the header on line 1 has 5"},
    {"an NA in a CSV",
     {{"in.tsv", "ID,S1,S2,S3,S4\nG1,1,NA,3,4\n"}, {"in.labels", "a b a b"}},
     tsv_args,
     "in.tsv:2: gene 'G1' (gene 1), sample 'S2' (sample 2): a missing value 'NA'; both "
     "programs need a complete table of finite numbers"},
    {"an NA with genes in columns",
     {{"in.tsv", "id,G1,G2\nS1,1,2\nS2,3,4\nS3,5,na\nS4,7,8\n"}, {"in.labels", "a b a b"}},
     {"from-tsv", "in.tsv", "-l", "in.labels", "--genes-in-columns"},
     "in.tsv:4: gene 'G2' (gene 2), sample 'S3' (sample 3): a missing value 'na'; both "
     "programs need a complete table of finite numbers"},
    {"a header without data",
     {{"in.tsv", "ID\tS1\tS2\n\n"}, {"in.labels", "a b"}},
     tsv_args,
     "in.tsv: no data line after the header on line 1"},
    {"an unclosed quote",
     {{"in.tsv", "ID,S1\n\"G1,1\n"}, {"in.labels", "a"}},
     tsv_args,
     "in.tsv:2: a quoted cell is not closed before the end of the line"},
    {"a label missing from the list",
     {{"in.tsv", good_tsv}, {"in.labels", "a b\na\n"}},
     tsv_args,
     "in.labels: 3 labels for 4 samples: sample 'S4' (sample 4) has no label"},
    {"as many labels as genes",
     {{"in.tsv", "ID\tS1\tS2\tS3\nG1\t1\t2\t3\nG2\t5\t6\t7\n"}, {"in.labels", "a b"}},
     tsv_args,
     "in.labels: 2 labels for 3 samples: sample 'S3' (sample 3) has no label; 2 is the number "
     "of genes: if the matrix has its samples in rows, give --genes-in-columns"},
    {"a label too many in the list",
     {{"in.tsv", good_tsv}, {"in.labels", "a b\na b x\n"}},
     tsv_args,
     "in.labels:2: the label 'x' is one more than the 4 samples"},
};

// Every case gets a folder of its own, so nothing left by one can affect the next. The checks are
// EXPECTs, so one failing case still lets the others run.
TEST(MalformedInput, IsRefusedWithFileLineAndReason) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    for (const auto& [name, contents] : c.files) test_support::write_file(dir.file(name), contents);
    // An earlier table is planted so that replacing it would show; out.names is left absent so
    // that creating it would show.
    test_support::write_file(dir.file("out.table"), "old\n");
    auto args = c.args;
    // The program's path has to come first, ahead of the subcommand, and the case's own list stays
    // unchanged because args is a copy.
    args.insert(args.begin(), SAMPLETABLE_PATH);
    args.insert(args.end(), {"-o", "out.table", "-n", "out.names"});
    // Run from within the scratch folder, so the relative names resolve there and appear unchanged
    // in the messages.
    auto run = test_support::run_program(args, in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("sampletable: ") + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test_support::read_file(dir.file("out.table")), "old\n");
    EXPECT_FALSE(test_support::file_exists(dir.file("out.names")));
    // The inputs plus the planted out.table: 3 entries for a case with two files, 2 where the
    // expression file is missing. A leftover temporary file would raise the count.
    EXPECT_EQ(test_support::list_dir(dir.path()).size(), c.files.size() + 1);
  }
}

}  // namespace
