/*
 * Prepares result folders for the report's tests, either by copying a stored fixture or by
 * computing one of a given shape, and tells where the page is written by default. The computed
 * numbers follow from the shape alone, so repeated runs read the same input.
 */
#include "tests/report/fixture_folder.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/support/process.hpp"

namespace report_tests {
namespace {

std::string fixed6(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

void copy_fixture_folder(const std::string& name, const std::string& dir) {
  const std::string source = std::string(FIXTURES_DIR) + "/" + name;
  for (const auto& [file, contents] : test_support::read_files(source))
    test_support::write_file(dir + "/" + file, contents);
}

void write_synthetic_folder(const std::string& dir, const SyntheticShape& shape) {
  std::string ranking;
  // Relevance falls evenly from 1 to 0: four genes get 1, 0.666667, 0.333333 and 0. The lower
  // bound of 1 on the divisor keeps a single gene from dividing by zero.
  for (int g = 1; g <= shape.genes; ++g)
    ranking += "\nGene " + std::to_string(g) +
               "::" + fixed6(static_cast<double>(shape.genes - g) / std::max(shape.genes - 1, 1)) +
               "\tIndex::" + std::to_string(g);
  test_support::write_file(dir + "/RelevanceValues_1.txt", ranking);

  for (int c = 0; c < shape.clusters; ++c) {
    std::string cluster = std::to_string(c) + " 1";
    for (int m = 0; m < shape.members_per_cluster; ++m) {
      cluster += '\n';
      // Indices count from 0. The clusters' first genes come before all members, so no gene is
      // used twice: two clusters of one member have genes 0 and 2, and 1 and 3.
      cluster += std::to_string(shape.clusters + c * shape.members_per_cluster + m);
      cluster += m % 2 == 0 ? " 1" : " -1";
    }
    test_support::write_file(dir + "/Cluster-" + std::to_string(c + 1), cluster);
  }

  int samples = 0;
  for (int size : shape.class_sizes) samples += size;
  std::string table = std::to_string(samples) + " " + std::to_string(shape.clusters) + " " +
                      std::to_string(shape.class_sizes.size()) + "\n";
  int sample = 0;
  for (std::size_t label = 0; label < shape.class_sizes.size(); ++label)
    for (int i = 0; i < shape.class_sizes[label]; ++i, ++sample) {
      for (int c = 0; c < shape.clusters; ++c)
        table += fixed6(3.5 * std::sin(sample * 0.7 + c)) + " ";
      table += std::to_string(label + 1) + "\n";
    }
  test_support::write_file(dir + "/actualgenes.txt", table);
  test_support::write_file(dir + "/meangenes.txt", table);
}

std::string report_path(const std::string& dir) {
  return dir + "/report.html";
}

}  // namespace report_tests
