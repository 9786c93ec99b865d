#include "common/table/gene_major_copy.hpp"

#include <algorithm>

namespace common {

template <class T>
void copy_to_gene_major(const T* values, std::uint64_t first, std::uint64_t count,
                        const TableShape& shape, std::uint64_t gene_begin, std::uint64_t gene_end,
                        T* matrix) {
  if (count == 0) return;
  // A tile reads 16 cache lines of each of its samples' rows, in turn, and writes two of each of
  // its genes' rows, which stay in the first-level cache while the tile fills them.
  constexpr std::uint64_t tile_genes = 128, tile_samples = 16;
  const std::uint64_t fields = shape.fields();
  const std::uint64_t last = first + count - 1;
  const std::uint64_t first_sample = first / fields, first_field = first % fields;
  const std::uint64_t last_sample = last / fields, last_field = last % fields;
  gene_end = std::min(gene_end, shape.genes);
  auto copy_genes = [&](std::uint64_t from, std::uint64_t to) {
    from = std::max(from, gene_begin);
    to = std::min(to, gene_end);
    for (std::uint64_t jb = from; jb < to; jb += tile_genes) {
      const std::uint64_t je = std::min(jb + tile_genes, to);
      for (std::uint64_t ib = first_sample; ib <= last_sample; ib += tile_samples) {
        const std::uint64_t ie = std::min(ib + tile_samples, last_sample + 1);
        // Sample by sample: each reads its genes of the tile in a row, which the processor
        // fetches ahead, and writes one value to each of the tile's gene rows.
        for (std::uint64_t i = ib; i < ie; ++i) {
          // The block may start and end part-way through a sample.
          const std::uint64_t lo = i == first_sample ? std::max(jb, first_field) : jb;
          const std::uint64_t hi = i == last_sample ? std::min(je, last_field + 1) : je;
          // Sample i's value j is token i * fields + j, in the block at i * fields + j - first
          // (which no j below `lo` is).
          const std::uint64_t at = i * fields;
          for (std::uint64_t j = lo; j < hi; ++j)
            matrix[j * shape.samples + i] = values[at + j - first];
        }
      }
    }
  };
  // Only the genes the block holds are visited: a block within one sample, or across the end
  // of one, may hold a few of millions.
  if (first_sample == last_sample) {
    copy_genes(first_field, last_field + 1);
  } else if (first_sample + 1 == last_sample && last_field + 1 < first_field) {
    copy_genes(0, last_field + 1);
    copy_genes(first_field, shape.genes);
  } else {
    copy_genes(0, shape.genes);
  }
}

template void copy_to_gene_major<float>(const float*, std::uint64_t, std::uint64_t,
                                        const TableShape&, std::uint64_t, std::uint64_t, float*);
template void copy_to_gene_major<double>(const double*, std::uint64_t, std::uint64_t,
                                         const TableShape&, std::uint64_t, std::uint64_t, double*);

}  // namespace common
