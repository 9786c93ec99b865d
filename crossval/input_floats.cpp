/*
 * Indexes by gene and sample the float readings kept for values on a float midpoint, and reads a
 * table while collecting those readings.
 */
#include "crossval/input_floats.hpp"

#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"

namespace crossval {

InputFloats::InputFloats(const common::SampleTable<double>& table,
                         const std::vector<common::MidpointFloats::Reading>& readings)
    : table_(&table) {
  const auto fields = static_cast<std::uint64_t>(table.genes) + 1;
  // Tokens are numbered along the rows, genes first and one further field last: with 3 genes,
  // token 6 is gene 2 of sample 1.
  for (const common::MidpointFloats::Reading& reading : readings)
    fixes_[key(static_cast<int>(reading.token % fields),
               static_cast<int>(reading.token / fields))] = reading.value;
}

common::SampleTable<double> read_table_keeping_midpoints(
    const std::string& path, int threads, std::vector<common::MidpointFloats::Reading>& readings) {
  common::ByteSource source(path);
  common::MidpointFloats midpoints;
  common::TableReading how;
  how.threads = threads;
  how.midpoint_floats = &midpoints;
  common::SampleTable<double> table =
      common::read_sample_table<double>(source, /*refuse_empty=*/true, how);
  readings = midpoints.take();
  return table;
}

}  // namespace crossval
