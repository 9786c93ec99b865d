// geneclust: supervised gene clustering of a labelled sample table.
#include <cstdio>

#include "clustering.hpp"
#include "failure.hpp"
#include "normalize.hpp"
#include "options.hpp"
#include "run_clock.hpp"
#include "sample_table.hpp"

int main(int argc, char** argv) {
  common::TextWriter& console = common::standard_output();
  try {
    const geneclust::Options options = geneclust::parse_options(argc, argv, console);
    auto table = common::read_sample_table<double>(*options.input_path, /*refuse_empty=*/true);

    const geneclust::Stamp start = geneclust::take_stamp();
    geneclust::make_normalize(table.by_gene, table.samples, table.genes);
    geneclust::supervised_gene_clustering(table.by_gene, table.labels, table.samples, table.genes,
                                          table.classes, options.threshold, console);
    const geneclust::Stamp stop = geneclust::take_stamp();

    console.text("\nTOTAL TIME REQUIRED=");
    console.integer(geneclust::elapsed_milliseconds(start, stop));
    console.text(" millisec\n");
    console.flush();
  } catch (const common::Failure& failure) {
    return common::report_failure(failure, "geneclust");
  }
  return 0;
}
