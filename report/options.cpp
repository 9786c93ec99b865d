#include "report/options.hpp"

#include "common/base/failure.hpp"

namespace report {

const char* const usage_text =
    "usage: geneclust-report DIR [-o FILE] [-n NAMES]\n"
    "\n"
    "Writes one self-contained HTML page of the results geneclust (and geneclust-cv) wrote\n"
    "into the folder DIR: the run, the relevance of every gene, heatmaps of the selected\n"
    "genes, the clusters and, when present, the cross-validated accuracies and the\n"
    "selection stability.\n"
    "\n"
    "-o, --output FILE   the page to write (default DIR/report.html)\n"
    "-n, --names NAMES   the names file of sampletable, to show genes and classes by name\n"
    "-h, --help          print this help and exit\n"
    "    --version       print the version and exit\n";

namespace {

[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::unrecognised_option, what);
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-o" || arg == "--output" || arg == "-n" || arg == "--names") {
      if (i + 1 >= args.size()) usage_error("option " + arg + " needs a file name");
      std::optional<std::string>& target =
          arg == "-o" || arg == "--output" ? options.output : options.names;
      if (target) usage_error("option " + arg + " is given twice");
      target = args[++i];
      if (target->empty()) usage_error("option " + arg + " needs a file name, not an empty one");
    } else {
      usage_error("unknown option " + arg);
    }
  }
  if (options.help || options.version) return options;
  if (operands.empty()) usage_error("the result folder DIR is missing");
  if (operands.size() > 1)
    usage_error("one result folder expected, found " + std::to_string(operands.size()) + " (" +
                operands[0] + ", " + operands[1] + (operands.size() > 2 ? ", ..." : "") + ")");
  options.dir = operands[0];
  if (options.dir.empty()) usage_error("the result folder DIR is empty");
  return options;
}

}  // namespace report
