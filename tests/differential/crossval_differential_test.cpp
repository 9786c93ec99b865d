// geneclust-cv against an independent implementation of its method: the folds drawn plainly,
// each fold's selection made by the baseline geneclust on the fold's training samples written
// as a table of their own, the held-out features computed from the baseline's cluster files
// and the training moments, every vote taken by the plain exchange sort, and the optimistic
// figures taken from the baseline looeval on the baseline's result tables. The three files must
// match byte for byte, and so must the per-class files, from each sample's plain vote (the
// all-samples rows' on the baseline's result tables); the whole-table files must be the
// baseline's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/differential/baseline_programs.hpp"
#include "tests/differential/random_table.hpp"
#include "tests/differential/run_comparison.hpp"
#include "tests/looeval/plain_forms.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// One table in two readings: the doubles feed the moments and the normalised values, the floats
// feed the plain distances. Both are indexed by sample first, and labels runs parallel to the
// samples.
struct PlainTable {
  int n = 0, m = 0, c = 0;
  std::vector<std::vector<double>> values;  // values[s][g]
  std::vector<std::vector<float>> floats;   // the same tokens read as float
  std::vector<int> labels;
};

// Reads the three header counts, then for each sample its t.m values and its label. It serves both
// the input table and the baseline's result tables, which share that layout. The class count c is
// read to get past it; the classes themselves come from first_appearance on the labels.
PlainTable parse(const std::string& text) {
  PlainTable t;
  std::istringstream in(text);
  in >> t.n >> t.m >> t.c;
  for (int s = 0; s < t.n; ++s) {
    std::vector<double> row;
    std::vector<float> frow;
    for (int g = 0; g < t.m; ++g) {
      std::string token;
      in >> token;
      row.push_back(std::strtod(token.c_str(), nullptr));
      // The float is read from the token itself, not narrowed from the double: rounding twice can
      // give a different last bit, and the distances are meant to match exactly.
      frow.push_back(std::strtof(token.c_str(), nullptr));
    }
    int label;
    in >> label;
    t.values.push_back(row);
    t.floats.push_back(frow);
    t.labels.push_back(label);
  }
  return t;
}

// Distinct labels in the order they first occur, so 7 3 7 1 gives 7 3 1. The order matters:
// plain_folds shuffles and deals the classes in it, and the votes receive it as their list of
// symbols.
std::vector<int> first_appearance(const std::vector<int>& labels) {
  std::vector<int> symbols;
  for (int l : labels) {
    bool seen = false;
    for (int s : symbols) seen = seen || s == l;
    if (!seen) symbols.push_back(l);
  }
  return symbols;
}

// The folds, drawn as the method says.
std::vector<int> plain_folds(const PlainTable& t, int folds, unsigned long long seed) {
  std::vector<int> fold(static_cast<std::size_t>(t.n));
  // With as many folds as samples, each sample is a fold of its own. No random number is drawn, so
  // the seed has no effect here.
  if (folds == t.n) {
    for (int s = 0; s < t.n; ++s) fold[static_cast<std::size_t>(s)] = s;
    return fold;
  }
  std::mt19937_64 rng(seed);
  // The dealing position runs on from one class to the next and is not reset, which keeps fold
  // sizes within one of each other. With 5 folds and classes of 7 and 6 samples, the first class
  // ends on fold 1 and the second starts on fold 2, giving sizes 3 3 3 2 2.
  long long r = 0;
  for (int symbol : first_appearance(t.labels)) {
    std::vector<int> list;
    for (int s = 0; s < t.n; ++s)
      if (t.labels[static_cast<std::size_t>(s)] == symbol) list.push_back(s);
    // The shuffle goes from the last position down, with one draw per position taken modulo i + 1.
    // The number and order of draws fix the folds: a class of L samples uses L - 1 draws, and a
    // changed count would shift the folds of the classes after it. std::shuffle would not do,
    // since its use of the generator differs between libraries.
    for (long long i = static_cast<long long>(list.size()) - 1; i >= 1; --i) {
      const auto j = static_cast<long long>(rng() % static_cast<unsigned long long>(i + 1));
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    for (int s : list) fold[static_cast<std::size_t>(s)] = static_cast<int>(r++ % folds);
  }
  return fold;
}

// Passes a value through six-decimal text and back to float, as it would be after being written to
// a result table and read again: 0.12345678 becomes the float nearest 0.123457. The buffer holds
// even the largest double, which needs 309 digits before the point.
float rounded(double v) {
  char text[400];
  std::snprintf(text, sizeof text, "%lf", v);
  return std::strtof(text, nullptr);
}

// One pair from a cluster file. A positive sign adds the gene to the cluster mean, any other
// subtracts it.
struct Member {
  int gene;  // 0-based
  int sign;
};

// What the baseline selection left in `dir`: the relevance order (0-based genes) and the
// clusters, leader first.
struct BaselineSelection {
  std::vector<int> order;
  std::vector<std::vector<Member>> clusters;
};

// Collects the selection from three kinds of file. The order of lines in the relevance file is the
// ranking; its gene numbers count from 1 and are lowered by one, while those in the cluster files
// are used as they stand.
BaselineSelection read_selection(const ScratchDir& dir) {
  BaselineSelection s;
  std::istringstream relevance(read_file(dir.file("RelevanceValues_1.txt")));
  std::string line;
  while (std::getline(relevance, line)) {
    const std::size_t at = line.find("Index::");
    if (at != std::string::npos) s.order.push_back(std::stoi(line.substr(at + 7)) - 1);
  }
  std::istringstream header(read_file(dir.file("actualgenes.txt")));
  int n, k;
  // The second header number is the count of feature columns, one per cluster, so it also says how
  // many Cluster- files to read.
  header >> n >> k;
  for (int c = 1; c <= k; ++c) {
    std::istringstream members(read_file(dir.file("Cluster-" + std::to_string(c))));
    std::vector<Member> cluster;
    for (int gene, sign; members >> gene >> sign;) cluster.push_back({gene, sign});
    s.clusters.push_back(cluster);
  }
  return s;
}

// Mean and standard deviation of one gene over a chosen set of samples.
struct Moments {
  double mean, sd;
};

// The deviation divides by the number of rows, not one less: values 1 and 3 give mean 2 and
// deviation 1. Sums run in the order of rows, because floating-point addition in another order can
// change the last bits. The rows must not be empty.
Moments moments(const PlainTable& t, const std::vector<int>& rows, int g) {
  double sum = 0.0;
  for (int s : rows) sum = sum + t.values[static_cast<std::size_t>(s)][static_cast<std::size_t>(g)];
  const double mean = sum / static_cast<double>(rows.size());
  double ss = 0.0;
  for (int s : rows) {
    const double d = t.values[static_cast<std::size_t>(s)][static_cast<std::size_t>(g)] - mean;
    ss = ss + d * d;
  }
  return {mean, std::sqrt(ss / static_cast<double>(rows.size()))};
}

// Normalises any sample, training or held out, by the moments it is given. A gene constant over
// the training samples has deviation 0 and yields 0 for everyone, even for a held-out sample with
// a different value, so nothing is divided by zero.
double normalised(const PlainTable& t, const std::vector<Moments>& m, int s, int g) {
  const Moments& mg = m[static_cast<std::size_t>(g)];
  return mg.sd == 0.0
             ? 0.0
             : (t.values[static_cast<std::size_t>(s)][static_cast<std::size_t>(g)] - mg.mean) /
                   mg.sd;
}

// The features a selection gives sample s: relevant genes first, then the cluster means.
void features(const PlainTable& t, const std::vector<Moments>& m, const BaselineSelection& sel,
              int s, std::vector<float>& relevant, std::vector<float>& mean) {
  relevant.clear();
  mean.clear();
  // As many top-ranked genes are taken as there are clusters, so both feature sets have the same
  // width.
  for (std::size_t i = 0; i < sel.clusters.size(); ++i)
    relevant.push_back(rounded(normalised(t, m, s, sel.order[i])));
  for (const auto& cluster : sel.clusters) {
    // The leader enters with a plus whatever sign its file gives; only the later members' signs
    // are looked at.
    double sum = normalised(t, m, s, cluster[0].gene);
    for (std::size_t i = 1; i < cluster.size(); ++i) {
      const double v = normalised(t, m, s, cluster[i].gene);
      // With leader 1.0 and one member 0.5 of sign -1, the sum is 0.5 and the mean 0.25. Rounding
      // to six decimals happens once, after the division, not for each member.
      sum = cluster[i].sign > 0 ? sum + v : sum - v;
    }
    mean.push_back(rounded(sum / static_cast<double>(cluster.size())));
  }
}

// Writes the chosen samples as a complete input table. The class count is taken from those rows,
// since a small class may be missing from a fold's training samples.
std::string table_of(const PlainTable& t, const std::vector<int>& rows) {
  std::string text = std::to_string(rows.size()) + " " + std::to_string(t.m) + " ";
  std::vector<int> labels;
  for (int s : rows) labels.push_back(t.labels[static_cast<std::size_t>(s)]);
  text += std::to_string(first_appearance(labels).size()) + "\n";
  char number[40];
  for (int s : rows) {
    for (int g = 0; g < t.m; ++g) {
      // Seventeen significant digits read back as the same double, so the baseline starts from
      // exactly the values the moments here are computed from.
      std::snprintf(number, sizeof number, "%.17g ",
                    t.values[static_cast<std::size_t>(s)][static_cast<std::size_t>(g)]);
      text += number;
    }
    text += std::to_string(t.labels[static_cast<std::size_t>(s)]) + "\n";
  }
  return text;
}

// Accuracy worked in float and widened only for printing. The text is compared exactly with the
// baseline's figure, so double arithmetic here could miss a match in the last digit.
std::string percent(int correct, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f",
                static_cast<double>(static_cast<float>(correct) * 100.0f / static_cast<float>(n)));
  return text;
}

// Returns the figure after the first tab of the program's output, without leading spaces or the
// closing newline, ready to be compared with the text from percent.
std::string baseline_looeval(const ScratchDir& dir, const std::string& table) {
  const auto run = test_support::run_program({differential::baseline_looeval(), table},
                                             test_support::in_dir(dir.path()));
  std::string figure = run.out.substr(run.out.find('\t') + 1);
  figure.erase(0, figure.find_first_not_of(' '));
  figure.erase(figure.find_last_not_of('\n') + 1);
  return figure;
}

// Each sample's leave-one-out vote among all the others, in table order, on a result table.
std::vector<int> plain_leave_one_out(const std::string& text) {
  const PlainTable t = parse(text);
  const std::vector<int> symbols = first_appearance(t.labels);
  // The vote for sample s sees every other sample in table order; s itself is left out, as its
  // distance to itself would be 0 for ordinary values.
  std::vector<int> predicted;
  for (int s = 0; s < t.n; ++s) {
    std::vector<float> distances;
    std::vector<int> labels;
    for (int o = 0; o < t.n; ++o) {
      if (o == s) continue;
      distances.push_back(plain::distance(t.floats[static_cast<std::size_t>(o)].data(),
                                          t.floats[static_cast<std::size_t>(s)].data(), t.m));
      labels.push_back(t.labels[static_cast<std::size_t>(o)]);
    }
    predicted.push_back(plain::predicted_label(distances, labels, symbols));
  }
  return predicted;
}

// cv_confusion.tsv and cv_classes.tsv from the true and predicted labels of every row.
struct ClassRow {
  // The tab inside the text makes it fill the first two columns of both files.
  std::string row;             // "features\tselection"
  std::vector<int> predicted;  // labels, by sample
};
std::pair<std::string, std::string> class_files(const std::vector<int>& labels,
                                                const std::vector<ClassRow>& rows) {
  std::vector<int> classes = first_appearance(labels);
  // Rows come out by increasing label, unlike the folds and votes, which use the order of first
  // appearance.
  std::sort(classes.begin(), classes.end());
  std::string confusion = "features\tselection\ttrue\tpredicted\tcount\n";
  std::string per_class =
      "features\tselection\tclass\tsamples\tcorrect\trecall\tbalanced_accuracy\n";
  char number[64];
  for (const ClassRow& row : rows) {
    std::vector<double> recalls;
    std::vector<std::string> lines;
    for (int t : classes) {
      int samples = 0, correct = 0;
      for (int p : classes) {
        int count = 0;
        for (std::size_t s = 0; s < labels.size(); ++s)
          count += labels[s] == t && row.predicted[s] == p;
        confusion += row.row + "\t" + std::to_string(t) + "\t" + std::to_string(p) + "\t" +
                     std::to_string(count) + "\n";
        // The class size is built up from the confusion counts, so it equals the number of samples
        // with label t as long as each prediction is one of the table's labels.
        samples += count;
        if (p == t) correct = count;
      }
      recalls.push_back(100.0 * correct / samples);
      std::snprintf(number, sizeof number, "%.2f", recalls.back());
      lines.push_back(row.row + "\t" + std::to_string(t) + "\t" + std::to_string(samples) + "\t" +
                      std::to_string(correct) + "\t" + number);
    }
    // Balanced accuracy averages the unrounded recalls: 2 of 3 and 1 of 1 give 83.33. It belongs
    // on every class line of the row, which is why the lines wait in a list until all classes are
    // counted.
    double sum = 0.0;
    for (double r : recalls) sum += r;
    std::snprintf(number, sizeof number, "%.2f", sum / static_cast<double>(recalls.size()));
    for (const std::string& line : lines) per_class += line + "\t" + number + "\n";
  }
  return {confusion, per_class};
}

// The files the independent implementation expects, and the whole-table files.
struct Expected {
  std::string accuracy, predictions, genes, confusion, classes, stability;
  // File name to contents, as the baseline left them for the whole table.
  std::map<std::string, std::string> whole;
};

// cv_stability.tsv from the fold counts and the baseline's ranking on all samples: the genes
// chosen in any fold by folds led or joined, then folds led, then rank, all decreasing but rank.
std::string plain_stability(const std::vector<int>& led, const std::vector<int>& joined,
                            const std::vector<int>& topped, int folds,
                            const std::string& ranking_file) {
  // Both are indexed by 0-based gene. A gene with no line in the ranking keeps rank 0 and an empty
  // relevance.
  std::vector<int> rank(led.size());
  std::vector<std::string> relevance(led.size());
  std::istringstream lines(ranking_file);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    int r = 0, g = 0;
    char value[64] = {};
    // The relevance is kept as the text between the colons and the tab, so it is copied out
    // without reformatting. The index counts from 1, hence the g - 1 below.
    if (std::sscanf(line.c_str(), "Gene %d::%63[^\t]\tIndex::%d", &r, value, &g) != 3) continue;
    rank[static_cast<std::size_t>(g - 1)] = r;
    relevance[static_cast<std::size_t>(g - 1)] = value;
  }
  std::vector<std::size_t> genes;
  for (std::size_t i = 0; i < led.size(); ++i)
    if (led[i] + joined[i] + topped[i] > 0) genes.push_back(i);
  // A plain exchange sort on the three keys.
  for (std::size_t a = 0; a < genes.size(); ++a)
    for (std::size_t b = a + 1; b < genes.size(); ++b) {
      // Genes swap only when y belongs strictly before x. With 2 led and 1 joined against 1 led
      // and 2 joined, the sums tie at 3 and the first gene wins on folds led. The topped count is
      // no key, though it alone can bring a gene into the list.
      const std::size_t x = genes[a], y = genes[b];
      const bool swap = led[y] + joined[y] != led[x] + joined[x]
                            ? led[y] + joined[y] > led[x] + joined[x]
                        : led[y] != led[x] ? led[y] > led[x]
                                           : rank[y] < rank[x];
      if (swap) std::swap(genes[a], genes[b]);
    }
  std::string text = "gene\tname\tshare\tleader\tmember\ttop\trelevance\n";
  for (std::size_t i : genes) {
    char share[32];
    // Share of folds in which the gene led or joined: 2 led and 1 joined of 5 folds print 0.6000.
    // The name column after the gene number stays empty.
    std::snprintf(share, sizeof share, "%.4f", static_cast<double>(led[i] + joined[i]) / folds);
    text += std::to_string(i + 1) + "\t\t" + share + "\t" + std::to_string(led[i]) + "\t" +
            std::to_string(joined[i]) + "\t" + std::to_string(topped[i]) + "\t" + relevance[i] +
            "\n";
  }
  return text;
}

// Works out every expected file. Each fold is selected, checked and voted on first; then the
// baseline runs on the whole table, whose result tables give the all-samples rows; the texts are
// assembled last from both.
Expected independent(const std::string& text, int folds, unsigned long long seed,
                     const std::string& threshold) {
  const PlainTable t = parse(text);
  const std::vector<int> symbols = first_appearance(t.labels);
  const std::vector<int> fold = plain_folds(t, folds, seed);
  // The three vectors hold predicted labels by sample. Each sample is held out in exactly one
  // fold, so each entry is written once.
  std::vector<int> full(static_cast<std::size_t>(t.n)), relevant(full), mean(full);
  std::vector<int> led(static_cast<std::size_t>(t.m)), joined(led), topped(led);

  for (int f = 0; f < folds; ++f) {
    std::vector<int> training;
    for (int s = 0; s < t.n; ++s)
      if (fold[static_cast<std::size_t>(s)] != f) training.push_back(s);
    ScratchDir dir;
    write_file(dir.file("t.txt"), table_of(t, training));
    const auto run = test_support::run_program(
        {differential::baseline_geneclust(), "-f", "t.txt", "-t", threshold},
        test_support::in_dir(dir.path()));
    EXPECT_EQ(run.status, 0) << "baseline on fold " << f + 1;
    const BaselineSelection sel = read_selection(dir);
    // Moments come from the training samples alone; including the held-out ones would let them
    // influence their own features.
    std::vector<Moments> m;
    for (int g = 0; g < t.m; ++g) m.push_back(moments(t, training, g));
    const std::size_t k = sel.clusters.size();
    // Counts the genes used as relevant features in this fold, separately from the genes that lead
    // or join clusters.
    for (std::size_t i = 0; i < k; ++i) ++topped[static_cast<std::size_t>(sel.order[i])];
    for (const auto& cluster : sel.clusters) {
      ++led[static_cast<std::size_t>(cluster[0].gene)];
      for (std::size_t i = 1; i < cluster.size(); ++i)
        ++joined[static_cast<std::size_t>(cluster[i].gene)];
    }
    // Training features, checked against the baseline's own result tables.
    std::vector<std::vector<float>> train_rel, train_mean;
    std::vector<int> train_labels;
    std::istringstream actual(read_file(dir.file("actualgenes.txt")));
    std::istringstream means(read_file(dir.file("meangenes.txt")));
    std::string skip;
    // The header lines must go first, so that the token reads below start at the first training
    // sample.
    std::getline(actual, skip);
    std::getline(means, skip);
    for (int s : training) {
      std::vector<float> r, mn;
      features(t, m, sel, s, r, mn);
      for (std::size_t i = 0; i < k; ++i) {
        std::string a, b;
        actual >> a;
        means >> b;
        // Exact equality is intended: the features recomputed from the doubles must be the numbers
        // the baseline printed. This ties the formula to the baseline before it is applied to
        // held-out samples, for which the baseline prints nothing.
        EXPECT_EQ(r[i], std::strtof(a.c_str(), nullptr)) << "fold " << f + 1;
        EXPECT_EQ(mn[i], std::strtof(b.c_str(), nullptr)) << "fold " << f + 1;
      }
      // Each row ends in a label, which has to be consumed to keep the next row's values aligned.
      actual >> skip;
      means >> skip;
      train_rel.push_back(r);
      train_mean.push_back(mn);
      train_labels.push_back(t.labels[static_cast<std::size_t>(s)]);
    }
    for (int h = 0; h < t.n; ++h) {
      if (fold[static_cast<std::size_t>(h)] != f) continue;
      std::vector<float> r, mn, dist_full, dist_rel, dist_mean;
      features(t, m, sel, h, r, mn);
      for (std::size_t i = 0; i < training.size(); ++i) {
        const int s = training[i];
        // The distance over all features uses the raw floats of the input, neither normalised nor
        // rounded to six decimals.
        dist_full.push_back(plain::distance(t.floats[static_cast<std::size_t>(s)].data(),
                                            t.floats[static_cast<std::size_t>(h)].data(), t.m));
        dist_rel.push_back(plain::distance(train_rel[i].data(), r.data(), static_cast<int>(k)));
        dist_mean.push_back(plain::distance(train_mean[i].data(), mn.data(), static_cast<int>(k)));
      }
      // The symbols come from the whole table, so their order is the same in every fold even when
      // the training samples start with another class.
      full[static_cast<std::size_t>(h)] = plain::predicted_label(dist_full, train_labels, symbols);
      relevant[static_cast<std::size_t>(h)] =
          plain::predicted_label(dist_rel, train_labels, symbols);
      mean[static_cast<std::size_t>(h)] = plain::predicted_label(dist_mean, train_labels, symbols);
    }
  }

  Expected e;
  ScratchDir whole;
  write_file(whole.file("t.txt"), text);
  test_support::run_program({differential::baseline_geneclust(), "-f", "t.txt", "-t", threshold},
                            test_support::in_dir(whole.path()));
  // The files are collected before looeval runs in the same directory, so the later comparison
  // holds only what geneclust left, less the input table.
  e.whole = test_support::read_files(whole.path());
  e.whole.erase("t.txt");
  int correct[3] = {0, 0, 0};
  e.predictions = "sample\tfold\tlabel\tfull\trelevant\tmean\n";
  for (int s = 0; s < t.n; ++s) {
    const int label = t.labels[static_cast<std::size_t>(s)];
    const auto i = static_cast<std::size_t>(s);
    correct[0] += full[i] == label;
    correct[1] += relevant[i] == label;
    correct[2] += mean[i] == label;
    e.predictions += std::to_string(s + 1) + "\t" + std::to_string(fold[i] + 1) + "\t" +
                     std::to_string(label) + "\t" + std::to_string(full[i]) + "\t" +
                     std::to_string(relevant[i]) + "\t" + std::to_string(mean[i]) + "\n";
  }
  const std::string n = std::to_string(t.n);
  // Turns a printed percentage back into a count by trying each one: with 8 samples, 87.50 gives
  // 7. Up to a few thousand samples, neighbouring counts print differently, so at most one fits.
  // On no match it returns -1, and the comparison with the votes below fails as well.
  auto loo_correct = [&](const std::string& file) {
    // The baseline prints only the percentage; its correct count is the one that prints it.
    const std::string figure = baseline_looeval(whole, file);
    for (int c = 0; c <= t.n; ++c)
      if (percent(c, t.n) == figure) return c;
    ADD_FAILURE() << "no count gives " << figure;
    return -1;
  };
  const int rel_all = loo_correct("actualgenes.txt");
  const int mean_all = loo_correct("meangenes.txt");
  // Each sample's own vote on the result tables, which must give the baseline's counts.
  const std::vector<int> rel_votes = plain_leave_one_out(e.whole.at("actualgenes.txt"));
  const std::vector<int> mean_votes = plain_leave_one_out(e.whole.at("meangenes.txt"));
  int votes_right[2] = {0, 0};
  for (int s = 0; s < t.n; ++s) {
    votes_right[0] +=
        rel_votes[static_cast<std::size_t>(s)] == t.labels[static_cast<std::size_t>(s)];
    votes_right[1] +=
        mean_votes[static_cast<std::size_t>(s)] == t.labels[static_cast<std::size_t>(s)];
  }
  EXPECT_EQ(votes_right[0], rel_all);
  EXPECT_EQ(votes_right[1], mean_all);
  std::tie(e.confusion, e.classes) = class_files(t.labels, {{"full\tnone", full},
                                                            {"relevant\tinside_folds", relevant},
                                                            {"mean\tinside_folds", mean},
                                                            {"relevant\tall_samples", rel_votes},
                                                            {"mean\tall_samples", mean_votes}});
  e.accuracy = "features\tselection\tcorrect\tsamples\taccuracy\n";
  const struct {
    const char* row;
    int c;
  } rows[] = {{"full\tnone", correct[0]},
              {"relevant\tinside_folds", correct[1]},
              {"mean\tinside_folds", correct[2]},
              {"relevant\tall_samples", rel_all},
              {"mean\tall_samples", mean_all}};
  for (const auto& r : rows)
    e.accuracy += std::string(r.row) + "\t" + std::to_string(r.c) + "\t" + n + "\t" +
                  percent(r.c, t.n) + "\n";
  e.genes = "gene\tleader\tmember\ttop\n";
  for (int g = 0; g < t.m; ++g) {
    const auto i = static_cast<std::size_t>(g);
    // Genes that no fold chose get no line; plain_stability applies the same condition.
    if (led[i] + joined[i] + topped[i] == 0) continue;
    e.genes += std::to_string(g + 1) + "\t" + std::to_string(led[i]) + "\t" +
               std::to_string(joined[i]) + "\t" + std::to_string(topped[i]) + "\n";
  }
  // The ranking is the one on all samples, not that of any fold.
  e.stability = plain_stability(led, joined, topped, folds, e.whole["RelevanceValues_1.txt"]);
  return e;
}

// Runs geneclust-cv with the same table, folds, seed and threshold in a directory of its own, then
// compares its files with the independent ones.
void expect_same_cross_validation(const std::string& text, int folds, unsigned long long seed,
                                  const std::string& threshold) {
  const Expected e = independent(text, folds, seed, threshold);
  ScratchDir dir;
  write_file(dir.file("t.txt"), text);
  const auto run =
      test_support::run_program({GENECLUST_CV_PATH, "-f", "t.txt", "-k", std::to_string(folds),
                                 "-s", std::to_string(seed), "-t", threshold},
                                test_support::in_dir(dir.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  auto ours = test_support::read_files(dir.path());
  ours.erase("t.txt");
  EXPECT_EQ(ours["cv_accuracy.tsv"], e.accuracy);
  EXPECT_EQ(differential::first_difference(ours["cv_predictions.tsv"], e.predictions), "");
  EXPECT_EQ(differential::first_difference(ours["cv_genes.tsv"], e.genes), "");
  EXPECT_EQ(differential::first_difference(ours["cv_confusion.tsv"], e.confusion), "");
  EXPECT_EQ(differential::first_difference(ours["cv_classes.tsv"], e.classes), "");
  EXPECT_EQ(differential::first_difference(ours["cv_stability.tsv"], e.stability), "");
  // The cv_ files are already compared, and clusters.tsv and run.json have no counterpart among
  // the baseline's files. What remains must match the whole-table run, with no file extra or
  // absent.
  for (const char* name :
       {"cv_accuracy.tsv", "cv_predictions.tsv", "cv_genes.tsv", "cv_confusion.tsv",
        "cv_classes.tsv", "cv_stability.tsv", "clusters.tsv", "run.json"})
    ours.erase(name);
  EXPECT_EQ(differential::file_set_difference(ours, e.whole), "");
}

TEST(CrossvalDifferential, RandomTablesMatchAnIndependentImplementation) {
  const std::string thresholds[] = {"0.9", "0.8"};
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    const differential::GeneratedTable table = differential::clustering_table(seed, seed % 5 == 0);
    if (table.samples < 4) continue;
    for (int folds : {5, 10, table.samples}) {
      // Each fold costs a run of the baseline, so leave-one-out is dropped above 80 samples. A
      // table of 6 samples runs with 5 folds and with 6, but not with 10.
      if (folds > table.samples || (table.samples > 80 && folds == table.samples)) continue;
      SCOPED_TRACE("table seed " + std::to_string(seed) + ", " + std::to_string(folds) +
                   " folds, " + std::to_string(table.samples) + " samples");
      // The fold seed is derived from the table seed, so a failing case can be repeated. Odd seeds
      // use threshold 0.8, even ones 0.9.
      expect_same_cross_validation(table.text, folds, seed * 7 + 1, thresholds[seed % 2]);
    }
  }
}

#ifdef SHARED_DATA_DIR
// Built only when the shared data folder is configured; the two tables differ in fold count, seed
// and threshold.
TEST(CrossvalDifferential, RealTablesMatchAnIndependentImplementation) {
  const std::string data = std::string(SHARED_DATA_DIR) + "/";
  expect_same_cross_validation(read_file(data + "breast_cancer.txt"), 5, 1, "0.9");
  expect_same_cross_validation(read_file(data + "all_bt_top2000.txt"), 10, 2, "0.8");
}
#endif

}  // namespace
