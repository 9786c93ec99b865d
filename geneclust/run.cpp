#include "geneclust/run.hpp"

#include <new>

#include "common/failure.hpp"
#include "common/sample_table.hpp"
#include "geneclust/clustering.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/options.hpp"
#include "geneclust/run_clock.hpp"

namespace geneclust {

int run_geneclust(int argc, char** argv) {
  common::TextWriter& console = common::standard_output();
  try {
    const Options options = parse_options(argc, argv, console);
    auto table = common::read_sample_table<double>(*options.input_path, /*refuse_empty=*/true);

    const Stamp start = take_stamp();
    make_normalize(table.by_gene, table.samples, table.genes);
    supervised_gene_clustering(table.by_gene, table.labels, table.samples, table.genes,
                               table.classes, options.threshold, console);
    const Stamp stop = take_stamp();

    console.text("\nTOTAL TIME REQUIRED=");
    console.integer(elapsed_milliseconds(start, stop));
    console.text(" millisec\n");
    console.flush();
  } catch (const common::Failure& failure) {
    return common::report_failure(failure, "geneclust");
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the row matrices: still flush what was printed and say so.
    return common::report_failure(common::Failure(common::Fault::allocation, "out of memory"),
                                  "geneclust");
  }
  return 0;
}

}  // namespace geneclust
