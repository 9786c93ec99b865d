#include "crossval/options.hpp"

#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/run/command_line.hpp"
#include "common/run/option_values.hpp"

namespace crossval {

const char* const usage_text =
    "usage: geneclust-cv -f TABLE [-t THRESHOLD] [-k FOLDS] [-s SEED] [-j THREADS]\n"
    "                    [-o DIR] [-n NAMES] [--fold I]\n"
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
    "  -n, --names NAMES      a names file of sampletable: gene names in cv_genes.tsv\n"
    "      --fold I           run fold I alone, as one job of many, and write cv_fold-I.tsv\n"
    "                         into DIR; fold 0 is the selection on all samples, which also\n"
    "                         writes geneclust's files\n"
    "      --merge DIR        put the fold files cv_fold-0.tsv ... cv_fold-K.tsv of DIR\n"
    "                         together into the files a single run writes\n"
    "      --help             print this help\n"
    "      --version          print the version\n"
    "\n"
    "Writes cv_accuracy.tsv, cv_predictions.tsv, cv_genes.tsv and geneclust's own result\n"
    "files for the whole table into DIR.\n";

namespace {

[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::usage_error, what);
}

enum LongOnly { help_key = 256, version_key, fold_key, merge_key };

constexpr common::NamedOption named_options[] = {
    {'f', "file", "a value"},       {'t', "threshold", "a value"},
    {'k', "folds", "a value"},      {'s', "seed", "a value"},
    {'j', "threads", "a value"},    {'o', "output", "a value"},
    {'n', "names", "a value"},      {help_key, "help"},
    {version_key, "version"},       {fold_key, "fold", "a value"},
    {merge_key, "merge", "a value"}};

}  // namespace

CvOptions parse_cv_options(int argc, char** argv) {
  CvOptions options;
  bool have_table = false;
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
            options.fold = common::whole_number_option<int>("--fold", use.value, 0);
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
  if (options.help || options.version) return options;
  if (!operands.empty()) usage_error("unexpected argument " + operands[0]);
  if (options.merge) {
    if (have_table || run_settings || options.fold || options.folds || options.threads ||
        options.output != ".")
      usage_error("--merge takes the folder of the fold files and -n NAMES only");
    return options;
  }
  if (!have_table) usage_error("the table is missing (-f TABLE)");
  if (options.fold && options.table == "-")
    usage_error("--fold needs the table as a file: its checksum ties the fold files together");
  return options;
}

}  // namespace crossval
