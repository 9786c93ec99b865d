#include "geneclust/run.hpp"

#include "common/failure.hpp"
#include "common/result_set.hpp"
#include "common/run_guarded.hpp"
#include "common/sample_table.hpp"
#include "common/thread_pool.hpp"
#include "geneclust/clustering.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/options.hpp"
#include "geneclust/result_files.hpp"
#include "geneclust/run_clock.hpp"

namespace geneclust {

int run_geneclust(int argc, char** argv) {
  return common::run_guarded({"geneclust"}, [&] {
    common::TextWriter& console = common::standard_output();
    const Options options = parse_options(argc, argv, console);
    if (options.output_folder.empty())
      common::fail(common::Fault::output_file, "the output folder (-o) is an empty name");
    // Taken before the table is read: a folder another run is writing, or a result name that is
    // a link or the input itself, stops the run before any work.
    const std::string input[] = {*options.input_path};
    common::ResultSet results(options.output_folder, result_file_names(), input);
    auto table = common::read_sample_table<double>(*options.input_path, /*refuse_empty=*/true);

    common::ThreadPool pool(common::default_thread_count());
    const Stamp start = take_stamp();
    make_normalize(table.by_gene, table.samples, table.genes, &pool);
    supervised_gene_clustering(table.by_gene, table.labels, table.samples, table.genes,
                               table.classes, options.threshold, results, console, &pool);
    const Stamp stop = take_stamp();

    console.text("\nTOTAL TIME REQUIRED=");
    console.integer(elapsed_milliseconds(start, stop));
    console.text(" millisec\n");
  });
}

}  // namespace geneclust
