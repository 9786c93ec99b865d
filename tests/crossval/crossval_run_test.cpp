// geneclust-cv end to end: its whole-table files are geneclust's, its leave-one-out row on every
// value is looeval's, a fold's selection is geneclust's on the fold's training samples, every
// thread count gives the same bytes, pure noise scores near chance inside the folds only, and
// every bad command line or table is refused before anything is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/sample_table.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/result_files.hpp"
#include "results/file_names.hpp"
#include "tests/crossval/cv_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using cv_test::accuracies;
using cv_test::Files;
using cv_test::files_in;
using cv_test::noise_table;
using cv_test::random_table;
using cv_test::run_in;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

// looeval's accuracy figure for `table`, without its padding.
std::string looeval_accuracy(const ScratchDir& dir, const std::string& table) {
  // The third argument of run_in is the program to run; the calls without it run geneclust-cv.
  const RunResult run = run_in(dir, {table}, LOOEVAL_PATH);
  EXPECT_EQ(run.status, 0) << run.err;
  // The figure is what follows the first tab: "x\t  97.3\n" gives "97.3". Without a tab, find
  // returns npos, npos + 1 wraps to 0 and the whole output is kept, which then fails the caller's
  // comparison.
  std::string figure = run.out.substr(run.out.find('\t') + 1);
  figure.erase(0, figure.find_first_not_of(' '));
  figure.erase(figure.find_last_not_of('\n') + 1);
  return figure;
}

// Runs geneclust-cv and geneclust on the same table in separate directories. The files both
// programs write must be equal, and the leave-one-out accuracies must be those looeval prints for
// the table and for geneclust's two gene files.
TEST(CrossvalRun, WholeTableResultsAreGeneclustsAndLeaveOneOutOnEveryValueIsLooevals) {
  const struct {
    std::string table;
    std::string threshold;
  } cases[] = {
      {random_table(1, 37, 40, 3), "0.9"},
      {random_table(2, 25, 60, 2), "0.8"},
      {read_file(std::string(PROJECT_SOURCE_DIR) + "/examples/all_leukaemia_b_vs_t_top2000.txt"),
       "0.9"}};
  for (const auto& c : cases) {
    ScratchDir cv, gc;
    write_file(cv.file("t.txt"), c.table);
    write_file(gc.file("t.txt"), c.table);
    // The text starts with the sample count, and stoi stops at the space after it: "37 40 3" gives
    // 37. As many folds as samples makes the run leave-one-out.
    const int samples = std::stoi(c.table);
    const RunResult run =
        run_in(cv, {"-f", "t.txt", "-t", c.threshold, "-k", std::to_string(samples), "-j", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run_in(gc, {"-f", "t.txt", "-t", c.threshold}, GENECLUST_PATH).status, 0);

    Files ours = files_in(cv.path(), "t.txt");
    // The accuracies are taken out before the loop below erases their file from the map.
    const auto rows = accuracies(ours["cv_accuracy.tsv"]);
    // Each erase must return 1, which proves that geneclust-cv wrote the file. What remains in the
    // map has to be geneclust's set exactly, so a new file of geneclust-cv's must be added to this
    // list.
    for (const char* name :
         {"cv_accuracy.tsv", "cv_predictions.tsv", "cv_genes.tsv", "cv_confusion.tsv",
          "cv_classes.tsv", "cv_stability.tsv", "clusters.tsv", "run.json"})
      ASSERT_EQ(ours.erase(name), 1u) << name;
    EXPECT_EQ(ours, files_in(gc.path(), "t.txt"));
    EXPECT_EQ(rows.at("full none"), looeval_accuracy(gc, "t.txt"));
    // Genes chosen once on all samples and then scored by leave-one-out are the same computation
    // as looeval on geneclust's reduced table, so the printed figures must agree to the last
    // digit.
    EXPECT_EQ(rows.at("relevant all_samples"), looeval_accuracy(gc, "actualgenes.txt"));
    EXPECT_EQ(rows.at("mean all_samples"), looeval_accuracy(gc, "meangenes.txt"));
  }
}

// Selects genes on a subset of samples in two ways: by geneclust on a table holding the training
// samples alone, and by the engine called in this process on the full table with a list of rows.
// Both must write the same files.
TEST(CrossvalRun, AFoldsSelectionIsGeneclustOnItsTrainingSamples) {
  const std::string text = random_table(5, 30, 50, 3);
  ScratchDir dir;
  write_file(dir.file("t.txt"), text);
  const auto table = common::read_sample_table<double>(dir.file("t.txt"), true);
  // Sample numbers from 0, ascending. Leaving out 1, 5, ..., 29 drops 8 of the 30 samples and
  // keeps 22.
  std::vector<int> rows;
  for (int s = 0; s < table.samples; ++s)
    if (s % 4 != 1) rows.push_back(s);

  // The training samples written as a table of their own, every value exactly.
  std::ostringstream training;
  // Indexed by position in `rows`, not by sample number: labels[1] belongs to sample 2, as sample
  // 1 is left out.
  std::vector<int> labels;
  // The header still declares 3 classes, which holds only while the kept rows include a sample of
  // each class.
  training << rows.size() << " " << table.genes << " 3\n";
  char number[40];
  for (int s : rows) {
    for (int g = 0; g < table.genes; ++g) {
      // 17 significant digits bring every finite double back unchanged, so geneclust works on the
      // same values as the engine below. The longest such number takes 24 characters, which with
      // the space and the terminator fits in 40.
      std::snprintf(number, sizeof number, "%.17g ", table.by_gene[g][s]);
      training << number;
    }
    training << table.labels[static_cast<std::size_t>(s)] << "\n";
    labels.push_back(table.labels[static_cast<std::size_t>(s)]);
  }
  ScratchDir gc;
  write_file(gc.file("t.txt"), training.str());
  ASSERT_EQ(run_in(gc, {"-f", "t.txt"}, GENECLUST_PATH).status, 0);

  // One entry per gene, in gene order, computed over the training rows only. Moments over all
  // samples would let the left-out ones into the selection.
  std::vector<geneclust::GeneMoments> moments;
  for (int g = 0; g < table.genes; ++g)
    moments.push_back(geneclust::gene_moments(table.by_gene[g], rows));
  const geneclust::GeneColumns columns(table.by_gene, rows, moments);
  const geneclust::Selection selection = geneclust::select_genes(columns, labels, 3, 0.9);
  ScratchDir ours;
  {
    // The files are written into the set and then committed. The set's scope ends before the
    // directory is read for the comparison.
    common::ResultSet set(ours.path(), results::result_file_names(), {});
    geneclust::write_result_files(set, selection, columns, labels, 3);
    geneclust::commit_result_files(set);
  }
  // Several clusters are required, so that the files compared below hold a selection of some
  // substance.
  EXPECT_GT(selection.cluster_count(), 1);
  EXPECT_EQ(files_in(ours.path(), ""), files_in(gc.path(), "t.txt"));
}

TEST(CrossvalRun, EveryThreadCountGivesTheSameBytes) {
  // run.json records the command line, so it differs in the value of -j alone.
  const auto masked = [](Files files, const std::string& threads) {
    // `files` is a copy, so the caller's map stays as it was. at() throws if run.json was not
    // written.
    std::string& record = files.at("run.json");
    // The closing quote is part of the text sought, so 1 thread does not match the start of "13".
    const std::string given = "\"-j\", \"" + threads + "\"";
    const std::size_t at = record.find(given);
    EXPECT_NE(at, std::string::npos) << record;
    // replace at npos would throw; the failed expectation above has already reported the missing
    // text.
    if (at != std::string::npos) record.replace(at, given.size(), "\"-j\", \"#\"");
    return files;
  };
  // With 41 samples, the case of 41 folds is leave-one-out. Up to 13 threads then run for as few
  // as 5 folds, and 2, 4 and 13 divide neither fold count evenly.
  const std::string text = random_table(9, 41, 70, 2);
  // `plain` stays empty: its cases run with no arguments beyond the common ones.
  const std::vector<std::string> plain,
      every_option = {"--repeats",    "2",       "--permutations", "3",
                      "--thresholds", "0.8,0.9", "--inner-folds",  "3"};
  const struct {
    const char* folds;
    // A reference, valid because both option vectors outlive `cases`.
    const std::vector<std::string>& options;
  } cases[] = {{"5", plain}, {"41", plain}, {"5", every_option}};
  for (const auto& c : cases) {
    // Reset for each case: the run with 1 thread fills these two, and the runs with 2, 4 and 13
    // threads are compared with them.
    Files first;
    std::string first_out;
    for (const char* threads : {"1", "2", "4", "13"}) {
      SCOPED_TRACE(std::string(threads) + " threads, " + c.folds + " folds, " +
                   std::to_string(c.options.size()) + " more arguments");
      ScratchDir dir;
      write_file(dir.file("t.txt"), text);
      // The seed is fixed, so the thread count is the only thing that changes between the runs of
      // a case.
      std::vector<std::string> args = {"-f", "t.txt", "-k", c.folds, "-j", threads, "-s", "3"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const RunResult run = run_in(dir, args);
      ASSERT_EQ(run.status, 0) << run.err;
      const Files files = masked(files_in(dir.path(), "t.txt"), threads);
      // An empty map marks the case's first run. A finished run never gives one, since `masked`
      // needs at least run.json.
      if (first.empty()) {
        first = files;
        first_out = run.out;
      } else {
        EXPECT_EQ(files, first);
        EXPECT_EQ(run.out, first_out);
      }
    }
  }
}

// A table read from standard input gives the files of the same table read from a file, values
// halfway between two floats included (their single-precision reading comes from their text,
// which a pipe cannot give twice); leave-one-out on every value stays looeval's.
TEST(CrossvalRun, ATableOnStandardInputReadsAsFromAFileMidpointsIncluded) {
  // Only a 3 with a space on both sides is replaced below. The new text ends in a space and the
  // search resumes inside it, so of two neighbouring values 3 both are replaced.
  std::string text = random_table(5, 23, 30, 2);
  // 1.0000000596046448 is a hair above the double 1 + 2^-24, halfway between the floats 1 and
  // 1 + 2^-23; rounded once it is the upper one, through double the lower.
  for (std::size_t at = text.find(" 3 "); at != std::string::npos; at = text.find(" 3 ", at + 3))
    text.replace(at, 3, " 1.0000000596046448 ");
  ScratchDir from_file, from_stdin;
  write_file(from_file.file("t.txt"), text);
  // 23 folds for 23 samples: leave-one-out, as the comparison with looeval at the end needs.
  const RunResult file_run = run_in(from_file, {"-f", "t.txt", "-k", "23"});
  ASSERT_EQ(file_run.status, 0) << file_run.err;
  test_support::RunOptions piped = test_support::in_dir(from_stdin.path());
  piped.input = text;
  // The name "-" makes the program read the table from standard input, which `piped` fills with
  // the same bytes as the file.
  const RunResult stdin_run =
      test_support::run_program({GENECLUST_CV_PATH, "-f", "-", "-k", "23"}, piped);
  ASSERT_EQ(stdin_run.status, 0) << stdin_run.err;
  // The first line names the input.
  EXPECT_EQ(stdin_run.out.substr(stdin_run.out.find('\n')),
            file_run.out.substr(file_run.out.find('\n')));
  // The piped run's directory never held a table, so there is no input file to name for it.
  Files expected = files_in(from_file.path(), "t.txt"), got = files_in(from_stdin.path(), "");
  // run.json names the input and its checksum, which standard input has none of.
  EXPECT_EQ(expected.erase("run.json") + got.erase("run.json"), 2u);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(accuracies(got["cv_accuracy.tsv"]).at("full none"),
            looeval_accuracy(from_file, "t.txt"));
}

// Genes chosen on all samples have already seen the labels of the samples they are scored on, so
// with 600 genes for 60 samples they look good even on noise. Genes chosen inside each fold have
// not, and must stay near chance.
TEST(CrossvalRun, PureNoiseScoresNearChanceInsideTheFoldsOnly) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    write_file(dir.file("t.txt"), noise_table(seed, 60, 600));
    // The same seed makes the table and goes to the program, so each of the three runs can be
    // repeated exactly.
    const RunResult run = run_in(dir, {"-f", "t.txt", "-s", std::to_string(seed)});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = accuracies(read_file(dir.file("cv_accuracy.tsv")));
    for (const char* inside : {"full none", "relevant inside_folds", "mean inside_folds"}) {
      // A wide band around 50, because the accuracy on just 60 samples of noise scatters a good
      // deal.
      EXPECT_GE(std::stod(rows.at(inside)), 20.0) << inside;
      EXPECT_LE(std::stod(rows.at(inside)), 80.0) << inside;
    }
    // The high score is demanded of the mean genes only; the relevant genes chosen on all samples
    // just may not fall below those chosen inside the folds.
    EXPECT_GE(std::stod(rows.at("mean all_samples")), 85.0);
    EXPECT_GE(std::stod(rows.at("relevant all_samples")),
              std::stod(rows.at("relevant inside_folds")));
  }
}

// Recounts the results from the per-sample file and checks them against the accuracy file, then
// checks the limits that the fold count sets on the gene counts.
TEST(CrossvalRun, PredictionsAndGeneCountsAgreeWithTheAccuracies) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(4, 20, 30, 2));
  // Each gene's name is built from its number, so the check on cv_genes.tsv can work out the
  // expected name without a lookup.
  write_file(dir.file("t.names"), [] {
    std::string names = "# class 1\tA\n# class 2\tB\n";
    for (int g = 1; g <= 30; ++g)
      names += std::to_string(g) + "\tgene" + std::to_string(g) + "\t\n";
    return names;
  }());
  const RunResult run = run_in(dir, {"-f", "t.txt", "-k", "4", "-n", "t.names"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Every sample once, in order, with its fold and label; the correct counts add up.
  std::istringstream predictions(read_file(dir.file("cv_predictions.tsv")));
  std::string line;
  std::getline(predictions, line);
  EXPECT_EQ(line, "sample\tfold\tlabel\tfull\trelevant\tmean");
  int sample = 0;
  // Correct predictions in the order full, relevant, mean; each comparison below adds 0 or 1.
  int correct[3] = {0, 0, 0};
  std::vector<int> fold_sizes(4);
  while (std::getline(predictions, line)) {
    int s, fold, label, full, relevant, mean;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%d", &s, &fold, &label, &full,
                          &relevant, &mean),
              6)
        << line;
    // Samples are numbered from 1, so line n after the header must be sample n; a missing,
    // repeated or misplaced one fails here.
    EXPECT_EQ(s, ++sample);
    // These two stop the test at once, because the fold becomes an index into a vector of four on
    // the next step.
    ASSERT_GE(fold, 1);
    ASSERT_LE(fold, 4);
    ++fold_sizes[static_cast<std::size_t>(fold - 1)];
    correct[0] += full == label;
    correct[1] += relevant == label;
    correct[2] += mean == label;
  }
  EXPECT_EQ(sample, 20);
  EXPECT_EQ(fold_sizes, (std::vector<int>{5, 5, 5, 5}));
  const std::string accuracy = read_file(dir.file("cv_accuracy.tsv"));
  // The tabs around the count make the match exact: a count of 1 is not found in a row that holds
  // 17.
  EXPECT_NE(accuracy.find("full\tnone\t" + std::to_string(correct[0]) + "\t20\t"),
            std::string::npos);
  EXPECT_NE(accuracy.find("relevant\tinside_folds\t" + std::to_string(correct[1]) + "\t20\t"),
            std::string::npos);
  EXPECT_NE(accuracy.find("mean\tinside_folds\t" + std::to_string(correct[2]) + "\t20\t"),
            std::string::npos);
  // Gene counts never exceed the fold count, and every listed gene is named.
  std::istringstream genes(read_file(dir.file("cv_genes.tsv")));
  std::getline(genes, line);
  EXPECT_EQ(line, "gene\tleader\tmember\ttop\tname");
  int listed = 0;
  while (std::getline(genes, line)) {
    int gene, leader, member, top;
    // %31s leaves room for the terminator in these 32 characters.
    char name[32];
    ASSERT_EQ(
        std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%31s", &gene, &leader, &member, &top, name), 5)
        << line;
    // Within one fold a gene either leads or is a member, so the two counts together cannot pass
    // the 4 folds.
    EXPECT_LE(leader + member, 4) << line;
    EXPECT_LE(top, 4) << line;
    EXPECT_EQ(std::string(name), "gene" + std::to_string(gene));
    ++listed;
  }
  // Without this an empty list would pass, as the loop would check nothing.
  EXPECT_GT(listed, 0);
}

// The lines of `text` with the tab-separated cells at `columns` (from 0) replaced by
// `replace(cell, line)`.
std::string with_cells(
    const std::string& text, const std::vector<std::size_t>& columns,
    const std::function<std::string(const std::string&, const std::string&)>& replace) {
  std::istringstream lines(text);
  std::string line, out;
  // The header line is copied as it stands; `replace` sees only the lines after it.
  std::getline(lines, line);
  out = line + "\n";
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    // getline gives no cell after a final tab: "a\tb\t" splits into a and b. The empty last cell
    // is put back so that the joined line keeps its column count.
    if (line.back() == '\t') cells.emplace_back();
    // Every line must have all the columns asked for, as the index is not checked.
    for (std::size_t c : columns) cells[c] = replace(cells[c], line);
    for (std::size_t c = 0; c < cells.size(); ++c) out += (c ? "\t" : "") + cells[c];
    out += "\n";
  }
  return out;
}

// Runs the same table without and with a names file. The expected named files are built from the
// plain ones, so the names may change the text people read but no number and no choice of genes.
TEST(CrossvalRun, ClassAndGeneNamesReachTheFilesForPeople) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(4, 20, 30, 2));  // labels -7 and 3
  std::string names = "# class -7\tALL\n# class 3\tAML\n";
  for (int g = 1; g <= 30; ++g) names += std::to_string(g) + "\tgene" + std::to_string(g) + "\t\n";
  write_file(dir.file("t.names"), names);
  ASSERT_EQ(run_in(dir, {"-f", "t.txt", "-k", "4", "-o", "plain"}).status, 0);
  const RunResult run = run_in(dir, {"-f", "t.txt", "-k", "4", "-n", "t.names", "-o", "named"});
  ASSERT_EQ(run.status, 0) << run.err;
  Files plain = test_support::read_files(dir.file("plain"));
  Files named = test_support::read_files(dir.file("named"));
  // This file exists only when names are given.
  EXPECT_EQ(plain.count("cv_predictions_named.tsv"), 0u);
  EXPECT_EQ(named["cv_predictions_named.tsv"],
            with_cells(plain["cv_predictions.tsv"], {2, 3, 4, 5},
                       [](const std::string& label, const std::string&) {
                         // A label that is neither class gets a "?" in front, which no named file
                         // should contain, so the comparison fails and shows it.
                         return label == "-7" ? "ALL" : label == "3" ? "AML" : "?" + label;
                       }));
  EXPECT_EQ(named["cv_stability.tsv"],
            with_cells(plain["cv_stability.tsv"], {1},
                       [](const std::string& name, const std::string& line) {
                         // The name column must be empty in the plain run. A cell that is already
                         // filled becomes "?" and fails the comparison.
                         return name.empty() ? "gene" + line.substr(0, line.find('\t')) : "?";
                       }));
  // The rows by folds chosen, then folds led, then rank on all samples.
  std::map<int, int> rank;
  // Maps a gene's number to its rank: "Gene 2::0.75\tIndex::17" sets rank[17] to 2. Lines of
  // another form match fewer than three fields and are skipped.
  std::istringstream ranking(plain["RelevanceValues_1.txt"]);
  for (std::string line; std::getline(ranking, line);) {
    int r = 0, g = 0;
    float value = 0;
    if (std::sscanf(line.c_str(), "Gene %d::%f\tIndex::%d", &r, &value, &g) == 3) rank[g] = r;
  }
  std::istringstream stability(plain["cv_stability.tsv"]);
  std::string line;
  std::getline(stability, line);
  EXPECT_EQ(line, "gene\tname\tshare\tleader\tmember\ttop\trelevance");
  std::vector<std::array<int, 3>> keys;
  while (std::getline(stability, line)) {
    int gene, leader, member, top;
    float share, relevance;
    // In a scanf format a tab matches any stretch of white space, so the two tabs pass over the
    // empty name column.
    ASSERT_EQ(std::sscanf(line.c_str(), "%d\t\t%f\t%d\t%d\t%d\t%f", &gene, &share, &leader, &member,
                          &top, &relevance),
              6)
        << line;
    // The share is the part of the 4 folds that chose the gene, as leader or member: 3 folds give
    // 0.75.
    EXPECT_FLOAT_EQ(share, static_cast<float>(leader + member) / 4) << line;
    // Arrays compare element by element. The negated counts put larger ones first while ranks
    // ascend, so a gene chosen in 4 folds comes before one chosen in 3, whatever their leads and
    // ranks. rank.at throws for a gene missing from the ranking.
    keys.push_back({-(leader + member), -leader, rank.at(gene)});
  }
  // is_sorted holds for an empty list, so at least one row is required first.
  EXPECT_GT(keys.size(), 0u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // The per-class files gain the class names as their last columns, and nothing else.
  const auto without_last = [](const std::string& text, std::size_t columns) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      // Each pass cuts from the last tab to the end of the line. A line with too few tabs makes
      // erase throw.
      for (std::size_t c = 0; c < columns; ++c) line.erase(line.rfind('\t'));
      out += line + "\n";
    }
    return out;
  };
  // A confusion row holds two classes and so gains two names; a row per class gains one.
  EXPECT_EQ(without_last(named["cv_confusion.tsv"], 2), plain["cv_confusion.tsv"]);
  EXPECT_EQ(without_last(named["cv_classes.tsv"], 1), plain["cv_classes.tsv"]);
  // The names follow the order of the labels: 3 is AML and -7 is ALL. The row is present although
  // its count is 0.
  EXPECT_NE(named["cv_confusion.tsv"].find("\t3\t-7\t0\tAML\tALL\n"), std::string::npos);
  // These files may differ, as they carry names or, for run.json, the command line. Everything
  // else must be the same bytes in both runs.
  for (const char* name : {"cv_predictions_named.tsv", "cv_stability.tsv", "cv_genes.tsv",
                           "cv_confusion.tsv", "cv_classes.tsv", "clusters.tsv", "run.json"}) {
    named.erase(name);
    plain.erase(name);
  }
  EXPECT_EQ(named, plain);
}

// Each case must end with its exit status and message, print nothing on standard output and leave
// the directory as it was.
TEST(CrossvalRun, BadCommandLinesAndTablesAreRefusedBeforeAnythingIsWritten) {
  const std::string good = random_table(3, 12, 6, 2);
  const struct Case {
    std::vector<std::string> args;
    std::string table;
    // 2 for a bad command line, including limits that only the table sets, such as -k 13 for 12
    // samples; 1 for a table that is missing or cannot be used.
    int status;
    // A part of the message on standard error, not the whole of it.
    std::string says;
  } cases[] = {
      {{"-f", "t.txt", "-k", "1"}, good, 2, "-k 1: expected a whole number of at least 2"},
      {{"-f", "t.txt", "-k", "13"}, good, 2, "-k 13: more folds than the table's 12 samples"},
      {{"-f", "t.txt", "-k", "5x"}, good, 2, "-k 5x"},
      {{"-f", "t.txt", "-t", "0.9x"}, good, 2, "-t 0.9x: expected a finite real number"},
      {{"-f", "t.txt", "-t", "nan"}, good, 2, "-t nan"},
      {{"-f", "t.txt", "-s", "-1"}, good, 2, "-s -1"},
      {{"-f", "t.txt", "-j", "0"}, good, 2, "-j 0"},
      {{"-f", "t.txt", "--bogus"}, good, 2, "unknown option --bogus"},
      {{"-f", "t.txt", "extra"}, good, 2, "unexpected argument extra"},
      {{"-t", "0.9"}, good, 2, "the table is missing"},
      {{"-f", "t.txt", "-o"}, good, 2, "needs a value"},
      {{"-f", "t.txt", "--repeats", "0"}, good, 2, "--repeats 0: expected a whole number"},
      {{"-f", "t.txt", "--permutations", "-1"}, good, 2, "--permutations -1"},
      {{"-f", "t.txt", "--thresholds", "0.8,x"}, good, 2, "'x' is not a finite real number"},
      {{"-f", "t.txt", "--thresholds", "0.8,,0.9"}, good, 2, "'' is not a finite real number"},
      {{"-f", "t.txt", "--thresholds", "0.9,0.8,0.9"}, good, 2, "a threshold is given twice"},
      {{"-f", "t.txt", "--inner-folds", "3"}, good, 2, "--inner-folds needs --thresholds"},
      {{"-f", "t.txt", "--thresholds", "0.9", "--inner-folds", "1"}, good, 2, "--inner-folds 1"},
      {{"-f", "t.txt", "-k", "4", "--thresholds", "0.9", "--inner-folds", "10"},
       good,
       2,
       "--inner-folds 10: more inner folds than the 9 training samples"},
      {{"-f", "t.txt", "-k", "12", "--repeats", "2"},
       good,
       2,
       "leave-one-out (-k 12) has a single split"},
      {{"-f", "t.txt", "-k", "3", "--repeats", "2", "--repeat", "2"},
       good,
       2,
       "--repeat 2: the run has 2 repeats"},
      {{"-f", "t.txt", "--permutations", "2", "--permutation", "3"},
       good,
       2,
       "--permutation 3: the run has 2 permutations"},
      {{"-f", "t.txt", "--fold", "1", "--permutations", "2", "--permutation", "1"},
       good,
       2,
       "each name a job: give one"},
      {{"-f", "t.txt"},
       "3 1 2\n1 1\nnan 2\n2 1\n",
       1,
       "sample 2, gene 1: the value is not a finite"},
      {{"-f", "t.txt"}, "3 1 2\n1 1\ninf 2\n2 1\n", 1, "not a finite number"},
      {{"-f", "t.txt"}, "3 1 3\n1 1\n2 2\n2 1\n", 1, "declares 3 classes but its labels take 2"},
      {{"-f", "t.txt"}, "3 1 2\n1.000 1\n2.000 2\n", 1, "sample 3"},
      {{"-f", "t.txt"}, "0 1 2\n", 1, "no samples"},
      {{"-f", "missing.txt"}, good, 1, "missing.txt"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ScratchDir dir;
    // Written for every case, even the one that names missing.txt, so the listing expected at the
    // end is the same for all.
    write_file(dir.file("t.txt"), c.table);
    const RunResult run = run_in(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Listing the directory catches a partial result or a leftover temporary file as well as a
    // finished one.
    EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"t.txt"});
  }
}

TEST(CrossvalRun, AResultThatWouldReplaceTheInputIsRefused) {
  ScratchDir dir;
  // The input bears the name of a file the run would write, and without -o the results go to the
  // directory it stands in.
  write_file(dir.file("cv_genes.tsv"), random_table(3, 12, 6, 2));
  const RunResult run = run_in(dir, {"-f", "cv_genes.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cv_genes.tsv: is the input"), std::string::npos) << run.err;
  // No other result may appear either: the run has to refuse before it writes the files whose
  // names do not clash.
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"cv_genes.tsv"});
}

TEST(CrossvalRun, HelpAndVersion) {
  ScratchDir dir;
  const RunResult help = run_in(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this tests how the text begins.
  EXPECT_EQ(help.out.rfind("usage: geneclust-cv -f TABLE", 0), 0u);
  const RunResult version = run_in(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("geneclust-cv ", 0), 0u);
  // Checked after both runs: neither option needs a table or writes a file.
  EXPECT_TRUE(test_support::list_dir(dir.path()).empty());
}

}  // namespace
