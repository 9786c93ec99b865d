#include "crossval/options.hpp"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/table/number_parse.hpp"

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

template <class Integer>
Integer whole_integer(const char* option, const char* text, Integer least) {
  Integer value{};
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (view.empty() || error != std::errc{} || end != view.data() + view.size() || value < least)
    usage_error(std::string(option) + " " + text + ": expected a whole number of at least " +
                std::to_string(least));
  return value;
}

double threshold_value(const char* text) {
  double value = 0.0;
  if (!common::parse_real(std::string_view(text), value) || !std::isfinite(value))
    usage_error(std::string("-t ") + text + ": expected a finite real number");
  return value;
}

}  // namespace

CvOptions parse_cv_options(int argc, char** argv) {
  static const option long_options[] = {
      {"file", required_argument, nullptr, 'f'},    {"threshold", required_argument, nullptr, 't'},
      {"folds", required_argument, nullptr, 'k'},   {"seed", required_argument, nullptr, 's'},
      {"threads", required_argument, nullptr, 'j'}, {"output", required_argument, nullptr, 'o'},
      {"names", required_argument, nullptr, 'n'},   {"help", no_argument, nullptr, 'H'},
      {"version", no_argument, nullptr, 'V'},       {"fold", required_argument, nullptr, 'F'},
      {"merge", required_argument, nullptr, 'M'},   {nullptr, 0, nullptr, 0}};
  CvOptions options;
  bool have_table = false;
  bool run_settings = false;  // an option that only a run (not a merge) takes
  optind = 0;
  opterr = 0;  // faults are reported as usage errors below, in one format
  for (;;) {
    const int option = getopt_long(argc, argv, ":f:t:k:s:j:o:n:", long_options, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'f':
        options.table = optarg;
        have_table = true;
        break;
      case 't':
        run_settings = true;
        options.threshold = threshold_value(optarg);
        break;
      case 'k':
        options.folds = whole_integer<int>("-k", optarg, 2);
        break;
      case 's':
        run_settings = true;
        options.seed = whole_integer<std::uint64_t>("-s", optarg, 0);
        break;
      case 'j':
        options.threads = whole_integer<int>("-j", optarg, 1);
        break;
      case 'o':
        options.output = optarg;
        if (options.output.empty()) usage_error("-o: the folder name is empty");
        break;
      case 'n':
        options.names = optarg;
        break;
      case 'F':
        options.fold = whole_integer<int>("--fold", optarg, 0);
        break;
      case 'M':
        options.merge = optarg;
        if (options.merge->empty()) usage_error("--merge: the folder name is empty");
        break;
      case 'H':
        options.help = true;
        return options;
      case 'V':
        options.version = true;
        return options;
      case ':':
        usage_error(std::string("option ") + argv[optind - 1] + " needs a value");
      default:
        usage_error(optopt != 0 ? std::string("unknown option -") + static_cast<char>(optopt)
                                : std::string("unknown option ") + argv[optind - 1]);
    }
  }
  if (optind < argc) usage_error(std::string("unexpected argument ") + argv[optind]);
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
