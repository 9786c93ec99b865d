/*
 * Turns the argument list into an Options value and holds the help text. The shared reader walks
 * the arguments and calls a lambda for the options, which fills the flags and file names; the
 * operands come back as a list. They are judged only afterwards, because help and version make the
 * folder unnecessary.
 */
#include "report/options.hpp"

#include "common/base/failure.hpp"
#include "common/run/command_line.hpp"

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
  common::fail(common::Fault::usage_error, what);
}

// Lies above the 8-bit character codes, so it cannot clash with a letter key; --version has no
// short form.
constexpr int version_key = 256;

constexpr common::NamedOption named_options[] = {{'o', "output", "a file name"},
                                                 {'n', "names", "a file name"},
                                                 {'h', "help"},
                                                 {version_key, "version"}};

}  // namespace

Options parse_options(int argc, char** argv) {
  Options options;
  const std::vector<std::string> operands =
      common::read_command_line(argc, argv, named_options, "", [&](const common::OptionUse& use) {
        if (use.key == 'h') options.help = true;
        if (use.key == version_key) options.version = true;
        if (use.key == 'o' || use.key == 'n') {
          std::optional<std::string>& target = use.key == 'o' ? options.output : options.names;
          // Both spellings share one key, so "-o a --output b" is caught as a repeat too.
          if (target) usage_error("option " + use.spelled + " is given twice");
          target = use.value;
          if (target->empty())
            usage_error("option " + use.spelled + " needs a file name, not an empty one");
        }
        return true;
      });
  // Returns before the operand checks, so -h works without DIR; dir then stays empty.
  if (options.help || options.version) return options;
  if (operands.empty()) usage_error("the result folder DIR is missing");
  // Three operands a, b and c are reported as "found 3 (a, b, ...)".
  if (operands.size() > 1)
    usage_error("one result folder expected, found " + std::to_string(operands.size()) + " (" +
                operands[0] + ", " + operands[1] + (operands.size() > 2 ? ", ..." : "") + ")");
  options.dir = operands[0];
  if (options.dir.empty()) usage_error("the result folder DIR is empty");
  return options;
}

}  // namespace report
