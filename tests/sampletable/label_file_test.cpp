// Label files as people and programs write them: one label per line, with a header, quotes,
// blanks inside a label or CRLF line ends; the older list of words; and the labels that
// cannot stand (missing, empty, one class for all), refused with their line.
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

const std::string fixtures = FIXTURES_DIR;
// Samples S1..S4 of genes G1..G3.
const std::string matrix = fixtures + "/tiny_genes_in_rows.tsv";
const std::string genes = "1\tG1\t\n2\tG2\t\n3\tG3\t\n";

TEST(LabelFile, EachWayOfWritingTheLabelsNamesTheClasses) {
  const struct {
    const char* name;
    std::string labels;
    std::vector<std::string> options;
    std::string classes;  // the class lines of the names file
    std::string notice;   // on standard error, "" for none
  } cases[] = {
      {"one per line", "AML\nALL\nAML\nALL\n", {}, "# class 1\tAML\n# class 2\tALL\n", ""},
      {"a header line found",
       "class\nAML\nALL\nAML\nALL\n",
       {},
       "# class 1\tAML\n# class 2\tALL\n",
       "l: line 1 'class' is taken for a header: the file has one line more than the 4 samples, "
       "and no other line holds that value (--labels-header says so outright)"},
      // The first line's value is a label too, so only the option makes it a header.
      {"a header line named",
       "AML\nAML\nALL\nAML\nALL",
       {"--labels-header"},
       "# class 1\tAML\n# class 2\tALL\n",
       ""},
      {"quoted, as R writes them",
       "\"x\"\n\"AML\"\n\"ALL\"\n\"AML\"\n\"ALL\"\n",
       {},
       "# class 1\tAML\n# class 2\tALL\n",
       "l: line 1 'x' is taken for a header: the file has one line more than the 4 samples, and "
       "no other line holds that value (--labels-header says so outright)"},
      {"blanks inside a label",
       "B cell\nT cell\n  B cell \nT cell\n",
       {},
       "# class 1\tB cell\n# class 2\tT cell\n",
       ""},
      {"CRLF line ends and blank lines after",
       "AML\r\nALL\r\nAML\r\nALL\r\n\r\n\n",
       {},
       "# class 1\tAML\n# class 2\tALL\n",
       ""},
      {"the older list of words",
       "AML ALL\tAML\n\nALL\n",
       {},
       "# class 1\tAML\n# class 2\tALL\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("l"), c.labels);
    std::vector<std::string> args = {"from-tsv", matrix, "-l", "l", "-o", "t", "-n", "n"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto run = sampletable_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("n")), c.classes + genes);
    // Two classes, first seen in samples 1 and 2, as in the fixture's table.
    EXPECT_EQ(read_file(dir.file("t")), read_file(fixtures + "/tiny.table"));
    EXPECT_EQ(run.err, c.notice.empty() ? "" : "sampletable: " + c.notice + "\n");
  }
}

TEST(LabelFile, LabelsThatCannotStandAreRefusedWithTheirLine) {
  const struct {
    const char* name;
    std::string labels;
    std::vector<std::string> args;  // the conversion, before -o t
    std::string message;
  } cases[] = {
      {"NA",
       "AML\nNA\nAML\nALL\n",
       {},
       "l:2: the label 'NA' of sample 'S2' (sample 2) marks a missing class: every sample needs "
       "one; drop the sample from the matrix or give it a class"},
      {"an empty line among the labels",
       "AML\nALL\n\nALL\n",
       {},
       "l:3: an empty label for sample 'S3' (sample 3): every sample needs a class; drop the "
       "sample from the matrix or give it one"},
      {"an empty quoted label",
       "AML\nALL\nAML\n\"\"\n",
       {},
       "l:4: an empty label for sample 'S4' (sample 4): every sample needs a class; drop the "
       "sample from the matrix or give it one"},
      {"a tab inside one of the lines",
       "AML\nALL\tx\nAML\nALL\n",
       {},
       "l:2: the label 'ALL\\tx' of sample 'S2' (sample 2) holds a tab: give one label per line "
       "and nothing else"},
      {"one class for all",
       "AML\nAML\nAML\nAML\n",
       {},
       "l: every sample has the class 'AML': genes are selected by how well they tell classes "
       "apart, so at least two classes are needed"},
      {"one class in a class file",
       "4 1 1\n# AML\n0 0 0 0\n",
       {"from-gct", fixtures + "/tiny.gct", "l"},
       "l: every sample has the class 'AML': genes are selected by how well they tell classes "
       "apart, so at least two classes are needed"},
      {"a first line too many that is no header",
       "AML\nAML\nALL\nAML\nALL\n",
       {},
       "l:5: the label 'ALL' is one more than the 4 samples; if line 1 is a header, give "
       "--labels-header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file("l"), c.labels);
    std::vector<std::string> args =
        c.args.empty() ? std::vector<std::string>{"from-tsv", matrix, "-l", "l"} : c.args;
    args.insert(args.end(), {"-o", "t"});
    auto run = sampletable_in(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sampletable: " + c.message + "\n");
    EXPECT_FALSE(test_support::file_exists(dir.file("t")));
  }
}

TEST(ClassFile, ThirtyThousandClassNamesAreReadWhole) {
  // One gene over 60,000 samples in 30,000 classes of two: the names line lists c0..c29999
  // and the labels give them back as class numbers from the last down, twice over.
  const int samples = 60000;
  const int classes = samples / 2;
  std::string gct = "#1.2\n1\t" + std::to_string(samples) + "\nName\tDescription";
  std::string names_line = "#";
  std::string numbers;
  std::string expected_classes;
  for (int s = 0; s < samples; ++s) {
    gct.append("\tS").append(std::to_string(s));
    numbers.append(std::to_string(classes - 1 - s % classes)).append(" ");
  }
  for (int k = 0; k < classes; ++k) {
    names_line.append(" c").append(std::to_string(k));
    // Classes are numbered by first appearance: class k+1 is c(29999 - k).
    expected_classes.append("# class ")
        .append(std::to_string(k + 1))
        .append("\tc")
        .append(std::to_string(classes - 1 - k))
        .append("\n");
  }
  gct += "\ng\t\t";
  for (int s = 0; s < samples; ++s) gct.append(s ? "\t" : "").append(std::to_string(s % 5));
  ScratchDir dir;
  write_file(dir.file("m.gct"), gct + "\n");
  write_file(dir.file("m.cls"), std::to_string(samples) + " " + std::to_string(classes) + " 1\n" +
                                    names_line + "\n" + numbers + "\n");
  auto run = sampletable_in(dir, {"from-gct", "m.gct", "m.cls", "-o", "t", "-n", "n"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir.file("n")), expected_classes + "1\tg\t\n");
  const std::string table = read_file(dir.file("t"));
  EXPECT_EQ(table.substr(0, table.find('\n')), "60000 1 30000");
  // Sample 60,000 has the value 4 and the class c0, first seen at sample 30,000.
  EXPECT_EQ(table.substr(table.size() - 16), "\n4.000000 30000\n");
}

}  // namespace
