#include "tests/differential/random_table.hpp"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace differential {

namespace {

// Deterministic draws that do not depend on the standard library's distributions.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed * 0x9E3779B97F4A7C15ULL + 12345) {}
  // Uniform in [0, n); n > 0.
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  // Uniform in [low, high].
  int between(int low, int high) { return low + below(high - low + 1); }
  bool percent(int p) { return below(100) < p; }
  double unit() { return static_cast<double>(engine_() >> 11) / 9007199254740992.0; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(static_cast<int>(items.size()))];
  }
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
      std::swap(items[i], items[below(i + 1)]);
  }

 private:
  std::mt19937_64 engine_;
};

// A value as written in the table, and the number it stands for.
struct Cell {
  std::string token;
  double value = 0;
};

Cell cell_of(const std::string& token) {
  return {token, std::strtod(token.c_str(), nullptr)};
}

Cell formatted(double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
  return cell_of(buffer);
}

Cell negated(const Cell& cell) {
  const std::string& t = cell.token;
  if (t[0] == '-') return cell_of(t.substr(1));
  std::string flipped(1, '-');
  flipped.append(t, t[0] == '+' ? 1 : 0);
  return cell_of(flipped);
}

// Label values of every kind: negative, zero, large, the 32-bit extremes, non-contiguous.
const std::vector<int> label_pool = {
    1, 2, 3, 0, -1, -7, 42, 5, 17, 1000000, 2147483647, -2147483647 - 1, -300, 99999};

// The class label of every sample: exactly `classes` distinct values, each used at least
// once, in shuffled order; sometimes one class holds most samples.
std::vector<int> draw_labels(Draw& draw, int samples, int classes) {
  std::vector<int> symbols = label_pool;
  draw.shuffle(symbols);
  symbols.resize(classes);
  bool skewed = draw.percent(25);
  std::vector<int> labels(samples);
  for (int i = 0; i < samples; ++i) {
    if (i < classes)
      labels[i] = symbols[i];
    else
      labels[i] = skewed && draw.percent(70) ? symbols[0] : draw.pick(symbols);
  }
  draw.shuffle(labels);
  return labels;
}

// Lays the table out: header line, then a row per sample (values, then the label), with the
// separators and line ends varied from table to table.
GeneratedTable lay_out(Draw& draw, const std::vector<std::vector<Cell>>& columns,
                       const std::vector<int>& labels, int classes) {
  GeneratedTable table;
  table.samples = static_cast<int>(labels.size());
  table.genes = static_cast<int>(columns.size());
  table.classes = classes;
  const std::string separator = draw.percent(80) ? " " : draw.percent(50) ? "\t" : "  \t ";
  const std::string line_end = draw.percent(80) ? "\n" : draw.percent(50) ? "\r\n" : " ";
  table.text = std::to_string(table.samples) + " " + std::to_string(table.genes) + " " +
               std::to_string(classes) + "\n";
  for (int i = 0; i < table.samples; ++i) {
    for (const auto& column : columns) table.text += column[i].token + separator;
    table.text += std::to_string(labels[i]) + line_end;
  }
  return table;
}

// Value spellings both readers take: integers, decimals, signs, exponents, hexadecimal.
const std::vector<std::string> clustering_levels = {"0",     "1",      "-1",      "2",    "0.5",
                                                    "-0.25", "3",      "0.1",     "7.75", "+2",
                                                    "1e-3",  "-4.5E1", "0x1.8p1", "100",  "-0"};

std::vector<Cell> clustering_gene(Draw& draw, int kind, const std::vector<int>& labels,
                                  const std::vector<int>& class_of,
                                  const std::vector<std::vector<Cell>>& earlier) {
  const int n = static_cast<int>(labels.size());
  std::vector<Cell> gene(n);
  if (kind >= 4 && earlier.empty()) kind = 0;
  switch (kind) {
    case 0: {  // continuous, written with a few or with all significant digits
      int precision = draw.pick(std::vector<int>{3, 6, 17});
      double scale = draw.pick(std::vector<double>{1.0, 10.0, 1000.0});
      for (auto& c : gene) c = formatted((draw.unit() * 2 - 1) * scale, precision);
      break;
    }
    case 1: {  // a handful of levels: many ties
      std::vector<std::string> levels;
      for (int k = draw.between(2, 4); k > 0; --k) levels.push_back(draw.pick(clustering_levels));
      for (auto& c : gene) c = cell_of(draw.pick(levels));
      break;
    }
    case 2: {  // constant; 0.1 and its kin normalise to a constant that is not zero
      Cell value =
          draw.percent(70) ? cell_of(draw.pick(clustering_levels)) : formatted(draw.unit(), 17);
      for (auto& c : gene) c = value;
      break;
    }
    case 3: {  // driven by the class, with some noise so the class intervals may overlap
      std::vector<double> centre;
      for (int k = 0; k < 6; ++k) centre.push_back(draw.between(-4, 4) * 0.5);
      double noise = draw.pick(std::vector<double>{0.0, 0.25, 1.0, 3.0});
      for (int i = 0; i < n; ++i)
        gene[i] = formatted(centre[class_of[i]] + noise * draw.between(-2, 2) / 2, 6);
      break;
    }
    case 4:  // an exact copy of an earlier gene
      gene = draw.pick(earlier);
      break;
    case 5: {  // an earlier gene negated: joins with sign -1, or gives a constant trial mean
      const auto& source = draw.pick(earlier);
      for (int i = 0; i < n; ++i) gene[i] = negated(source[i]);
      break;
    }
    default: {  // an affine image of an earlier gene: equal after normalisation up to rounding
      const auto& source = draw.pick(earlier);
      double a = draw.pick(std::vector<double>{2.0, -3.0, 0.5, 10.0});
      double b = draw.pick(std::vector<double>{0.0, 1.0, -7.0});
      for (int i = 0; i < n; ++i) gene[i] = formatted(a * source[i].value + b, 17);
      break;
    }
  }
  return gene;
}

// The position of each sample's label among the distinct labels, for class-driven genes.
std::vector<int> class_indices(const std::vector<int>& labels) {
  std::vector<int> seen, index;
  for (int label : labels) {
    int k = 0;
    while (k < static_cast<int>(seen.size()) && seen[k] != label) ++k;
    if (k == static_cast<int>(seen.size())) seen.push_back(label);
    index.push_back(k);
  }
  return index;
}

}  // namespace

GeneratedTable clustering_table(std::uint64_t seed, bool over_cap) {
  Draw draw(seed);
  // Sample counts on both sides of 64 and 128, where bit-packed rows change word count.
  int samples = over_cap ? (draw.percent(30) ? draw.between(60, 130) : draw.between(4, 30))
                : draw.percent(10) ? draw.between(1, 3)
                : draw.percent(67) ? draw.between(4, 25)
                : draw.percent(60) ? draw.between(26, 70)
                                   : draw.between(60, 200);
  int classes = draw.between(1, std::min(6, samples));
  if (over_cap && classes == 1 && draw.percent(75)) classes = 2;
  int genes = over_cap ? draw.between(51, 80) : draw.between(1, 24);
  std::vector<int> labels = draw_labels(draw, samples, classes);
  std::vector<int> class_of = class_indices(labels);
  std::vector<std::vector<Cell>> columns;
  for (int j = 0; j < genes; ++j) {
    // Above the cap, mostly continuous and class-driven genes: nearly all of non-zero relevance.
    int kind = over_cap ? (draw.percent(90) ? draw.pick(std::vector<int>{0, 3}) : draw.below(7))
                        : draw.below(7);
    columns.push_back(clustering_gene(draw, kind, labels, class_of, columns));
  }
  return lay_out(draw, columns, labels, classes);
}

GeneratedTable evaluation_table(std::uint64_t seed) {
  Draw draw(seed);
  int samples = seed % 20 == 0     ? 1
                : draw.percent(80) ? draw.between(2, 40)
                : draw.percent(85) ? draw.between(41, 250)
                                   : draw.between(251, 600);
  int genes = seed % 10 == 5 ? 0 : draw.between(1, 7);
  int classes = draw.between(1, std::min(6, samples));
  std::vector<int> labels = draw_labels(draw, samples, classes);
  // Levels shared by all features of the table, so that many distances are equal; a few
  // spellings test the rounding to single precision, overflow and underflow.
  std::vector<std::string> levels = {"0", "1", "2", "-1", "0.5", "3"};
  if (draw.percent(30))
    levels.push_back(
        draw.pick(std::vector<std::string>{"0.1", "16777217", "1e20", "1e39", "-1e-50",
                                           "3.4028235e38", "1.00000005960464477539", "0x1p-149"}));
  const int special_percent = draw.percent(50) ? draw.between(1, 8) : 0;
  const std::vector<std::string> specials = {"nan", "inf", "-inf"};
  std::vector<std::vector<Cell>> columns;
  for (int j = 0; j < genes; ++j) {
    std::vector<Cell> feature(samples);
    int kind = draw.below(10);
    Cell constant = cell_of(draw.pick(levels));
    for (auto& c : feature) {
      if (special_percent && draw.percent(special_percent))
        c = cell_of(draw.pick(specials));
      else if (kind < 6)
        c = cell_of(draw.pick(levels));
      else if (kind < 9)
        c = formatted((draw.unit() * 2 - 1) * 10, draw.pick(std::vector<int>{2, 9, 17}));
      else
        c = constant;
    }
    columns.push_back(std::move(feature));
  }
  return lay_out(draw, columns, labels, classes);
}

}  // namespace differential
