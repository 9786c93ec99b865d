#include "sampletable/run.hpp"

#include <optional>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "common/run_guarded.hpp"
#include "common/text_writer.hpp"
#include "sampletable/cls_reader.hpp"
#include "sampletable/conversion_output.hpp"
#include "sampletable/delimited_reader.hpp"
#include "sampletable/gct_reader.hpp"
#include "sampletable/result_names.hpp"

namespace sampletable {
namespace {

constexpr const char* usage_text =
    "usage: sampletable from-gct EXPR.gct LABELS.cls -o TABLE [-n NAMES]\n"
    "       sampletable from-tsv MATRIX.tsv --labels LABELS.txt -o TABLE [-n NAMES]\n"
    "                   [--genes-in-rows | --genes-in-columns]\n"
    "       sampletable names NAMES RESULT\n"
    "\n"
    "from-gct   convert a GCT 1.2 expression file and its CLS class file\n"
    "from-tsv   convert a tab- or comma-separated matrix with a header row of names and a\n"
    "           file of one label per sample (genes in rows unless --genes-in-columns)\n"
    "names      print a geneclust result (RelevanceValues_1.txt, a Cluster-<n> file or\n"
    "           geneclust's standard output; - for standard input) with gene names\n"
    "\n"
    "-o, --output TABLE   the sample table to write\n"
    "-n, --names NAMES    also write the names file: class and gene numbers with names\n"
    "-l, --labels FILE    the labels of from-tsv\n";

[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::usage_error, what);
}

struct Arguments {
  std::vector<std::string> operands;
  std::optional<std::string> output;
  std::optional<std::string> names;
  std::optional<std::string> labels;
  std::optional<Orientation> orientation;
};

// Reads the operands and options after the subcommand; `allowed` lists the options it takes.
Arguments parse_arguments(const std::string& command, int argc, char** argv,
                          const std::vector<std::string>& allowed) {
  Arguments args;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') {
      args.operands.push_back(arg);
      continue;
    }
    bool known = false;
    for (const std::string& name : allowed) known = known || name == arg;
    if (!known) usage_error(command + ": unknown option " + arg);
    if (arg == "--genes-in-rows" || arg == "--genes-in-columns") {
      Orientation chosen =
          arg == "--genes-in-rows" ? Orientation::genes_in_rows : Orientation::genes_in_columns;
      if (args.orientation && *args.orientation != chosen)
        usage_error(command + ": --genes-in-rows and --genes-in-columns exclude each other");
      args.orientation = chosen;
      continue;
    }
    if (i + 1 >= argc) usage_error(command + ": option " + arg + " needs a file name");
    std::string value = argv[++i];
    if (arg == "-o" || arg == "--output") args.output = value;
    if (arg == "-n" || arg == "--names") args.names = value;
    if (arg == "-l" || arg == "--labels") args.labels = value;
  }
  return args;
}

void expect_operands(const std::string& command, const Arguments& args, std::size_t count,
                     const char* what) {
  if (args.operands.size() != count)
    usage_error(command + ": expected " + what + ", found " + std::to_string(args.operands.size()) +
                " file names");
}

void check_outputs(const std::string& command, const Arguments& args) {
  if (!args.output) usage_error(command + ": the option -o TABLE is missing");
  if (args.names && *args.names == *args.output)
    usage_error(command + ": the table and the names file must be different files");
}

void report_conversion(const ExpressionMatrix& matrix, const NumberedLabels& labels,
                       const Arguments& args) {
  common::TextWriter& out = common::standard_output();
  out.text(*args.output);
  out.text(": ");
  out.integer(matrix.samples());
  out.text(" samples, ");
  out.integer(matrix.genes());
  out.text(" genes, ");
  out.integer(labels.classes());
  out.text(" classes\n");
  if (args.names) {
    out.text(*args.names);
    out.text(": names of the genes and classes\n");
  }
  out.flush();
}

void from_gct(int argc, char** argv) {
  const std::string command = "from-gct";
  Arguments args = parse_arguments(command, argc, argv, {"-o", "--output", "-n", "--names"});
  expect_operands(command, args, 2, "EXPR.gct LABELS.cls");
  check_outputs(command, args);
  ExpressionMatrix matrix = read_gct(args.operands[0]);
  NumberedLabels labels =
      number_by_first_appearance(read_cls(args.operands[1], matrix.sample_names));
  write_conversion(matrix, labels, *args.output, args.names);
  report_conversion(matrix, labels, args);
}

void from_tsv(int argc, char** argv) {
  const std::string command = "from-tsv";
  Arguments args = parse_arguments(command, argc, argv,
                                   {"-o", "--output", "-n", "--names", "-l", "--labels",
                                    "--genes-in-rows", "--genes-in-columns"});
  expect_operands(command, args, 1, "MATRIX");
  if (!args.labels) usage_error(command + ": the option --labels LABELS is missing");
  check_outputs(command, args);
  const Orientation orientation = args.orientation.value_or(Orientation::genes_in_rows);
  ExpressionMatrix matrix = read_delimited(args.operands[0], orientation);
  const LabelCountHint hint = orientation == Orientation::genes_in_rows
                                  ? LabelCountHint{matrix.genes(), "rows", "--genes-in-columns"}
                                  : LabelCountHint{matrix.genes(), "columns", "--genes-in-rows"};
  NumberedLabels labels =
      number_by_first_appearance(read_label_list(*args.labels, matrix.sample_names, hint));
  write_conversion(matrix, labels, *args.output, args.names);
  report_conversion(matrix, labels, args);
}

void names(int argc, char** argv) {
  const std::string command = "names";
  Arguments args = parse_arguments(command, argc, argv, {});
  expect_operands(command, args, 2, "NAMES RESULT");
  std::vector<std::string> gene_names = read_gene_names(args.operands[0]);
  AnnotatedResult annotated = annotate_result(gene_names, args.operands[0], args.operands[1]);
  common::TextWriter& out = common::standard_output();
  out.text(annotated.text);
  out.flush();
}

}  // namespace

int run_sampletable(int argc, char** argv) {
  const common::Reporting reporting{"sampletable", /*fault_messages=*/false,
                                    /*usage_error_status=*/2,
                                    "Try 'sampletable --help' for the usage."};
  return common::run_guarded(reporting, [&] {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "-h" || command == "--help") {
      common::standard_output().text(usage_text);
    } else if (command == "from-gct") {
      from_gct(argc, argv);
    } else if (command == "from-tsv") {
      from_tsv(argc, argv);
    } else if (command == "names") {
      names(argc, argv);
    } else if (command.empty()) {
      usage_error("a subcommand is missing (from-gct, from-tsv or names)");
    } else {
      usage_error("unknown subcommand " + command + " (from-gct, from-tsv or names)");
    }
  });
}

}  // namespace sampletable
