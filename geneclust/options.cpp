#include "geneclust/options.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/base/version.hpp"
#include "common/run/option_values.hpp"

namespace geneclust {

void write_instruction(common::TextWriter& console) {
  // What is already printed must stand before whatever "clear" writes.
  console.flush();
  int ignored = std::system("clear");
  (void)ignored;
  console.text("f:\tInput File\nt:\tThreshold Value\nh:\tHelp\n");
  common::fail(common::Fault::usage_shown);
}

void write_help(common::TextWriter& console) {
  console.text(
      "Usage: geneclust -f FILE [-t THRESHOLD] [-o DIR] [-p VALUE]\n"
      "Ranks the genes of a labelled sample table by relevance and grows up to 50\n"
      "supervised gene clusters around the most relevant ones.\n"
      "\n"
      "  -f FILE       the sample table (\"-\": standard input; gzip-compressed input is\n"
      "                read too)\n"
      "  -t THRESHOLD  similarity a gene must exceed to join a cluster, a finite real\n"
      "                number (default 0.9)\n"
      "  -o DIR        write the result files into DIR (created when missing), with\n"
      "                clusters.tsv and run.json beside them (default: the fixed-name\n"
      "                files alone, in the working folder)\n"
      "  -p VALUE      accepted and ignored\n"
      "  -h            print the short usage and exit with status 1\n"
      "  --help        print this help and exit\n"
      "  --version     print the version and exit\n"
      "\n"
      "Threads: OMP_NUM_THREADS, else every CPU the process may run on.\n"
      "Exit status: 0 when the run completed, 1 on every error or usage.\n");
}

void write_version(common::TextWriter& console) {
  console.text("geneclust ");
  console.text(common::version);
  console.text("\n");
}

namespace {

constexpr const char* option_string = "f:t:p:ho:";

// Whether getopt takes a value for `option` (from the rest of its argument, or the next).
bool takes_value(char option) {
  const char* at = std::strchr(option_string, option);
  return option != ':' && at != nullptr && at[1] == ':';
}

// The threshold of "-t TEXT": the whole text must be one real number as the sample table
// writes them, and a finite one.
double parse_threshold(const char* text) {
  double value = 0;
  const std::string shown = std::string("-t '") + text + "'";
  switch (common::read_finite_real(text, value)) {
    case common::NumberProblem::none:
      return value;
    case common::NumberProblem::not_finite:
      // Similarities lie in (0, 1]: no similarity exceeds nan or +inf, and every one exceeds
      // -inf, so such a threshold would decide nothing.
      common::fail(common::Fault::usage_error,
                   shown +
                       ": the threshold must be a finite number; an infinite or not-a-number "
                       "threshold admits every gene to a cluster or none");
    default:
      common::fail(common::Fault::usage_error,
                   shown +
                       ": the threshold must be a number such as 0.9, with nothing before or "
                       "after it");
  }
}

// The echo of a path option: "\tFile stem <PATH>".
void echo_path(common::TextWriter& console, const char* lead, const char* path) {
  console.text(lead);
  console.text(path);
  console.text(">\n");
}

}  // namespace

Request requested_information(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;  // every later argument is an operand
    if (arg == "--help") return Request::help;
    if (arg == "--version") return Request::version;
    if (arg.size() < 2 || arg[0] != '-') continue;  // an operand
    // A group of options as getopt reads it: the first that takes a value ends the group,
    // and without text left in it, the next argument is its value.
    for (std::size_t k = 1; k < arg.size(); ++k)
      if (takes_value(arg[k])) {
        if (k + 1 == arg.size()) ++i;
        break;
      }
  }
  return Request::run;
}

Options parse_options(int argc, char** argv, common::TextWriter& console) {
  Options options;
  options.request = requested_information(argc, argv);
  if (options.request != Request::run) return options;
  // 0 rather than 1: glibc then also forgets a position inside a group of options such as
  // "-pt" left by an earlier parse, so every in-process run (tests, fuzzing) starts clean.
  optind = 0;
  for (;;) {
    // Flushed before each getopt call, so that its report on standard error follows the
    // echo lines of the options before it, as on a terminal.
    console.flush();
    const int option = getopt(argc, argv, option_string);
    if (option == -1) break;
    switch (option) {
      case 'f':
        options.input_path = optarg;
        echo_path(console, "\tFile stem <", optarg);
        break;
      case 't':
        options.threshold = parse_threshold(optarg);
        console.text("\tThreshold: ");
        console.fixed(options.threshold);
        console.text("\n");
        break;
      case 'p':
        break;
      case 'o':
        options.output_folder = optarg;
        echo_path(console, "\tOutput folder <", optarg);
        break;
      case 'h':
        write_instruction(console);
      default:
        common::fail(common::Fault::unrecognised_option);
    }
  }
  if (!options.input_path) write_instruction(console);
  return options;
}

}  // namespace geneclust
