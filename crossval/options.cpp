/*
 * Turns the command line into a CvOptions in two stages. The callback given to read_command_line
 * converts each value by itself as the options arrive; the checks after it look at options in
 * combination, which has to wait because they may come in any order. Help and version return
 * before those checks, a merge has a short check of its own, and what remains must be a run on a
 * table. Rejections here go through usage_error, which does not return.
 */
#include "crossval/options.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "common/run/command_line.hpp"
#include "common/run/option_values.hpp"

namespace crossval {

// The header's extern declaration gives this const pointer external linkage; without that include
// it would be local to this file. The defaults quoted in the text are plain words, so a changed
// initializer in CvOptions needs a change here too.
const char* const usage_text =
    "usage: geneclust-cv -f TABLE [-t THRESHOLD] [-k FOLDS] [-s SEED] [-j THREADS]\n"
    "                    [-o DIR] [-n NAMES] [--repeats R] [--permutations P]\n"
    "                    [--thresholds LIST [--inner-folds K]]\n"
    "                    [--fold I | --repeat R | --permutation P]\n"
    "       geneclust-cv --merge DIR [-n NAMES]\n"
    "\n"
    "Cross-validates geneclust's gene selection: in every fold the genes are chosen on the\n"
    "training samples alone, and the held-out samples are classified by leave-one-out's\n"
    "K-nearest-neighbour vote on the fold's relevant genes and cluster mean genes.\n"
    "\n"
    "  -f, --file TABLE       the sample table ('-' for standard input)\n"
    "  -t, --threshold T      similarity threshold of the clusters (default 0.9)\n"
    "  -k, --folds K          number of folds, 2 to N (default 10, or N below 10 samples);\n"
    "                         K = N is leave-one-out, otherwise the folds are stratified\n"
    "  -s, --seed S           seed of the stratified shuffle (default 1)\n"
    "  -j, --threads J        threads to use (default: OMP_NUM_THREADS, else every CPU the\n"
    "                         process may use); the results are the same for every J\n"
    "  -o, --output DIR       folder of the results (default: the current folder; created\n"
    "                         when missing)\n"
    "  -n, --names NAMES      a names file of sampletable: gene names in cv_genes.tsv, class\n"
    "                         names in cv_confusion.tsv and cv_classes.tsv\n"
    "      --repeats R        R stratified splits, with the seeds S, S+1, ..., S+R-1:\n"
    "                         cv_repeats.tsv and cv_repeats_summary.tsv (not with K = N)\n"
    "      --permutations P   the whole cross-validation again on P permutations of the\n"
    "                         labels: cv_permutation_test.tsv and cv_permutations.tsv\n"
    "      --thresholds LIST  thresholds (e.g. 0.7,0.8,0.9) among which each fold chooses\n"
    "                         by an inner cross-validation of its training samples:\n"
    "                         cv_thresholds.tsv and two more rows of cv_accuracy.tsv\n"
    "      --inner-folds K    the inner folds that choose the threshold (default 5)\n"
    "      --fold I           run fold I alone, as one job of many, and write cv_fold-I.tsv\n"
    "                         into DIR; fold 0 is the selection on all samples, which also\n"
    "                         writes geneclust's files\n"
    "      --repeat R         run the split of repeat R (1 to R-1) alone: cv_repeat-R.tsv\n"
    "      --permutation P    run permutation P (1 to P) alone: cv_permutation-P.tsv\n"
    "      --merge DIR        put the fold files of DIR (cv_fold-I.tsv, cv_repeat-R.tsv,\n"
    "                         cv_permutation-P.tsv) together into the files a single run\n"
    "                         writes\n"
    "      --help             print this help\n"
    "      --version          print the version\n"
    "\n"
    "Writes cv_accuracy.tsv, cv_predictions.tsv, cv_genes.tsv, cv_confusion.tsv,\n"
    "cv_classes.tsv and geneclust's own result files for the whole table into DIR.\n";

namespace {

// The checks below rely on this not returning: none of them has a return or an else after the
// call.
[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::usage_error, what);
}

// The keys start at 256, above every character code, so that they share one switch with the short
// option letters without a clash. A new key needs an entry in named_options and a case in
// parse_cv_options.
enum LongOnly {
  help_key = 256,
  version_key,
  fold_key,
  merge_key,
  repeats_key,
  permutations_key,
  thresholds_key,
  inner_folds_key,
  repeat_key,
  permutation_key,
};

// The first field is the key that the switch in parse_cv_options tests, so a short option and its
// long name land in the same case. Help and version have no third field, as they take no value.
constexpr common::NamedOption named_options[] = {{'f', "file", "a value"},
                                                 {'t', "threshold", "a value"},
                                                 {'k', "folds", "a value"},
                                                 {'s', "seed", "a value"},
                                                 {'j', "threads", "a value"},
                                                 {'o', "output", "a value"},
                                                 {'n', "names", "a value"},
                                                 {help_key, "help"},
                                                 {version_key, "version"},
                                                 {fold_key, "fold", "a value"},
                                                 {merge_key, "merge", "a value"},
                                                 {repeats_key, "repeats", "a value"},
                                                 {permutations_key, "permutations", "a value"},
                                                 {thresholds_key, "thresholds", "a value"},
                                                 {inner_folds_key, "inner-folds", "a value"},
                                                 {repeat_key, "repeat", "a value"},
                                                 {permutation_key, "permutation", "a value"}};

// "0.7,0.8,0.9": finite reals, each once, sorted ascending.
std::vector<double> threshold_list(std::string_view text) {
  std::vector<double> values;
  for (std::size_t from = 0;;) {
    // For "0.7,0.8" the first comma is at 3, giving "0.7", and the search goes on from 4. There
    // find returns npos, and substr cuts the oversized count down to the end of the text, giving
    // "0.8". An empty text or a trailing comma yields an empty item, which is parsed like the
    // others rather than skipped.
    const std::size_t comma = text.find(',', from);
    const std::string_view item = text.substr(from, comma - from);
    double value = 0;
    if (common::read_finite_real(item, value) != common::NumberProblem::none)
      usage_error("--thresholds " + std::string(text) + ": '" + std::string(item) +
                  "' is not a finite real number");
    values.push_back(value);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // Sorting comes first because adjacent_find compares neighbours only. The parsed values are
  // compared, not their spelling, so "0.9,0.90" counts as a repeat.
  std::sort(values.begin(), values.end());
  if (std::adjacent_find(values.begin(), values.end()) != values.end())
    usage_error("--thresholds " + std::string(text) + ": a threshold is given twice");
  return values;
}

}  // namespace

CvOptions parse_cv_options(int argc, char** argv) {
  CvOptions options;
  bool have_table = false;
  // Threshold and seed have defaults, so their values cannot show whether they were given; this
  // flag can. Options left out of it, such as -k, -j and --fold, are tested one by one in the
  // merge check.
  bool run_settings = false;  // an option that only a run (not a merge) takes
  const std::vector<std::string> operands =
      common::read_command_line(argc, argv, named_options, "", [&](const common::OptionUse& use) {
        switch (use.key) {
          case 'f':
            options.table = use.value;
            have_table = true;
            break;
          case 't':
            run_settings = true;
            options.threshold = common::finite_real_option("-t", use.value);
            break;
          case 'k':
            // Only the lower bound can be checked here: the upper one is the number of samples,
            // and the table has not been read yet.
            options.folds = common::whole_number_option<int>("-k", use.value, 2);
            break;
          case 's':
            run_settings = true;
            options.seed = common::whole_number_option<std::uint64_t>("-s", use.value, 0);
            break;
          case 'j':
            options.threads = common::whole_number_option<int>("-j", use.value, 1);
            break;
          case 'o':
            options.output = use.value;
            if (options.output.empty()) usage_error("-o: the folder name is empty");
            break;
          case 'n':
            options.names = use.value;
            break;
          case fold_key:
            // Zero is allowed, since fold 0 is the selection on all samples.
            options.fold = common::whole_number_option<int>("--fold", use.value, 0);
            break;
          case repeats_key:
            run_settings = true;
            options.repeats = common::whole_number_option<int>("--repeats", use.value, 1);
            break;
          case permutations_key:
            run_settings = true;
            options.permutations = common::whole_number_option<int>("--permutations", use.value, 0);
            break;
          case thresholds_key:
            run_settings = true;
            options.thresholds = threshold_list(use.value);
            break;
          case inner_folds_key:
            run_settings = true;
            options.inner_folds = common::whole_number_option<int>("--inner-folds", use.value, 2);
            break;
          case repeat_key:
            // Counted from 1, because the first split belongs to the run itself. The comparison
            // with --repeats waits until all options are read, as --repeats may come later.
            options.repeat = common::whole_number_option<int>("--repeat", use.value, 1);
            break;
          case permutation_key:
            options.permutation = common::whole_number_option<int>("--permutation", use.value, 1);
            break;
          case merge_key:
            options.merge = use.value;
            if (options.merge->empty()) usage_error("--merge: the folder name is empty");
            break;
          case help_key:
            options.help = true;
            return false;
          case version_key:
            options.version = true;
            return false;
        }
        return true;
      });
  // Returning before the checks lets --help and --version work without a table.
  if (options.help || options.version) return options;
  if (!operands.empty()) usage_error("unexpected argument " + operands[0]);
  // -o is noticed by differing from its default, so the "." here must stay equal to the
  // initializer in CvOptions. --thresholds and --inner-folds are covered by run_settings.
  if (options.merge) {
    if (have_table || run_settings || options.fold || options.repeat || options.permutation ||
        options.folds || options.threads || options.output != ".")
      usage_error("--merge takes the folder of the fold files and -n NAMES only");
    return options;
  }
  if (!have_table) usage_error("the table is missing (-f TABLE)");
  if (options.inner_folds && options.thresholds.empty())
    usage_error("--inner-folds needs --thresholds: it sets how they are chosen among");
  // Each has_value() adds 0 or 1, so the sum is the number of single jobs asked for.
  const int jobs =
      options.fold.has_value() + options.repeat.has_value() + options.permutation.has_value();
  if (jobs > 1) usage_error("--fold, --repeat and --permutation each name a job: give one");
  // With --repeats 5 the jobs 1 to 4 pass and 5 is refused. Without --repeats the count is taken
  // as 1, which refuses every --repeat, since its least value is 1.
  if (options.repeat && *options.repeat >= options.repeats.value_or(1))
    usage_error("--repeat " + std::to_string(*options.repeat) + ": the run has " +
                std::to_string(options.repeats.value_or(1)) +
                " repeats, whose further splits are 1 to " +
                std::to_string(options.repeats.value_or(1) - 1));
  // Unlike repeats, permutations are numbered up to the count itself: with --permutations 100, job
  // 100 passes and 101 is refused. Without the option the count is 0 and every job is refused.
  if (options.permutation && *options.permutation > options.permutations.value_or(0))
    usage_error("--permutation " + std::to_string(*options.permutation) + ": the run has " +
                std::to_string(options.permutations.value_or(0)) + " permutations");
  // Exactly one of the three is set here, so the last branch can name --permutation without
  // testing it.
  if (jobs > 0 && options.table == "-")
    usage_error(std::string(options.fold     ? "--fold"
                            : options.repeat ? "--repeat"
                                             : "--permutation") +
                " needs the table as a file: its checksum ties the fold files together");
  return options;
}

}  // namespace crossval
