// Moving a block of parsed values from token order (sample by sample, as the text holds them)
// into the table's gene-major matrix, in tiles small enough for the cache: storing each value
// straight into gene order as it is parsed would touch a cache line and a page per gene of
// every sample.
#pragma once

#include <cstdint>

#include "common/table/table_shape.hpp"

namespace common {

// For body tokens [first, first + count), held in `values` in token order (values[t - first]
// for token t, label positions unused), stores value j of sample i at
// matrix[j * shape.samples + i]; only genes [gene_begin, gene_end), so that threads can share
// the work by genes.
template <class T>
void copy_to_gene_major(const T* values, std::uint64_t first, std::uint64_t count,
                        const TableShape& shape, std::uint64_t gene_begin, std::uint64_t gene_end,
                        T* matrix);

}  // namespace common
