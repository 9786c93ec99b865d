/*
 * Scores the table named by the first argument and prints one accuracy line, unless that argument
 * asks for the help or the version. The steps feed one another: the table gives the class symbols,
 * its size gives the scheme, and the scheme gives the size of the thread pool that the scoring
 * runs on. All of it runs inside common::run_guarded, and a failed allocation is first turned into
 * a failure that names the step under way.
 */
#include "looeval/run.hpp"

#include <new>
#include <string>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/base/version.hpp"
#include "common/output/text_writer.hpp"
#include "common/run/class_warnings.hpp"
#include "common/run/run_guarded.hpp"
#include "common/table/row_matrix.hpp"
#include "common/table/sample_table.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/leave_one_out.hpp"

namespace looeval {
namespace {

constexpr const char* help_text =
    "Usage: looeval FILE\n"
    "Scores a sample table by leave-one-out K-nearest-neighbour classification and prints\n"
    "the accuracy in percent.\n"
    "\n"
    "  FILE         the sample table (\"-\": standard input; gzip-compressed input is read\n"
    "               too), taken as a path even when it begins with a dash; further\n"
    "               arguments are ignored\n"
    "  --help       print this help and exit (as the first argument)\n"
    "  --version    print the version and exit (as the first argument)\n"
    "\n"
    "Threads: OMP_NUM_THREADS, else every CPU the process may run on.\n"
    "Exit status: 0 when the accuracy was printed, 1 on every error.\n";

// Prints the help or the version when `first` asks for one. Only the first argument can: any
// other is ignored, and a table named so is reached as ./--help.
bool print_information(std::string_view first) {
  common::TextWriter& console = common::standard_output();
  if (first == "--help") {
    console.text(help_text);
    return true;
  }
  if (first == "--version") {
    console.text("looeval ");
    console.text(common::version);
    console.text("\n");
    return true;
  }
  return false;
}

}  // namespace

int run_looeval(int argc, char** argv) {
  return common::run_guarded({"looeval"}, [&] {
    if (argc >= 2 && argv[1] != nullptr && print_information(argv[1])) return;
    // Declared outside the try block so that the handler can still read it; set it anew before
    // each step that allocates for another purpose.
    const char* stage = "while reading the table";  // what memory was wanted for
    try {
      if (argc < 2 || argv[1] == nullptr)
        common::fail(common::Fault::input_file, "no input file given (usage: looeval FILE)");
      // An empty table is let through here and meets the shape check below, with -1 training rows.
      const auto table = common::read_sample_table<float>(argv[1], /*refuse_empty=*/false);
      // The training set has N - 1 samples, so a table without samples cannot be scored.
      common::require_row_matrix_shape(common::row_matrix_routine<float>(), table.samples - 1,
                                       table.genes, sizeof(float));
      stage = "for the class symbols";
      const ClassSymbols classes = findclasssymbol(table.labels, table.classes);
      // Only a warning: a table with a single class is still scored.
      if (common::is_single_class(table.labels, table.classes))
        common::warn_about_table("looeval", argv[1], common::single_class_note);

      stage = "for the nearest samples and the scratch of the distances";
      // The thread count is lowered twice, first for little work, then for too few tasks. Without
      // a matrix, 100 samples on 8 threads make blocks of 16, hence 7 bands and (7 + 1) / 2 = 4
      // threads.
      const DistanceScheme scheme = choose_scheme(
          table.samples, table.genes, leave_one_out_threads(table, common::default_thread_count()));
      common::ThreadPool pool(scheme.threads);
      const int correct = leave_one_out_correct(table, classes, scheme, pool);
      common::TextWriter& console = common::standard_output();
      console.text("\nAccuracy::\t");
      // The percentage is already rounded to float; widening it to double changes nothing.
      console.fixed_width(static_cast<double>(accuracy_percent(correct, table.samples)), 5, 2);
      console.text("\n");
    } catch (const std::bad_alloc&) {
      common::fail(common::Fault::allocation, std::string("out of memory ") + stage);
    }
  });
}

}  // namespace looeval
