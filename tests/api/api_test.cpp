// The in-memory interface against the programs: the selection equals geneclust's result files,
// the leave-one-out accuracy looeval's, the cross-validation geneclust-cv's files; every layout
// of the same matrix, a block source and every thread count give the same result; a fold
// rebuilt from select_genes, features and vote predicts what cross_validate predicts; and every
// bad input is refused with its words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "api/geneclust_api.hpp"
#include "common/base/failure.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// A table of values with six decimals (as the programs write them) from a few levels, so genes
// tie, some carrying the class; one gene constant. The matrix holds the values the programs
// read from the text.
struct Table {
  int samples = 0;
  int genes = 0;
  int classes = 0;
  std::vector<double> values;  // row-major
  std::vector<int> labels;     // class numbers 0 .. classes - 1
  std::string text;

  // A view into values, so the table must outlive it. The last two numbers are strides counted in
  // doubles: genes from one sample to the next, 1 from one gene to the next.
  api::Matrix c_order() const { return {values.data(), samples, genes, genes, 1}; }
  api::Classes of_class() const { return {labels, classes}; }
};

Table random_table(unsigned seed, int samples, int genes, int classes) {
  std::mt19937 rng(seed);
  Table t{samples, genes, classes, {}, {}, {}};
  // Dealing the classes out in turn makes their sizes differ by at most one and leaves none empty
  // while there are at least as many samples as classes; the shuffle then breaks up the regular
  // order.
  for (int s = 0; s < samples; ++s) t.labels.push_back(s % classes);
  std::shuffle(t.labels.begin(), t.labels.end(), rng);
  std::ostringstream text;
  text << samples << " " << genes << " " << classes << "\n";
  char number[40];
  for (int s = 0; s < samples; ++s) {
    for (int g = 0; g < genes; ++g) {
      const double level = static_cast<double>(rng() % 9) * 0.37;
      // Gene 1 is the constant one. Genes 0, 3, 6 and so on are raised by 0.9 per class number,
      // while the others hold only one of nine random levels from 0 to 2.96.
      const double value = g == 1 ? 2.5 : level + (g % 3 == 0 ? t.labels[s] * 0.9 : 0.0);
      std::snprintf(number, sizeof number, "%.6f", value);
      // The value is read back from its printed text because the unrounded one could differ in its
      // last bits from what the file says, and the exact comparisons with the programs would then
      // rest on different input.
      t.values.push_back(std::strtod(number, nullptr));
      text << number << " ";
    }
    // Labels the programs see: any integers; the order of first appearance is what counts.
    text << 100 - 7 * t.labels[static_cast<std::size_t>(s)] << "\n";
  }
  t.text = text.str();
  return t;
}

// Gives six decimals, so comparisons made through this text do not see differences that vanish in
// that rounding; expect_same compares the numbers themselves.
std::string fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// geneclust's RelevanceValues_1.txt, Cluster-n and meangenes.txt written from a selection.
std::string relevance_file(const api::Selection& selection) {
  // ranking lists gene indices from 0 in rank order, while relevance is indexed by gene, not by
  // rank. With ranking[0] = 4 the first entry reads "Gene 1::", then relevance[4], then
  // "Index::5". Each entry starts with its line feed, so the text ends without one.
  std::string out;
  for (std::size_t r = 0; r < selection.ranking.size(); ++r) {
    const int gene = selection.ranking[r];
    out += "\nGene " + std::to_string(r + 1) +
           "::" + fixed(selection.relevance[static_cast<std::size_t>(gene)]) +
           "\tIndex::" + std::to_string(gene + 1);
  }
  return out;
}

std::string cluster_file(const api::Cluster& cluster) {
  // The leader comes first with a fixed sign of 1, then each member with its own sign. Gene
  // numbers are written as stored, without the + 1 that relevance_file adds.
  std::string out = std::to_string(cluster.leader) + " 1";
  for (const api::Member& member : cluster.members)
    out += "\n" + std::to_string(member.gene) + " " + std::to_string(member.sign);
  return out;
}

std::string mean_genes_file(const api::Selection& selection, const Table& t) {
  const int k = static_cast<int>(selection.clusters.size());
  // The layout is that of the input table with clusters in place of genes: a header of samples,
  // columns and classes, then one row per sample ending in its label.
  std::string out =
      std::to_string(t.samples) + " " + std::to_string(k) + " " + std::to_string(t.classes) + "\n";
  for (int s = 0; s < t.samples; ++s) {
    // means is stored cluster by cluster, so writing it by sample needs the index c * samples + s:
    // with 35 samples, cluster 1 of sample 2 is at 37.
    for (int c = 0; c < k; ++c)
      out += fixed(selection.means[static_cast<std::size_t>(c * t.samples + s)]) + " ";
    // The same mapping from class number to label as in random_table: 0, 1 and 2 become 100, 93
    // and 86. The two must change together.
    out += std::to_string(100 - 7 * t.labels[static_cast<std::size_t>(s)]) + "\n";
  }
  return out;
}

void expect_same(const api::Selection& a, const api::Selection& b) {
  EXPECT_EQ(a.relevance, b.relevance);
  EXPECT_EQ(a.ranking, b.ranking);
  // ASSERT rather than EXPECT, because the loop indexes b by the size of a. It leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(a.clusters.size(), b.clusters.size());
  for (std::size_t c = 0; c < a.clusters.size(); ++c) {
    EXPECT_EQ(a.clusters[c].leader, b.clusters[c].leader);
    EXPECT_EQ(cluster_file(a.clusters[c]), cluster_file(b.clusters[c]));
  }
  EXPECT_EQ(a.means, b.means);  // bit for bit
}

TEST(ApiSelection, EqualsGeneclustFiles) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // The seeds give 35, 39 and 43 samples with 3, 2 and 3 classes.
    const Table t = random_table(seed, 31 + 4 * static_cast<int>(seed), 40, 2 + seed % 2);
    ScratchDir dir;
    test_support::write_file(dir.file("t.txt"), t.text);
    // No threshold is passed, so the files can only match while the program's default agrees with
    // the 0.9 given to select_genes below.
    const auto run = test_support::run_program({GENECLUST_PATH, "-f", "t.txt"},
                                               test_support::in_dir(dir.path()));
    ASSERT_EQ(run.status, 0) << run.err;
    const api::Selection selection = api::select_genes(t.c_order(), t.of_class(), 0.9);
    EXPECT_EQ(relevance_file(selection), read_file(dir.file("RelevanceValues_1.txt")));
    // Without a cluster the loop below would compare nothing and still pass. The number of
    // clusters is checked through the header of meangenes.txt.
    ASSERT_FALSE(selection.clusters.empty());
    for (std::size_t c = 0; c < selection.clusters.size(); ++c)
      EXPECT_EQ(cluster_file(selection.clusters[c]),
                read_file(dir.file("Cluster-" + std::to_string(c + 1))));
    EXPECT_EQ(mean_genes_file(selection, t), read_file(dir.file("meangenes.txt")));
  }
}

// The same matrix in Fortran order, as a strided view with negative strides, and handed over by
// a block source; and at 1, 2, 4 and 7 threads.
TEST(ApiSelection, SameForEveryLayoutSourceAndThreadCount) {
  const Table t = random_table(7, 45, 300, 3);
  // The reference is made on one thread from the row-major view; each other layout, source and
  // thread count is compared with it.
  const api::Selection reference = api::select_genes(t.c_order(), t.of_class(), 0.8, 1);
  std::vector<double> fortran(t.values.size());
  for (int s = 0; s < t.samples; ++s)
    for (int g = 0; g < t.genes; ++g)
      fortran[static_cast<std::size_t>(g * t.samples + s)] =
          t.values[static_cast<std::size_t>(s * t.genes + g)];
  // Every value twice over, samples and genes in reverse, read through negative strides.
  std::vector<double> padded(t.values.size() * 2);
  // Sample s, gene g lands at size - 2 - 2 * (s * genes + g). With 27000 slots, sample 0, gene 0
  // is at 26998 and sample 1, gene 0 at 26398. The odd slots stay 0, so a reader that ignored the
  // stride would pick up wrong values.
  for (int s = 0; s < t.samples; ++s)
    for (int g = 0; g < t.genes; ++g)
      padded[static_cast<std::size_t>(((t.samples - 1 - s) * t.genes + (t.genes - 1 - g)) * 2)] =
          t.values[static_cast<std::size_t>(s * t.genes + g)];
  // In the Fortran view neighbouring samples are 1 apart and neighbouring genes a whole column
  // apart. The second view starts at the last stored value and walks backwards.
  const api::Matrix views[] = {
      {fortran.data(), t.samples, t.genes, 1, t.samples},
      {padded.data() + padded.size() - 2, t.samples, t.genes, -2 * t.genes, -2}};
  for (const api::Matrix& view : views)
    expect_same(api::select_genes(view, t.of_class(), 0.8, 3), reference);
  // A block is filled gene by gene, with all samples of a gene side by side: for first = 10 and
  // count = 2, the 45 values of gene 10 come before those of gene 11.
  const api::GeneBlockSource source = [&](std::int64_t first, std::int64_t count, double* out) {
    for (std::int64_t g = first; g < first + count; ++g)
      for (int s = 0; s < t.samples; ++s) *out++ = t.c_order().at(s, g);
  };
  expect_same(api::select_genes(t.samples, t.genes, source, t.of_class(), 0.8, 2), reference);
  for (int threads : {2, 4, 7})
    expect_same(api::select_genes(t.c_order(), t.of_class(), 0.8, threads), reference);
}

TEST(ApiVote, LeaveOneOutEqualsLooeval) {
  for (unsigned seed : {4u, 5u}) {
    const Table t = random_table(seed, 60, 12, 3);
    ScratchDir dir;
    test_support::write_file(dir.file("t.txt"), t.text);
    const auto run = test_support::run_program({LOOEVAL_PATH, dir.file("t.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (int threads : {1, 3}) {
      const api::LeaveOneOut loo = api::leave_one_out(t.c_order(), t.of_class(), threads);
      char line[64];
      std::snprintf(line, sizeof line, "\nAccuracy::\t%5.2f\n", static_cast<double>(loo.accuracy));
      // The whole standard output is compared, so the program may print nothing there besides this
      // line.
      EXPECT_EQ(line, run.out);
      EXPECT_EQ(loo.samples, t.samples);
    }
  }
}

// geneclust-cv's three files rebuilt from cross_validate.
struct CvFiles {
  std::string accuracy, predictions, genes;
};

CvFiles cv_files(const api::CrossValidation& cv, const Table& t) {
  CvFiles f;
  f.accuracy = "features\tselection\tcorrect\tsamples\taccuracy\n";
  for (const api::Figure& figure : cv.figures) {
    char line[128];
    // The %s conversions need features and selection to be C strings; a std::string could not be
    // passed here.
    std::snprintf(line, sizeof line, "%s\t%s\t%d\t%d\t%.2f\n", figure.features, figure.selection,
                  figure.correct, t.samples, static_cast<double>(figure.accuracy));
    f.accuracy += line;
  }
  const auto label = [](int c) { return std::to_string(100 - 7 * c); };
  f.predictions = "sample\tfold\tlabel\tfull\trelevant\tmean\n";
  for (int s = 0; s < t.samples; ++s) {
    const auto i = static_cast<std::size_t>(s);
    // Samples, folds and genes count from 0 in the result and from 1 in the files, and class
    // numbers are turned back into the table's labels.
    f.predictions += std::to_string(s + 1) + "\t" + std::to_string(cv.fold_of_sample[i] + 1) +
                     "\t" + label(t.labels[i]) + "\t" + label(cv.predicted_full[i]) + "\t" +
                     label(cv.predicted_relevant[i]) + "\t" + label(cv.predicted_mean[i]) + "\n";
  }
  f.genes = "gene\tleader\tmember\ttop\n";
  for (const api::GeneCounts& g : cv.genes)
    f.genes += std::to_string(g.gene + 1) + "\t" + std::to_string(g.leader) + "\t" +
               std::to_string(g.member) + "\t" + std::to_string(g.top) + "\n";
  return f;
}

TEST(ApiCrossValidation, EqualsGeneclustCvFiles) {
  // The first case leaves the number of folds to the default, the second sets it, and the third
  // has as many folds as samples.
  struct Case {
    unsigned seed;
    int samples, classes, folds;
    std::uint64_t cv_seed;
  } cases[] = {{8, 40, 2, 0, 1}, {9, 33, 3, 5, 7}, {10, 14, 2, 14, 1}};
  for (const Case& c : cases) {
    const Table t = random_table(c.seed, c.samples, 25, c.classes);
    ScratchDir dir;
    test_support::write_file(dir.file("t.txt"), t.text);
    std::vector<std::string> argv = {GENECLUST_CV_PATH,         "-f", "t.txt", "-t", "0.85", "-s",
                                     std::to_string(c.cv_seed), "-o", "cv"};
    // A fold count of 0 means that -k is not given; the same 0 in settings.folds must then lead
    // the interface to the program's default.
    if (c.folds) argv.insert(argv.end(), {"-k", std::to_string(c.folds)});
    const auto run = test_support::run_program(argv, test_support::in_dir(dir.path()));
    ASSERT_EQ(run.status, 0) << run.err;
    api::CvSettings settings;
    settings.threshold = 0.85;
    settings.folds = c.folds;
    settings.seed = c.cv_seed;
    // One run of the program serves as the expected result for both thread counts.
    for (int threads : {1, 4}) {
      const api::CrossValidation cv =
          api::cross_validate(t.c_order(), t.of_class(), settings, threads);
      const CvFiles files = cv_files(cv, t);
      EXPECT_EQ(files.accuracy, read_file(dir.file("cv/cv_accuracy.tsv")));
      EXPECT_EQ(files.predictions, read_file(dir.file("cv/cv_predictions.tsv")));
      EXPECT_EQ(files.genes, read_file(dir.file("cv/cv_genes.tsv")));
      EXPECT_EQ(mean_genes_file(cv.whole, t), read_file(dir.file("cv/meangenes.txt")));
      // assign_folds called by itself must give the split used inside cross_validate, so that
      // callers can rebuild the folds.
      EXPECT_EQ(cv.fold_of_sample, api::assign_folds(t.of_class(), c.folds, settings.seed));
    }
  }
}

// Each fold rebuilt from the pieces a scikit-learn pipeline calls: the selection on the training
// rows, the features of every row under it, the vote among the training rows with the classes
// numbered by first appearance in the whole table.
TEST(ApiCrossValidation, FoldsRebuiltFromSelectFeaturesAndVote) {
  const Table t = random_table(11, 50, 30, 3);
  api::CvSettings settings;
  settings.folds = 5;
  const api::CrossValidation cv = api::cross_validate(t.c_order(), t.of_class(), settings, 2);
  // The two vectors are inverses of each other. Labels 2, 0, 2, 1 give first_seen = {2, 0, 1} and
  // position[2] = 0, position[0] = 1, position[1] = 2.
  std::vector<int> first_seen;  // class number -> position by first appearance
  std::vector<int> position(static_cast<std::size_t>(t.classes), -1);
  for (int label : t.labels)
    if (position[static_cast<std::size_t>(label)] < 0) {
      position[static_cast<std::size_t>(label)] = static_cast<int>(first_seen.size());
      first_seen.push_back(label);
    }
  // Counts the comparisons, so that samples missing from every fold cannot let the test pass
  // unnoticed.
  int checked = 0;
  for (int fold = 0; fold < settings.folds; ++fold) {
    std::vector<double> training;
    std::vector<int> training_classes;
    std::vector<int> held;
    for (int s = 0; s < t.samples; ++s) {
      if (cv.fold_of_sample[static_cast<std::size_t>(s)] == fold) {
        held.push_back(s);
        continue;
      }
      // Rows are appended whole, which keeps the training matrix row-major with the same stride as
      // the full table.
      training.insert(training.end(), t.values.begin() + s * t.genes,
                      t.values.begin() + (s + 1) * t.genes);
      training_classes.push_back(
          position[static_cast<std::size_t>(t.labels[static_cast<std::size_t>(s)])]);
    }
    const auto n = static_cast<int>(training_classes.size());
    const api::Matrix train{training.data(), n, t.genes, t.genes, 1};
    // The class count stays that of the whole table. select_genes refuses labels that take fewer
    // values than declared, so each training part must still hold every class.
    const api::Classes classes{training_classes, t.classes};
    const api::Selection selection = api::select_genes(train, classes, settings.threshold, 1);
    // The model is made from the training rows alone and then applied to both sets, so the held
    // samples have no part in choosing the genes and both feature sets have the same columns.
    const api::FeatureModel model = api::feature_model(selection);
    const api::Features on_training = api::features(train, model, 1);
    const api::Features on_all = api::features(t.c_order(), model, 1);
    for (int kind = 0; kind < 2; ++kind) {
      const std::vector<float>& tr = kind == 0 ? on_training.relevant : on_training.mean;
      const std::vector<float>& all = kind == 0 ? on_all.relevant : on_all.mean;
      const int k = on_all.count;
      // Features are stored feature by feature, but vote is given one row per sample, so both sets
      // are transposed here. With n = 40, feature 2 of training sample 3 is at 83.
      std::vector<double> train_features, held_features;  // sample-major
      for (int s = 0; s < n; ++s)
        for (int i = 0; i < k; ++i)
          train_features.push_back(tr[static_cast<std::size_t>(i * n + s)]);
      // h is a row of the whole table, so the stride is t.samples, not n.
      for (int h : held)
        for (int i = 0; i < k; ++i)
          held_features.push_back(all[static_cast<std::size_t>(i * t.samples + h)]);
      const std::vector<int> predicted =
          api::vote({train_features.data(), n, k, k, 1}, classes,
                    {held_features.data(), static_cast<std::int64_t>(held.size()), k, k, 1}, 2);
      for (std::size_t b = 0; b < held.size(); ++b) {
        const std::vector<int>& expected = kind == 0 ? cv.predicted_relevant : cv.predicted_mean;
        // The vote answers with positions by first appearance, which first_seen turns back into
        // class numbers; predicted[b] belongs to sample held[b].
        EXPECT_EQ(first_seen[static_cast<std::size_t>(predicted[b])],
                  expected[static_cast<std::size_t>(held[b])]);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * t.samples);
}

// Every refusal, with the fault kind and words it carries.
TEST(ApiRefusals, EachNamesWhatIsWrong) {
  const Table t = random_table(12, 10, 4, 2);
  std::vector<double> with_nan = t.values;
  // Row 2, column 3 counted from 0, which the messages below call sample 3, gene 4.
  with_nan[2 * 4 + 3] = std::nan("");
  const std::vector<int> one_class(10, 0);
  const std::vector<int> short_labels(9, 0);
  // The 2 at index 2 is the first value outside the two classes; the message counts the sample
  // from 1 but the class number from 0.
  const std::vector<int> out_of_range = {0, 1, 2, 0, 1, 0, 1, 0, 1, 0};
  const api::Matrix x = t.c_order();
  const api::Matrix nan_x{with_nan.data(), 10, 4, 4, 1};
  // Still ten samples, so the label count fits and only the missing genes can be at fault.
  const api::Matrix no_genes{t.values.data(), 10, 0, 0, 1};
  const api::Classes classes = t.of_class();
  api::CvSettings too_many;
  too_many.folds = 11;
  api::CvSettings one_fold;
  one_fold.folds = 1;
  // Each call is wrapped in a function so that it throws inside the try block below and not while
  // the table of cases is built.
  struct Case {
    const char* what;
    std::function<void()> call;
    common::Fault fault;
    std::string detail;
  } cases[] = {
      {"NaN", [&] { api::select_genes(nan_x, classes, 0.9); }, common::Fault::input_file,
       "sample 3, gene 4: the value is not a finite number; the selection needs finite values"},
      {"NaN in cv", [&] { api::cross_validate(nan_x, classes, {}); }, common::Fault::input_file,
       "sample 3, gene 4: the value is not a finite number; cross-validation needs finite values"},
      {"NaN in loo", [&] { api::leave_one_out(nan_x, classes); }, common::Fault::input_file,
       "sample 3, gene 4: the value is not a finite number; the vote needs finite values"},
      {"one class",
       [&] {
         api::select_genes(x, {one_class, 1}, 0.9);
       },
       common::Fault::input_file,
       "every sample has the same label, so the result says nothing about separating classes"},
      {"declared count",
       [&] {
         api::select_genes(x, {one_class, 2}, 0.9);
       },
       common::Fault::program,
       "the table declares 2 classes but its labels take 1 distinct values"},
      {"lengths",
       [&] {
         api::leave_one_out(x, {short_labels, 2});
       },
       common::Fault::input_file, "the table has 10 samples but 9 labels"},
      {"class number",
       [&] {
         api::select_genes(x, {out_of_range, 2}, 0.9);
       },
       common::Fault::input_file, "sample 3: class number 2 is not one of 0 to 1"},
      {"no genes", [&] { api::select_genes(no_genes, classes, 0.9); }, common::Fault::input_file,
       "the table has no genes"},
      {"no samples",
       [&] {
         // The labels are empty too, so their number agrees with the zero samples and the refusal
         // is not about lengths.
         api::cross_validate({t.values.data(), 0, 4, 4, 1}, {{}, 2}, {});
       },
       common::Fault::input_file, "the table has no samples"},
      {"threshold", [&] { api::select_genes(x, classes, INFINITY); }, common::Fault::usage_error,
       "threshold inf: the threshold must be a finite number; an infinite or not-a-number "
       "threshold admits every gene to a cluster or none"},
      {"too many folds", [&] { api::cross_validate(x, classes, too_many); },
       common::Fault::usage_error, "folds 11: more folds than the table's 10 samples"},
      {"one fold", [&] { api::assign_folds(classes, 1, 1); }, common::Fault::usage_error,
       "folds 1: expected a whole number of at least 2"},
      {"query genes", [&] { api::vote(x, classes, no_genes); }, common::Fault::input_file,
       "the samples to classify have 0 genes, the training samples 4"},
      {"model genes",
       [&] { api::features(no_genes, api::feature_model(api::select_genes(x, classes, 0.9))); },
       common::Fault::input_file, "the table has 0 genes, the selection was made on 4"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when the call returns normally. It records the failure and the loop goes on
      // to the remaining cases, whereas an exception of a type other than common::Failure would
      // end the test.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const common::Failure& failure) {
      EXPECT_EQ(failure.fault(), c.fault) << c.what;
      EXPECT_EQ(failure.detail(), c.detail) << c.what;
    }
  }
  // looeval scores a table without genes: every distance is 0.
  EXPECT_EQ(api::leave_one_out(no_genes, classes).samples, 10);
}

}  // namespace
