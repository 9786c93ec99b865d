/*
 * Runs the sampletable command line: the first argument picks a subcommand, which parses its own
 * options, checks them and does the work. The two conversions follow one path: output paths are
 * checked, the matrix is read, labels are matched to its samples and checked, and only then is the
 * table written and a report given. The names subcommand instead looks at the result it is given
 * and either fills in a folder or prints the result with names. A subcommand returns false when
 * help was asked for, and run_sampletable then prints the usage text.
 */
#include "sampletable/run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/version.hpp"
#include "common/output/text_writer.hpp"
#include "common/run/command_line.hpp"
#include "common/run/run_guarded.hpp"
#include "common/table/number_parse.hpp"
#include "results/clusters_table.hpp"
#include "results/file_names.hpp"
#include "results/names_file.hpp"
#include "results/text_input.hpp"
#include "sampletable/cls_reader.hpp"
#include "sampletable/cluster_names.hpp"
#include "sampletable/conversion_output.hpp"
#include "sampletable/delimited_reader.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/gct_reader.hpp"
#include "sampletable/label_list.hpp"
#include "sampletable/labels.hpp"
#include "sampletable/line_reader.hpp"
#include "sampletable/output_targets.hpp"
#include "sampletable/result_names.hpp"

namespace sampletable {
namespace {

constexpr const char* usage_text =
    "usage: sampletable from-gct EXPR.gct LABELS.cls -o TABLE [-n NAMES]\n"
    "                   [--sample-column NAME|N] [--label-column NAME|N] [--drop-unlabelled]\n"
    "       sampletable from-tsv MATRIX --labels LABELS -o TABLE [-n NAMES] [SHEET OPTIONS]\n"
    "                   [--genes-in-rows | --genes-in-columns] [--row-names | --no-row-names]\n"
    "                   [--sep tab|,|;] [--description-column NAME]\n"
    "       sampletable from-tsv MATRIX --label-column NAME -o TABLE [-n NAMES] ...\n"
    "       sampletable names NAMES RESULT | DIR\n"
    "       sampletable --help | --version\n"
    "\n"
    "from-gct   convert a GCT 1.2 expression file and its CLS class file (or a label file)\n"
    "from-tsv   convert a tab-, comma- or semicolon-separated matrix with a header row of\n"
    "           names and a file of one label per line or a sample sheet (genes in rows\n"
    "           unless --genes-in-columns)\n"
    "names      print a geneclust result (RelevanceValues_1.txt, a Cluster-<n> file,\n"
    "           clusters.tsv or geneclust's standard output; - for standard input) with\n"
    "           gene names, or fill in the names of a result folder's clusters.tsv\n"
    "\n"
    "-o, --output TABLE   the sample table to write; - for standard output\n"
    "-n, --names NAMES    also write the names file: class and gene numbers with names\n"
    "-l, --labels FILE    the labels of from-tsv: one per line, or a sample sheet\n"
    "--row-names          the first column of the matrix names its lines\n"
    "--no-row-names       the first column holds values (the lines are numbered)\n"
    "                     (without either, the header and the data decide)\n"
    "--sep SEP            the matrix's separator: tab, ',' or ';' (default: from the header)\n"
    "--description-column NAME  the matrix's column (or row) of a second gene name, such\n"
    "                     as the symbol, for the names file\n"
    "\n"
    "Sheet options (a label file of several columns is a sample sheet, matched by name):\n"
    "--sample-column NAME|N   the sheet's column of sample names (default: found)\n"
    "--label-column NAME|N    the sheet's column of classes (default: the other of two);\n"
    "                     without --labels, the matrix's column (or row) of classes\n"
    "--drop-unlabelled    leave out the table's samples that the sheet has no row for\n"
    "--labels-header      the first line of the label file is a header (from-tsv)\n"
    "--no-labels-header   the first line of the label file is a label (from-tsv)\n"
    "\n"
    "Inputs may be gzip-compressed; - reads standard input.\n"
    "Exit status: 0 done, 1 error, 2 usage error.\n";

// Being [[noreturn]], it can end a function such as separator_of without a return value after it.
[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::usage_error, what);
}

// The optional members keep "not given" apart from a given value, so that conflicts can be
// detected and defaults applied later, in the subcommand.
struct Arguments {
  std::vector<std::string> operands;
  std::optional<std::string> output;
  std::optional<std::string> names;
  std::optional<std::string> labels;
  std::optional<Orientation> orientation;
  std::optional<RowNames> row_names;
  std::optional<char> separator;
  std::optional<std::string> description_column;
  LabelFileOptions sheet;
  bool help = false;
};

char separator_of(const std::string& command, const std::string& value) {
  // The value "\\t" is a backslash and the letter t, which is what arrives when the shell does not
  // interpret the escape.
  if (value == "tab" || value == "\t" || value == "\\t") return '\t';
  if (value == "," || value == "comma") return ',';
  if (value == ";" || value == "semicolon") return ';';
  usage_error(command + ": --sep takes tab, ',' or ';', not '" + value + "'");
}

// Sets `slot` to `value`, refusing a second, different choice of the same setting.
template <class T>
void choose(const std::string& command, std::optional<T>& slot, T value, const char* options) {
  // Giving the same option twice is accepted; --row-names followed by --no-row-names is refused.
  if (slot && *slot != value) usage_error(command + ": " + options + " exclude each other");
  slot = value;
}

// Keys of the options without a short letter. They start at 256, above the character codes that
// serve as keys for the short ones, so one switch can handle both. A new long option needs a key
// here, an entry in a table below and a case in parse_arguments.
enum LongOnly {
  genes_in_rows = 256,
  genes_in_columns,
  row_names,
  no_row_names,
  sep,
  labels_header,
  no_labels_header,
  sample_column,
  label_column,
  drop_unlabelled,
  description_column,
};

constexpr common::NamedOption help_option = {'h', "help"};
// The table decides what a subcommand accepts: -l is absent here, so args.labels stays empty for
// from-gct, which takes its labels as an operand.
constexpr common::NamedOption gct_options[] = {
    help_option,
    {'o', "output", "a file name"},
    {'n', "names", "a file name"},
    {sample_column, "sample-column", "a column's name or number"},
    {label_column, "label-column", "a column's name or number"},
    {drop_unlabelled, "drop-unlabelled"}};
// The entries with a third text take a value; the others are plain switches.
constexpr common::NamedOption tsv_options[] = {
    help_option,
    {'o', "output", "a file name"},
    {'n', "names", "a file name"},
    {'l', "labels", "a file name"},
    {genes_in_rows, "genes-in-rows"},
    {genes_in_columns, "genes-in-columns"},
    {row_names, "row-names"},
    {no_row_names, "no-row-names"},
    {sep, "sep", "a separator"},
    {labels_header, "labels-header"},
    {no_labels_header, "no-labels-header"},
    {sample_column, "sample-column", "a column's name or number"},
    {label_column, "label-column", "a column's name or number"},
    {drop_unlabelled, "drop-unlabelled"},
    {description_column, "description-column", "a column's name"}};

// Reads the operands and options after the subcommand, which takes `options`.
Arguments parse_arguments(const std::string& command, int argc, char** argv,
                          std::span<const common::NamedOption> options) {
  // For "sampletable from-gct A B", argc is 4; the parser gets 3 and an argv that begins at
  // "from-gct".
  Arguments args;
  // The subcommand stands where the program's name would.
  args.operands = common::read_command_line(
      argc - 1, argv + 1, options, command + ": ", [&](const common::OptionUse& use) {
        // One switch serves all subcommands, as each is held to its own options by the table
        // passed in.
        switch (use.key) {
          case 'h':
            // The callers test this flag before they check operands, so --help works without any
            // file names.
            args.help = true;
            return false;
          case 'o':
            // A plain assignment, so a repeated -o replaces the earlier value, unlike the paired
            // options that go through choose.
            args.output = use.value;
            break;
          case 'n':
            args.names = use.value;
            break;
          case 'l':
            args.labels = use.value;
            break;
          case genes_in_rows:
          case genes_in_columns:
            // Both keys write to one slot, which is how choose notices that the two options
            // contradict each other.
            choose(command, args.orientation,
                   use.key == genes_in_rows ? Orientation::genes_in_rows
                                            : Orientation::genes_in_columns,
                   "--genes-in-rows and --genes-in-columns");
            break;
          case row_names:
          case no_row_names:
            choose(command, args.row_names,
                   use.key == row_names ? RowNames::present : RowNames::absent,
                   "--row-names and --no-row-names");
            break;
          case sep:
            args.separator = separator_of(command, use.value);
            break;
          case labels_header:
          case no_labels_header:
            // The slot holds a bool: true for a header, false for none, and empty when neither
            // option was given.
            choose(command, args.sheet.header, use.key == labels_header,
                   "--labels-header and --no-labels-header");
            break;
          case sample_column:
            args.sheet.sample_column = use.value;
            break;
          case label_column:
            // from_tsv reads this as a column of the matrix when there is no --labels, and as a
            // column of the sheet otherwise.
            args.sheet.label_column = use.value;
            break;
          case drop_unlabelled:
            args.sheet.drop_unlabelled = true;
            break;
          case description_column:
            args.description_column = use.value;
            break;
        }
        return true;
      });
  return args;
}

// The count is exact, so a surplus file name is refused as well as a missing one.
void expect_operands(const std::string& command, const Arguments& args, std::size_t count,
                     const char* what) {
  if (args.operands.size() != count)
    usage_error(command + ": expected " + what + ", found " + std::to_string(args.operands.size()) +
                " file names");
}

// Standard input can be read once.
void one_from_standard_input(const std::string& command, const std::string& a, const std::string& b,
                             const char* what) {
  // A second reader would find the stream already used up by the first.
  if (a == "-" && b == "-")
    usage_error(command + ": " + what + " cannot both come from standard input");
}

// The output paths, checked before any input is read.
OutputTargets output_targets(const std::string& command, const Arguments& args,
                             const std::vector<NamedInput>& inputs) {
  // There is no default output: even standard output has to be asked for with -o -.
  if (!args.output) usage_error(command + ": the option -o TABLE is missing");
  // The names file has no such form, because OutputTargets uses an empty `names` to mean that none
  // is written.
  if (args.names && *args.names == "-")
    usage_error(command +
                ": the names file cannot go to standard output (-o - sends the table "
                "there); give it a file name");
  OutputTargets targets;
  // "-" leaves `table` empty, which stands for standard output from here on; a path check on "-"
  // would treat it as a file name.
  if (*args.output != "-") targets.table = *args.output;
  targets.names = args.names;
  check_output_targets(targets, inputs);
  return targets;
}

// Called after each step rather than once at the end, so notices already gathered are shown even
// if a later step fails.
void tell(const std::vector<std::string>& notices) {
  for (const std::string& notice : notices) common::warn("sampletable", notice);
}

// The whole of the input `path`, decompressed, with a line end after every line.
std::string whole_text(const std::string& path) {
  // Going through LineReader gives the later readers one form of line end, and a last line without
  // one gains it.
  LineReader in(path);
  std::string text, line;
  while (in.next(line)) text.append(line).append("\n");
  return text;
}

// Whether `text` begins as a CLS file does: "samples classes 1", or "#numeric".
bool is_class_file(const std::string& text) {
  // Text without a line end is taken whole: find returns npos, and substr then runs to the end.
  const std::vector<std::string> first = split_words(text.substr(0, text.find('\n')));
  int number = 0;
  if (!first.empty() && first[0] == "#numeric") return true;
  // "38 2 1" passes, while "sample class" has two words and is left to the label reader. The
  // numbers themselves are not kept; only whether they parse matters.
  return first.size() == 3 && common::parse_int32(first[0], number) &&
         common::parse_int32(first[1], number) && common::parse_int32(first[2], number);
}

// The labels numbered and checked, the samples without one left out of `matrix`.
NumberedLabels checked_labels(ExpressionMatrix& matrix, LabelList list, const std::string& path) {
  tell(list.notices);
  // The matrix is cut down before the class sizes are checked, because that check takes its sample
  // names alongside the labels. Equal counts mean that no sample was left out, and the matrix
  // stays as it is.
  if (list.kept.size() != matrix.sample_names.size()) keep_samples(matrix, list.kept);
  NumberedLabels labels = number_by_first_appearance(list.labels);
  // Comes before the check of class sizes, which yields a warning rather than a failure here.
  require_two_classes(labels, path);
  if (auto warning = check_class_sizes(labels, path, matrix.sample_names, list.class_hint))
    tell({*warning});
  return labels;
}

// What was written; on standard error when the table itself went to standard output.
void report_conversion(const ExpressionMatrix& matrix, const NumberedLabels& labels,
                       const OutputTargets& targets) {
  common::TextWriter error_stream(STDERR_FILENO, "standard error");
  // Text mixed into a table on standard output would spoil it for whatever reads it.
  common::TextWriter& out = targets.table ? common::standard_output() : error_stream;
  out.text(targets.table ? *targets.table : "standard output");
  out.text(": ");
  out.integer(matrix.samples());
  out.text(" samples, ");
  out.integer(matrix.genes());
  out.text(" genes, ");
  out.integer(labels.classes());
  out.text(" classes\n");
  if (targets.names) {
    out.text(*targets.names);
    out.text(": names of the genes and classes\n");
  }
  // Sends out the buffered text before the local error stream goes out of scope.
  out.flush();
}

// Returns false when help was asked for and true after a conversion; errors leave through
// common::fail.
bool from_gct(int argc, char** argv) {
  const std::string command = "from-gct";
  Arguments args = parse_arguments(command, argc, argv, gct_options);
  if (args.help) return false;
  expect_operands(command, args, 2, "EXPR.gct LABELS.cls");
  one_from_standard_input(command, args.operands[0], args.operands[1],
                          "the expression file and the class file");
  // Done before the matrix is read, so that a bad output path is reported without waiting for a
  // long read.
  const OutputTargets targets = output_targets(
      command, args,
      {{"the expression file", args.operands[0]}, {"the class file", args.operands[1]}});
  // One pool serves both the reading and the writing, so it is made before the matrix is read.
  common::ThreadPool pool(common::default_thread_count());
  LineReader expression(args.operands[0]);
  ExpressionMatrix matrix = read_gct(expression, &pool);
  tell(matrix.notices);
  // A CLS file, unless the file or the options say it is a label file or a sample sheet.
  const std::string class_text = whole_text(args.operands[1]);
  // The conditional makes a temporary string in either case, and binding it to a const reference
  // keeps it alive until the function ends.
  const std::string& class_path = args.operands[1] == "-" ? "standard input" : args.operands[1];
  LineReader classes(class_path, class_text);
  NumberedLabels labels;
  // An option about the sheet outweighs the look of the text: a file starting "38 2 1" is still
  // read as a label file when --label-column is given.
  if (is_class_file(class_text) && !args.sheet.sample_column && !args.sheet.label_column &&
      !args.sheet.drop_unlabelled) {
    // The classes are numbered in the order in which they first appear, as in checked_labels. This
    // path has no samples to drop and no class hint, so it makes the remaining checks itself.
    labels = number_by_first_appearance(read_cls(classes, matrix.sample_names));
    require_two_classes(labels, class_path);
    if (auto warning = check_class_sizes(labels, class_path, matrix.sample_names, ""))
      tell({*warning});
  } else {
    // The count hint has empty texts because a GCT file's orientation is fixed, so there is no
    // option to suggest.
    const LabelList list = read_label_file(
        classes, {matrix.sample_names, false, {matrix.genes(), "", ""}}, args.sheet);
    labels = checked_labels(matrix, list, class_path);
  }
  // The labels have passed their checks by now, so a refused label file stops the run before any
  // table is written.
  tell(write_conversion(matrix, labels, targets.table, targets.names, &pool));
  report_conversion(matrix, labels, targets);
  return true;
}

// The labels come either from a file of their own or from a field of the matrix, and the two ways
// meet again in checked_labels.
bool from_tsv(int argc, char** argv) {
  const std::string command = "from-tsv";
  Arguments args = parse_arguments(command, argc, argv, tsv_options);
  if (args.help) return false;
  expect_operands(command, args, 1, "MATRIX");
  // Without a label file the classes are a column of the matrix itself.
  const bool classes_in_matrix = !args.labels && args.sheet.label_column;
  if (!args.labels && !classes_in_matrix)
    usage_error(command + ": the option --labels LABELS is missing");
  // sheet.header is tested for being set, not for its value, so --no-labels-header is refused here
  // as well.
  if (classes_in_matrix &&
      (args.sheet.sample_column || args.sheet.header || args.sheet.drop_unlabelled))
    usage_error(command +
                ": --sample-column, --labels-header, --no-labels-header and --drop-unlabelled "
                "read a label file, and --labels gives none");
  // Skipped for classes in the matrix, where one input is read just once.
  if (args.labels)
    one_from_standard_input(command, args.operands[0], *args.labels, "the matrix and the labels");
  std::vector<NamedInput> inputs = {{"the matrix", args.operands[0]}};
  // The label file joins the inputs so that an output cannot replace it.
  if (args.labels) inputs.push_back({"the label file", *args.labels});
  const OutputTargets targets = output_targets(command, args, inputs);
  DelimitedOptions options;
  options.orientation = args.orientation.value_or(Orientation::genes_in_rows);
  options.row_names = args.row_names.value_or(RowNames::detect);
  // 0 means that no separator was chosen, which leaves it to be found from the header.
  options.separator = args.separator.value_or(0);
  options.description_field = args.description_column;
  // Set only in this case; otherwise the same option names a column of the sheet, and the matrix
  // reader must not look for it.
  if (classes_in_matrix) options.class_field = args.sheet.label_column;
  LineReader matrix_input(args.operands[0]);
  ExpressionMatrix matrix = read_delimited(matrix_input, options);
  tell(matrix.notices);
  NumberedLabels labels;
  if (classes_in_matrix) {
    // The matrix reader has already collected the class cells and their lines, so no second pass
    // over the input is needed.
    LabelList list = labels_from_table(matrix_input.path(), *args.sheet.label_column,
                                       matrix.class_cells, matrix.class_lines, matrix.sample_names);
    labels = checked_labels(matrix, std::move(list), matrix_input.path());
  } else {
    // Pairs the gene count with the option for the other orientation: 500 genes in rows give {500,
    // "rows", "--genes-in-columns"}. A message about labels can then point to a matrix read the
    // wrong way round.
    const LabelCountHint hint = options.orientation == Orientation::genes_in_rows
                                    ? LabelCountHint{matrix.genes(), "rows", "--genes-in-columns"}
                                    : LabelCountHint{matrix.genes(), "columns", "--genes-in-rows"};
    LineReader label_input(*args.labels);
    LabelList list = read_label_file(
        label_input, {matrix.sample_names, matrix.samples_numbered, hint}, args.sheet);
    // The reader's own path goes into the messages, as it does for the matrix above.
    labels = checked_labels(matrix, std::move(list), label_input.path());
  }
  // read_delimited is given no pool, so the threads are started only once there is something to
  // write.
  common::ThreadPool pool(common::default_thread_count());
  tell(write_conversion(matrix, labels, targets.table, targets.names, &pool));
  report_conversion(matrix, labels, targets);
  return true;
}

// Handles three shapes of result in turn: a folder, a clusters table and a file that
// annotate_result can recognise.
bool names(int argc, char** argv) {
  const std::string command = "names";
  // help_option is a single object, so it is passed as a span of length one.
  Arguments args = parse_arguments(command, argc, argv, {&help_option, 1});
  if (args.help) return false;
  expect_operands(command, args, 2, "NAMES RESULT");
  one_from_standard_input(command, args.operands[0], args.operands[1],
                          "the names file and the result");
  const results::NamesFile gene_names = results::read_names_file(args.operands[0]);
  const std::string& result_path = args.operands[1];
  common::TextWriter& out = common::standard_output();
  // A result folder: its clusters.tsv is filled in place.
  struct stat info;
  // stat follows symbolic links, so a link to a folder is treated as the folder. A path that stat
  // cannot find falls through to the reader below, which then deals with it.
  if (result_path != "-" && ::stat(result_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    // The names go into the folder's own file, and standard output gets just a line saying how
    // many genes were named.
    const std::size_t genes = name_result_folder(gene_names, result_path);
    out.text(results::folder_file(result_path, results::clusters_table_file_name));
    out.text(": the names of its ");
    out.integer(static_cast<int>(genes));
    out.text(genes == 1 ? " gene\n" : " genes\n");
    out.flush();
    return true;
  }
  const results::TextInput text = results::TextInput::any_input(result_path);
  // This table is recognised by the start of its header and must be caught before annotate_result,
  // whose kinds do not include it.
  if (text.contents().rfind("cluster\trole\t", 0) == 0) {
    results::write_clusters_table(
        out, named_rows(results::read_clusters_table(text), gene_names, text.path()));
    out.flush();
    return true;
  }
  // Reads from the text already in memory, because standard input would be empty by now.
  LineReader result(text.path(), text.contents());
  // The whole annotated text is built first, so a bad line stops the run before any of the result
  // is printed.
  AnnotatedResult annotated = annotate_result(gene_names.genes, args.operands[0], result);
  // A ranking lists every gene of its table, so it tells whether the names are of that table.
  if (annotated.kind == ResultKind::relevance)
    results::require_gene_count(gene_names, annotated.genes, "the ranking " + text.path());
  // Printed after the gene count check, so a ranking that does not match the names leaves standard
  // output empty.
  out.text(annotated.text);
  out.flush();
  return true;
}

}  // namespace

int run_sampletable(int argc, char** argv) {
  // The work runs inside the guard, so that a failure raised anywhere below, by usage_error or a
  // reader, passes through one place that sets the exit status.
  return common::run_guarded(common::named_options_reporting("sampletable"), [&] {
    // An empty first argument gives the same empty command as no argument, and both are reported
    // as a missing subcommand.
    const std::string command = argc > 1 ? argv[1] : "";
    bool done = true;
    if (command == "-h" || command == "--help") {
      // False means that help is wanted, the same signal that the subcommands return.
      done = false;
    } else if (command == "--version") {
      common::standard_output().text(std::string("sampletable ") + common::version + "\n");
    } else if (command == "from-gct") {
      done = from_gct(argc, argv);
    } else if (command == "from-tsv") {
      done = from_tsv(argc, argv);
    } else if (command == "names") {
      done = names(argc, argv);
    } else if (command.empty()) {
      usage_error("a subcommand is missing (from-gct, from-tsv or names)");
    } else {
      usage_error("unknown subcommand " + command + " (from-gct, from-tsv or names)");
    }
    // Help asked for at the top level and after a subcommand ends here alike, and goes to standard
    // output because it was requested.
    if (!done) common::standard_output().text(usage_text);
  });
}

}  // namespace sampletable
