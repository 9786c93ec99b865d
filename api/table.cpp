// Reading a sample table with the programs' own reader.
#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "common/table/sample_table.hpp"

namespace api {

Table read_table(const std::string& path, int threads) {
  auto read =
      common::read_sample_table<double>(path, /*refuse_empty=*/false, thread_count(threads));
  Table table;
  table.samples = read.samples;
  table.genes = read.genes;
  table.classes = read.classes;
  // Widened before multiplying, as the product can exceed int: 50,000 x 50,000 is 2.5 billion. The
  // values are copied as one run, so gene g of sample s lands at g * samples + s.
  const std::size_t count =
      static_cast<std::size_t>(read.samples) * static_cast<std::size_t>(read.genes);
  table.values.assign(read.by_gene.data(), read.by_gene.data() + count);
  table.labels = std::move(read.labels);
  return table;
}

}  // namespace api
