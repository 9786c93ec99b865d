#include "looeval/run.hpp"

#include <new>
#include <string>

#include "common/failure.hpp"
#include "common/row_matrix.hpp"
#include "common/run_guarded.hpp"
#include "common/sample_table.hpp"
#include "common/text_writer.hpp"
#include "common/thread_pool.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/leave_one_out.hpp"

namespace looeval {

int run_looeval(int argc, char** argv) {
  return common::run_guarded({"looeval"}, [&] {
    const char* stage = "while reading the table";  // what memory was wanted for
    try {
      if (argc < 2 || argv[1] == nullptr)
        common::fail(common::Fault::input_file, "no input file given (usage: looeval FILE)");
      const auto table = common::read_sample_table<float>(argv[1], /*refuse_empty=*/false);
      // The training set has N - 1 samples, so a table without samples cannot be scored.
      common::require_row_matrix_shape(common::row_matrix_routine<float>(), table.samples - 1,
                                       table.genes, sizeof(float));
      stage = "for the class symbols";
      const ClassSymbols classes = findclasssymbol(table.labels, table.classes);

      stage = "for the nearest samples and the scratch of the distances";
      const DistanceScheme scheme =
          choose_scheme(table.samples, table.genes, common::default_thread_count());
      common::ThreadPool pool(scheme.threads);
      const int correct = leave_one_out_correct(table, classes, scheme, pool);
      common::TextWriter& console = common::standard_output();
      console.text("\nAccuracy::\t");
      console.fixed_width(static_cast<double>(accuracy_percent(correct, table.samples)), 5, 2);
      console.text("\n");
    } catch (const std::bad_alloc&) {
      common::fail(common::Fault::allocation, std::string("out of memory ") + stage);
    }
  });
}

}  // namespace looeval
