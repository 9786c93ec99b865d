// geneclust-cv's folds as jobs: the fold files merged give the files of a single run, and a set
// that is incomplete, mixed, damaged or crafted is refused before anything is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/checksum/sha256.hpp"
#include "tests/crossval/cv_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using cv_test::Files;
using cv_test::random_table;
using cv_test::run_fold_jobs;
using cv_test::run_in;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

// A fold file's lines without its end line.
std::string body_of(const std::string& file) {
  // The last end line is the one that closes the file. The newline before it stays in the body,
  // since it belongs to the bytes that the checksum covers. For a file without an end line the
  // expectation fails and the result is empty.
  const std::size_t end = file.rfind("\nend\t");
  EXPECT_NE(end, std::string::npos);
  return file.substr(0, end + 1);
}

// `body` closed by the end line that matches it, as a writer that meant harm would close it:
// the line count and the SHA-256 of every byte before the end line.
std::string sealed(const std::string& body) {
  // Lines are counted by their newlines, so "a\nb\n" is closed with a count of 2. The body must
  // end in a newline, or "end" would be glued to its last line.
  std::size_t lines = 0;
  for (char c : body) lines += c == '\n';
  return body + "end\t" + std::to_string(lines) + "\t" + common::sha256_hex(body) + "\n";
}

// `text` with its first line that starts with `start` replaced by `line`.
std::string with_line(const std::string& text, const std::string& start, const std::string& line) {
  const std::size_t at = text.rfind(start, 0) == 0 ? 0 : text.find("\n" + start) + 1;
  EXPECT_NE(at, std::string::npos + 1) << start;
  // The newline of the old line stays in place, so `line` comes without one. It may hold a newline
  // inside, which turns one line into two; the case of the duplicated leader uses that.
  const std::size_t end = text.find('\n', at);
  return text.substr(0, at) + line + text.substr(end);
}

// The first line of `text` that starts with `start`, without its newline.
std::string line_of(const std::string& text, const std::string& start) {
  // Looks for `start` after a newline, so the first line of `text` is passed over. If there is no
  // match, npos + 1 wraps to 0 and the first line comes back, so callers ask for lines they know
  // to be there.
  const std::size_t at = text.find("\n" + start) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

// Runs every job of a run with `settings` into `dir`/jobs: its folds, its further splits and
// its permutations.
void run_all_jobs(const ScratchDir& dir, const std::vector<std::string>& settings, int folds,
                  int repeats, int permutations) {
  // The folds of the first split are the run's first repeat, so the further ones are numbered from
  // 1 to repeats - 1, while permutations go from 1 to their full count. With 4 folds, 3 repeats
  // and 4 permutations that is 5 + 2 + 4 = 11 jobs; with 1 repeat and no permutation only the fold
  // jobs run.
  run_fold_jobs(dir, "t.txt", settings, folds);
  for (const auto& [option, count] : {std::pair<std::string, int>{"--repeat", repeats - 1},
                                      std::pair<std::string, int>{"--permutation", permutations}})
    for (int index = 1; index <= count; ++index) {
      std::vector<std::string> args = {
          "-f", "t.txt", "-k", std::to_string(folds), option, std::to_string(index), "-o", "jobs"};
      args.insert(args.end(), settings.begin(), settings.end());
      const RunResult run = run_in(dir, args);
      ASSERT_EQ(run.status, 0) << run.err;
    }
}

// Does the same work twice from one table, once as separate jobs that are then merged and once in
// a single run, and compares what is printed and every file left behind. The first case has folds
// alone, the second adds repeats, permutations and tuned thresholds.
TEST(CrossvalFolds, JobsMergedGiveTheFilesOfASingleRun) {
  const struct {
    std::vector<std::string> settings;
    // The same counts as in the settings, given again because run_all_jobs needs them as numbers.
    // The two must agree, or the set of jobs would not be the one that the settings announce.
    int repeats, permutations;
  } cases[] = {
      {{"-s", "5", "-t", "0.8"}, 1, 0},
      {{"-s", "5", "--repeats", "3", "--permutations", "4", "--thresholds", "0.8,0.9",
        "--inner-folds", "3"},
       3,
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.size());
    ScratchDir dir;
    write_file(dir.file("t.txt"), random_table(6, 29, 40, 3));
    run_all_jobs(dir, c.settings, 4, c.repeats, c.permutations);
    // The merge is given the folder and nothing else, so seed, thresholds and counts have to come
    // from the job files.
    const RunResult merge = run_in(dir, {"--merge", "jobs"});
    ASSERT_EQ(merge.status, 0) << merge.err;
    std::vector<std::string> single_args = {"-f", "t.txt", "-k", "4", "-o", "single"};
    single_args.insert(single_args.end(), c.settings.begin(), c.settings.end());
    const RunResult single_run = run_in(dir, single_args);
    ASSERT_EQ(single_run.status, 0);
    // The first line names the input, the last the folder.
    const auto middle = [](const std::string& out) {
      // Keeps the text from the first newline up to the last "Results in", which drops the two
      // places where the outputs rightly differ.
      return out.substr(out.find('\n'), out.rfind("Results in") - out.find('\n'));
    };
    EXPECT_EQ(middle(merge.out), middle(single_run.out));
    Files merged = test_support::read_files(dir.file("jobs"));
    Files single = test_support::read_files(dir.file("single"));
    // erase returns how many entries it removed, so this checks that the merge left the job file
    // in place and also takes it out of the comparison, as a single run has no such file.
    for (int fold = 0; fold <= 4; ++fold)
      EXPECT_EQ(merged.erase("cv_fold-" + std::to_string(fold) + ".tsv"), 1u) << fold;
    for (int r = 1; r < c.repeats; ++r)
      EXPECT_EQ(merged.erase("cv_repeat-" + std::to_string(r) + ".tsv"), 1u) << r;
    for (int p = 1; p <= c.permutations; ++p)
      EXPECT_EQ(merged.erase("cv_permutation-" + std::to_string(p) + ".tsv"), 1u) << p;
    // run.json records each run's own command line.
    EXPECT_EQ(merged.erase("run.json"), 1u);
    EXPECT_EQ(single.erase("run.json"), 1u);
    // Names and contents are compared together, so a file that only one side has fails just as a
    // differing byte does.
    EXPECT_EQ(merged, single);
  }
}

// Each case takes a complete set of jobs that would merge and changes one file of it. The expected
// message shows that the merge stopped for that reason and not for some other one.
TEST(CrossvalFolds, ASetOfRepeatsAndPermutationsMissingOneOrMixedIsRefused) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(6, 29, 40, 3));
  // The run has 3 folds, so the set holds cv_fold-0 to cv_fold-3, one further repeat and two
  // permutations.
  const std::vector<std::string> settings = {"--repeats",    "2",       "--permutations", "2",
                                             "--thresholds", "0.8,0.9", "--inner-folds",  "3"};
  run_all_jobs(dir, settings, 3, 2, 2);
  const Files jobs = test_support::read_files(dir.file("jobs"));
  std::string other_thresholds;
  {
    // The same table and settings but for one candidate threshold, 0.7 in place of 0.8, so the
    // thresholds alone tell this repeat from the one it replaces.
    ScratchDir o;
    write_file(o.file("t.txt"), read_file(dir.file("t.txt")));
    ASSERT_EQ(
        run_in(o, {"-f", "t.txt", "-k", "3", "--repeats", "2", "--permutations", "2",
                   "--thresholds", "0.7,0.9", "--inner-folds", "3", "--repeat", "1", "-o", "x"})
            .status,
        0);
    other_thresholds = read_file(o.file("x/cv_repeat-1.tsv"));
  }
  const std::string repeat = jobs.at("cv_repeat-1.tsv");
  const std::string repeat_body = repeat.substr(0, repeat.rfind("\nend\t") + 1);
  // The first tuning line whose first field is 1. The search starts at the newline before it, so
  // adding 1 gives the start of the line itself.
  const std::size_t tuning = repeat_body.find("\ntuning\t1\t") + 1;
  const std::string first_tuning =
      repeat_body.substr(tuning, repeat_body.find('\n', tuning) - tuning);
  // The last field, a number of samples, is raised by one and the rest of the line is kept. A line
  // ending in 19 would then end in 20, still a plausible number but not the size of that fold's
  // training set.
  const std::string wrong_samples =
      first_tuning.substr(0, first_tuning.rfind('\t')) + "\t" +
      std::to_string(std::stoi(first_tuning.substr(first_tuning.rfind('\t') + 1)) + 1);
  const struct Case {
    std::string what;
    std::string name;
    std::optional<std::string> contents;  // nothing: removed
    std::string says;
  } cases[] = {
      {"a missing permutation", "cv_permutation-2.tsv", std::nullopt,
       "cv_permutation-2.tsv missing"},
      {"a missing repeat", "cv_repeat-1.tsv", std::nullopt, "cv_repeat-1.tsv missing"},
      {"a repeat of other thresholds", "cv_repeat-1.tsv", other_thresholds,
       "comes from another run"},
      {"a permutation beyond the count", "cv_permutation-3.tsv", jobs.at("cv_permutation-2.tsv"),
       "holds permutation 2, which belongs in cv_permutation-2.tsv"},
      {"a fold's inner counts for other training samples", "cv_repeat-1.tsv",
       sealed(with_line(repeat_body, first_tuning, wrong_samples)), "training samples, not"},
  };
  // Every case gets a folder of its own filled from the intact set, so no change carries over to
  // the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir trial;
    ASSERT_EQ(::mkdir(trial.file("jobs").c_str(), 0755), 0);
    for (const auto& [name, text] : jobs) write_file(trial.file("jobs/" + name), text);
    if (c.contents)
      write_file(trial.file("jobs/" + c.name), *c.contents);
    else
      ASSERT_EQ(::unlink(trial.file("jobs/" + c.name).c_str()), 0);
    const RunResult merge = run_in(trial, {"--merge", "jobs"});
    EXPECT_EQ(merge.status, 1);
    EXPECT_NE(merge.err.find(c.says), std::string::npos) << merge.err;
    // The refusal has to come before the results are written; an accuracy file left beside an
    // error could be taken for a finished merge.
    EXPECT_FALSE(test_support::file_exists(trial.file("jobs/cv_accuracy.tsv")));
  }
}

// The replaced files are intact outputs of real runs, so their checksums hold. What gives them
// away is that they do not fit the other files, or the name they are stored under.
TEST(CrossvalFolds, AnIncompleteOrMixedSetIsRefused) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(6, 29, 40, 3));
  write_file(dir.file("u.txt"), random_table(7, 29, 40, 3));
  run_fold_jobs(dir, "t.txt", {}, 3);
  const auto jobs = test_support::read_files(dir.file("jobs"));
  // Fold files of runs that differ in one setting each, to mix in.
  const struct {
    // Against the set made above, the first differs in its seed, the second in its threshold and
    // the third in its table, which has the same size and number of classes. The order matters, as
    // the cases pick these files by index.
    std::string table;
    std::vector<std::string> settings;
  } others[] = {{"t.txt", {"-s", "2"}}, {"t.txt", {"-t", "0.8"}}, {"u.txt", {}}};
  std::vector<std::string> other_fold_2;
  for (const auto& other : others) {
    ScratchDir o;
    write_file(o.file(other.table), read_file(dir.file(other.table)));
    // Fold 2 alone is enough, since it takes the place of the fold file of the same number.
    std::vector<std::string> args = {"-f", other.table, "-k", "3", "--fold", "2", "-o", "x"};
    args.insert(args.end(), other.settings.begin(), other.settings.end());
    ASSERT_EQ(run_in(o, args).status, 0);
    other_fold_2.push_back(read_file(o.file("x/cv_fold-2.tsv")));
  }
  // Made apart from the loop above, which fixes the number of folds at 3.
  std::string four_folds;
  {
    ScratchDir o;
    write_file(o.file("t.txt"), read_file(dir.file("t.txt")));
    ASSERT_EQ(run_in(o, {"-f", "t.txt", "-k", "4", "--fold", "2", "-o", "x"}).status, 0);
    four_folds = read_file(o.file("x/cv_fold-2.tsv"));
  }

  // The last two cases put a fold's file under another number. The fold recorded inside is held
  // against the file's name, so a copy is refused both when it replaces fold 3 and when it is
  // added as a fold 4 to a set that is already complete.
  const struct Case {
    std::string what;
    std::string name;                     // the file to change
    std::optional<std::string> contents;  // nothing: removed
    std::string says;
  } cases[] = {
      {"a missing fold", "cv_fold-2.tsv", std::nullopt, "cv_fold-2.tsv missing"},
      {"the selection on all samples missing", "cv_fold-0.tsv", std::nullopt,
       "cv_fold-0.tsv missing"},
      {"another seed", "cv_fold-2.tsv", other_fold_2[0], "comes from another run"},
      {"another threshold", "cv_fold-2.tsv", other_fold_2[1], "comes from another run"},
      {"another table", "cv_fold-2.tsv", other_fold_2[2], "comes from another run"},
      {"another fold count", "cv_fold-2.tsv", four_folds, "comes from another run"},
      {"a fold under another's name", "cv_fold-3.tsv", jobs.at("cv_fold-2.tsv"),
       "holds fold 2, which belongs in cv_fold-2.tsv"},
      {"a fold beyond the count", "cv_fold-4.tsv", jobs.at("cv_fold-3.tsv"), "holds fold 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir trial;
    ASSERT_EQ(::mkdir(trial.file("jobs").c_str(), 0755), 0);
    for (const auto& [name, text] : jobs) write_file(trial.file("jobs/" + name), text);
    if (c.contents)
      write_file(trial.file("jobs/" + c.name), *c.contents);
    else
      ASSERT_EQ(::unlink(trial.file("jobs/" + c.name).c_str()), 0);
    const RunResult merge = run_in(trial, {"--merge", "jobs"});
    EXPECT_EQ(merge.status, 1);
    EXPECT_NE(merge.err.find(c.says), std::string::npos) << merge.err;
    EXPECT_FALSE(test_support::file_exists(trial.file("jobs/cv_accuracy.tsv")));
  }
}

// Takes a set of fold files that merges and spoils one at a time, from a cut or a changed digit to
// impossible numbers under a matching end line. Each has to end with status 1, its own message,
// nothing on standard output and no accuracy file.
TEST(CrossvalFolds, DamagedOrCraftedFoldFilesAreRefusedBeforeAnythingIsWritten) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(6, 29, 40, 3));
  run_fold_jobs(dir, "t.txt", {}, 3);
  const Files jobs = test_support::read_files(dir.file("jobs"));
  // Fold 0 holds the counts for all samples, fold 1 held-out samples and genes, so each crafted
  // line starts from the file that has such a line.
  const std::string whole = jobs.at("cv_fold-0.tsv"), one = jobs.at("cv_fold-1.tsv");
  const std::string one_body = body_of(one);
  // Lines 2 to 12 hold the identity, line 13 the fold; the held-out samples follow.
  const std::string first_sample = line_of(one, "sample\t");
  // Each sample is held out by one fold, so this line placed in fold 1 makes its sample appear
  // twice in the set.
  const std::string other_fold_sample = line_of(jobs.at("cv_fold-2.tsv"), "sample\t");
  // The text is first cut at the last "\ntop\t", whose leading newline line_of needs in order to
  // find the line. The cut made later keeps "top\t" and one digit: "top\t17" would end as
  // "top\t1", which still reads as a gene number.
  const std::string last_top = line_of(one.substr(one.rfind("\ntop\t")), "top\t");
  ASSERT_GT(last_top.size(), 5u);  // a gene number of two digits, to cut inside
  const std::string first_leader = line_of(one, "leader\t");

  // Cases made with sealed() carry a line count and checksum that match, so they get past those
  // checks and must be refused for the values themselves. The others keep the old end line or have
  // none: a doubled leader line makes the file one line longer than its end line says, while a
  // changed digit leaves the count right and is caught by the checksum.
  const struct Case {
    std::string what;
    std::string name;  // the file written into the set
    // The changed digit swaps the predicted label for another real one: a label ending in 3
    // becomes -7, and -7 becomes 3. Both are labels of the table, so nothing but the checksum can
    // tell.
    std::string contents;
    std::string says;
  } cases[] = {
      {"fold -1 under its own name", "cv_fold--1.tsv",
       sealed(with_line(one_body, "fold\t", "fold\t-1")),
       "cv_fold--1.tsv:13: the fold is not one of 0 to 3"},
      {"a fold beyond the count under its own name", "cv_fold-4.tsv",
       sealed(with_line(one_body, "fold\t", "fold\t4")), "cv_fold-4.tsv:13: the fold is not one"},
      {"samples -5", "cv_fold-2.tsv",
       sealed(with_line(body_of(jobs.at("cv_fold-2.tsv")), "samples\t", "samples\t-5")),
       "cv_fold-2.tsv:3: the run has -5 samples"},
      {"samples 0", "cv_fold-0.tsv", sealed(with_line(body_of(whole), "samples\t", "samples\t0")),
       "cv_fold-0.tsv:3: the run has 0 samples"},
      {"no gene", "cv_fold-1.tsv", sealed(with_line(one_body, "genes\t", "genes\t0")),
       ":4: the run has 0 genes"},
      {"more classes than samples", "cv_fold-1.tsv",
       sealed(with_line(one_body, "classes\t", "classes\t30")),
       ":5: the run has 30 classes for 29 samples"},
      {"one fold", "cv_fold-1.tsv", sealed(with_line(one_body, "folds\t", "folds\t1")),
       ":6: the run has 1 folds for 29 samples"},
      {"a correct count far above the samples", "cv_fold-0.tsv",
       sealed(with_line(body_of(whole), "all_samples\t", "all_samples\t72499\t3")),
       "cv_fold-0.tsv:14: the correct counts are not whole numbers from 0 to 29"},
      {"a negative correct count", "cv_fold-0.tsv",
       sealed(with_line(body_of(whole), "all_samples\t", "all_samples\t5\t-2")),
       "cv_fold-0.tsv:14: the correct counts are not whole numbers from 0 to 29"},
      {"a sample beyond the table", "cv_fold-1.tsv",
       sealed(with_line(one_body, "sample\t", "sample\t30\t3\t3\t3\t3")),
       ":14: sample 30 is not one of 1 to 29"},
      {"a gene beyond the table", "cv_fold-1.tsv",
       sealed(with_line(one_body, "leader\t", "leader\t41")), "gene 41 is not one of 1 to 40"},
      {"a sample of another fold", "cv_fold-1.tsv",
       sealed(with_line(one_body, "sample\t", other_fold_sample)), "is held out by two folds"},
      {"a predicted label that is no label", "cv_fold-1.tsv",
       sealed(with_line(one_body, "sample\t",
                        first_sample.substr(0, first_sample.rfind('\t')) + "\t999")),
       "a predicted label 999 is no sample's label"},
      {"a cut at a line end", "cv_fold-1.tsv", one_body.substr(0, one_body.rfind("top\t")),
       "cv_fold-1.tsv:" + std::to_string(std::count(one_body.begin(), one_body.end(), '\n')) +
           ": the file ends before its end line: it is cut short"},
      {"a cut inside the last gene number", "cv_fold-1.tsv",
       one_body.substr(0, one_body.rfind(last_top) + 5), "the file ends inside a line"},
      {"a duplicated leader line", "cv_fold-1.tsv",
       with_line(one, "leader\t", first_leader + "\n" + first_leader),
       "lines before it, the file has"},
      {"a changed digit", "cv_fold-1.tsv",
       with_line(one, "sample\t",
                 first_sample.substr(0, first_sample.rfind('\t')) + "\t" +
                     (first_sample.back() == '3' ? "-7" : "3")),
       "do not match the checksum of the end line: the file was changed"},
      {"a changed end line", "cv_fold-1.tsv", one_body + "end\t12\tabc\n", "malformed end line"},
      {"bytes after the end line", "cv_fold-1.tsv", one + "top\t1\n",
       "the file goes on after its end line"},
      {"a line too long", "cv_fold-1.tsv", one_body + std::string(5000, '1') + "\n",
       "longer than 4096 bytes"},
      {"an earlier version's file", "cv_fold-1.tsv",
       "geneclust-cv fold file 1\n" + one_body.substr(one_body.find('\n') + 1),
       "cv_fold-1.tsv:1: a fold file of another version of geneclust-cv"},
      {"not a fold file", "cv_fold-1.tsv", "3 1 2\n1 1\n2 2\n2 1\n", "not a fold file"},
      {"an empty file", "cv_fold-1.tsv", "", "the file ends before its end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir trial;
    ASSERT_EQ(::mkdir(trial.file("jobs").c_str(), 0755), 0);
    for (const auto& [name, text] : jobs) write_file(trial.file("jobs/" + name), text);
    // Written after the intact set, so a name already there is replaced, while cv_fold--1.tsv and
    // cv_fold-4.tsv are added to a set that would be complete without them.
    write_file(trial.file("jobs/" + c.name), c.contents);
    const RunResult merge = run_in(trial, {"--merge", "jobs"});
    EXPECT_EQ(merge.status, 1);
    EXPECT_NE(merge.err.find(c.says), std::string::npos) << merge.err;
    // Results are printed on standard output, so it has to stay empty when the set is refused.
    EXPECT_EQ(merge.out, "");
    EXPECT_FALSE(test_support::file_exists(trial.file("jobs/cv_accuracy.tsv")));
  }
  // The crafting itself is sound: resealing an unchanged body gives the file back.
  EXPECT_EQ(sealed(one_body), one);
}

}  // namespace
