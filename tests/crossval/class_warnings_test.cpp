// Tables that run but whose classes cannot carry a result: geneclust and geneclust-cv warn on
// standard error and run as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::ScratchDir;

// What one program run left behind. The elapsed time in `out` is masked, as it changes from run to
// run; `err` is kept as printed, so a test can compare a warning byte for byte.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// geneclust's and geneclust-cv's runs on `table` (geneclust-cv with -k 2 -j 2).
std::vector<Outcome> run_both(const std::string& table) {
  // Both programs share this directory. geneclust writes into it directly and geneclust-cv into
  // its subdirectory cv, which keeps their results apart.
  ScratchDir dir;
  test_support::write_file(dir.file("t.txt"), table);
  std::vector<Outcome> outcomes;
  // The order matters: geneclust's outcome comes first and geneclust-cv's second, and the callers
  // match them to program names by index.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{GENECLUST_PATH, "-f", "t.txt"},
        std::vector<std::string>{GENECLUST_CV_PATH, "-f", "t.txt", "-k", "2", "-j", "2", "-o",
                                 "cv"}}) {
    const auto run = test_support::run_program(argv, test_support::in_dir(dir.path()));
    outcomes.push_back({run.status, test_support::mask_elapsed_time(run.out), run.err});
  }
  return outcomes;
}

TEST(ClassWarnings, AClassOfOneSampleIsWarnedAbout) {
  // The gene separates the classes 1 and 2; the last sample's class varies.
  const std::string body = "1 1\n2 1\n1.5 1\n10 2\n11 2\n10.5 2\n";
  const struct {
    const char* name;
    std::string last_sample;  // the seventh sample's line
    std::string warning;      // after "PROGRAM: t.txt: warning: ", "" for none
  } cases[] = {
      {"no warning", "12 2\n", ""},
      {"a class of one sample", "12 3\n",
       "the class 3 has a single sample: no gene can tell a class of one sample from the "
       "others reliably"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header must declare as many classes as the labels take: a last label of 2 leaves two
    // classes, a last label of 3 makes three.
    const std::string classes = c.warning.empty() ? "2" : "3";
    const std::vector<Outcome> outcomes = run_both("7 1 " + classes + "\n" + body + c.last_sample);
    const char* programs[] = {"geneclust", "geneclust-cv"};
    for (std::size_t p = 0; p < outcomes.size(); ++p) {
      EXPECT_EQ(outcomes[p].status, 0) << outcomes[p].err;
      // The whole of standard error is compared, so the case without a warning also shows that
      // seven samples in two classes raise no other message.
      EXPECT_EQ(outcomes[p].err, c.warning.empty() ? ""
                                                   : std::string(programs[p]) +
                                                         ": t.txt: warning: " + c.warning + "\n");
    }
  }
}

TEST(ClassWarnings, MoreClassesThanHalfTheSamples) {
  // Labels 1, 2, 3, 3: three classes are more than half of four samples. Classes 1 and 2 have one
  // sample each, so the message is searched for and other text may stand beside it.
  const std::vector<Outcome> outcomes = run_both("4 1 3\n1 1\n2 2\n3 3\n4 3\n");
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(": t.txt: warning: 3 classes for 4 samples: most classes have too "
                               "few samples for any gene to separate them"),
              std::string::npos)
        << outcome.err;
  }
}

#ifdef SHARED_DATA_DIR
TEST(ClassWarnings, TheDigitsTableCarriesLittleInformation) {
  const std::string digits = std::string(SHARED_DATA_DIR) + "/digits.txt";
  ScratchDir dir;
  // Both programs must print this same text, figure included, so geneclust-cv has to take the
  // relevance from the whole table and not from its two folds.
  const std::string warning =
      ": warning: the most relevant gene has a relevance of only 0.0089 (below 0.05): the "
      "dependency degree hardly separates these classes, so the selected genes carry little "
      "information; try a lower threshold (-t), fewer classes (merge similar ones), or another "
      "method for this table\n";
  const auto clustered =
      test_support::run_program({GENECLUST_PATH, "-f", digits}, test_support::in_dir(dir.path()));
  EXPECT_EQ(clustered.status, 0);
  // The message names the table by the path given to -f, here the full path, since the program
  // runs in the scratch directory.
  EXPECT_EQ(clustered.err, "geneclust: " + digits + warning);
  const auto validated =
      test_support::run_program({GENECLUST_CV_PATH, "-f", digits, "-k", "2", "-j", "2", "-o", "cv"},
                                test_support::in_dir(dir.path()));
  EXPECT_EQ(validated.status, 0);
  EXPECT_EQ(validated.err, "geneclust-cv: " + digits + warning);
}
#endif

}  // namespace
