// Command line of geneclust-cv.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crossval {

struct CvOptions {
  std::string table;                 // -f, --file
  double threshold = 0.9;            // -t, --threshold
  std::optional<int> folds;          // -k, --folds; default 10, or N below 10 samples
  std::uint64_t seed = 1;            // -s, --seed
  std::optional<int> threads;        // -j, --threads; default: the run's default thread count
  std::string output = ".";          // -o, --output
  std::optional<std::string> names;  // -n, --names
  std::optional<int> repeats;        // --repeats R: splits with seeds S, S+1, ..., S+R-1
  std::optional<int> permutations;   // --permutations P: label permutations of the first split
  std::vector<double> thresholds;    // --thresholds LIST: chosen among inside each fold
  std::optional<int> inner_folds;    // --inner-folds K: the folds that choose (default 5)
  std::optional<int> fold;           // --fold I: fold I alone (0: the selection on all samples)
  std::optional<int> repeat;         // --repeat R: the split of repeat R alone, as a job
  std::optional<int> permutation;    // --permutation P: permutation P alone, as a job
  std::optional<std::string> merge;  // --merge DIR: put the fold files of DIR together
  bool help = false;                 // --help: print the usage and stop
  bool version = false;              // --version
};

// The usage text printed by --help.
extern const char* const usage_text;

// Parses the command line. Every number must be wholly a number of its kind. Fails with
// Fault::usage_error saying what is wrong.
CvOptions parse_cv_options(int argc, char** argv);

}  // namespace crossval
