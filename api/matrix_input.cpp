/*
 * Checks what a caller hands over and copies it into the gene-by-gene tables that the computations
 * read. The shape has to be accepted first, because the later steps narrow the sample and gene
 * counts to int. Copying a strided matrix and searching for non-finite values both cut the genes
 * into groups of genes_per_task and run them on the caller's pool, each task writing only its own
 * rows or its own slot. A block source is instead called in sequence on the calling thread.
 * Refusals go through common::fail with samples and genes numbered from 1.
 */
#include "api/matrix_input.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "common/base/failure.hpp"
#include "common/run/class_warnings.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/huge_pages.hpp"

namespace api {

// Zero and negative counts alike take the default; only a positive request goes through the cap.
int thread_count(int threads) {
  return threads > 0 ? common::capped_thread_count(threads) : common::default_thread_count();
}

void require_shape(std::int64_t samples, std::int64_t genes, Empty empty) {
  // The limit is INT_MAX because the tables hold both counts as int; a larger count would be
  // changed by the casts in gene_rows and sample_table.
  if (samples < 0 || genes < 0 || samples > INT_MAX || genes > INT_MAX)
    common::fail(common::Fault::input_file,
                 "a table of " + std::to_string(samples) + " samples and " + std::to_string(genes) +
                     " genes cannot be held (at most " + std::to_string(INT_MAX) + " of each)");
  // The `empty` argument has three outcomes: `allowed` accepts no samples and no genes, `refused`
  // accepts neither, and any other value insists on samples but lets a matrix without genes
  // through. A 0 x 0 table is reported for its samples.
  if (empty != Empty::allowed && samples == 0)
    common::fail(common::Fault::input_file, "the table has no samples");
  if (empty == Empty::refused && genes == 0)
    common::fail(common::Fault::input_file, "the table has no genes");
}

void require_classes(const Classes& classes, std::int64_t samples) {
  const auto labels = static_cast<std::int64_t>(classes.of_sample.size());
  if (labels != samples)
    common::fail(common::Fault::input_file, "the table has " + std::to_string(samples) +
                                                " samples but " + std::to_string(labels) +
                                                " labels");
  // The range check must precede the count below: only when all numbers lie in 0 to count - 1 does
  // finding `count` different ones prove that every class occurs.
  for (std::size_t s = 0; s < classes.of_sample.size(); ++s) {
    const int c = classes.of_sample[s];
    if (c < 0 || c >= classes.count)
      common::fail(common::Fault::input_file,
                   "sample " + std::to_string(s + 1) + ": class number " + std::to_string(c) +
                       " is not one of 0 to " + std::to_string(classes.count - 1));
  }
  // Labels 0, 2, 2 with a declared count of 3 pass the range check but hold only 2 distinct
  // classes, which is the mismatch this comparison is for.
  const auto found = common::collect_class_symbols(classes.of_sample);
  common::require_class_count(found.count(), classes.count);
  if (classes.count == 1) common::fail(common::Fault::input_file, common::single_class_note);
}

void require_threshold(double threshold) {
  // Any finite value passes, including negative ones and those above 1.
  if (!std::isfinite(threshold))
    common::fail(common::Fault::usage_error,
                 "threshold " + std::to_string(threshold) +
                     ": the threshold must be a finite number; an infinite or not-a-number "
                     "threshold admits every gene to a cluster or none");
}

namespace {

// The first place of the `genes` x `samples` values (value(g, s)) that is not finite, the genes
// searched in groups on `pool`.
template <class Value>
Place first_non_finite(std::int64_t samples, std::int64_t genes, common::ThreadPool& pool,
                       const Value& value) {
  // The division rounds up, so one gene more than genes_per_task makes two tasks. No genes make no
  // tasks, and the result is then a default Place, which refuse_non_finite takes as nothing found.
  const auto tasks = static_cast<int>((genes + genes_per_task - 1) / genes_per_task);
  std::vector<Place> first(static_cast<std::size_t>(tasks));
  pool.run(tasks, [&](int task, int) {
    const std::int64_t begin = task * genes_per_task;
    const std::int64_t end = std::min(genes, begin + genes_per_task);
    // Each task has its own slot, so the tasks need no lock.
    Place& found = first[static_cast<std::size_t>(task)];
    // After a hit at sample 5, the remaining genes of the group are searched only through sample
    // 5, as a later sample could not come first. A negative sample means no hit yet, so the full
    // column is read.
    for (std::int64_t g = begin; g < end; ++g)
      for (std::int64_t s = 0; s < samples && (found.sample < 0 || s <= found.sample); ++s)
        if (!std::isfinite(value(g, s))) {
          const Place at{s, g};
          if (at.before(found)) found = at;
          // Later samples of this gene cannot precede the one just found.
          break;
        }
  });
  // The earliest place over all groups is picked after the pool has finished, so the value named
  // in the message does not depend on which task ran first.
  Place found;
  for (const Place& at : first)
    if (at.sample >= 0 && at.before(found)) found = at;
  return found;
}

}  // namespace

// A negative sample stands for a search that found nothing, so callers can pass the result of the
// search straight in.
void refuse_non_finite(const Place& at, const char* needing) {
  if (at.sample < 0) return;
  common::fail(common::Fault::input_file,
               "sample " + std::to_string(at.sample + 1) + ", gene " + std::to_string(at.gene + 1) +
                   ": the value is not a finite number; " + needing + " needs finite values");
}

void require_finite(const Matrix& x, const char* needing, common::ThreadPool& pool) {
  refuse_non_finite(first_non_finite(x.samples, x.genes, pool,
                                     [&x](std::int64_t g, std::int64_t s) { return x.at(s, g); }),
                    needing);
}

void require_finite(const common::RowMatrix<double>& by_gene, int samples, const char* needing,
                    common::ThreadPool& pool) {
  refuse_non_finite(first_non_finite(samples, by_gene.rows(), pool,
                                     [&by_gene](std::int64_t g, std::int64_t s) {
                                       return by_gene[static_cast<int>(g)][s];
                                     }),
                    needing);
}

// Genes keep their own numbers as row indices in `out`, so `out` must have rows up to `end`, and
// calls with separate ranges write separate rows.
template <class T>
void copy_genes(const Matrix& x, std::int64_t begin, std::int64_t end, common::RowMatrix<T>& out) {
  const std::int64_t samples = x.samples;
  // A sample stride of 1 means that a gene's values lie next to each other, whatever the gene
  // stride is, so whole genes can be copied as bytes. This holds for double only: another type
  // needs the conversion in the loop below.
  if (x.sample_stride == 1 && std::is_same_v<T, double>) {
    for (std::int64_t g = begin; g < end; ++g)
      std::memcpy(out[static_cast<int>(g)], x.data + g * x.gene_stride,
                  sizeof(double) * static_cast<std::size_t>(samples));
    return;
  }
  // A tile of genes across all samples: a row-major matrix is read a run of the sample's
  // genes at a time, and the tile's output rows stay in the cache meanwhile.
  for (std::int64_t s = 0; s < samples; ++s) {
    const double* row = x.data + s * x.sample_stride;
    for (std::int64_t g = begin; g < end; ++g)
      out[static_cast<int>(g)][s] = static_cast<T>(row[g * x.gene_stride]);
  }
}

template <class T>
common::RowMatrix<T> gene_rows(std::int64_t genes, std::int64_t samples) {
  common::RowMatrix<T> out(common::row_matrix_routine<T>(), static_cast<int>(genes),
                           static_cast<int>(samples));
  // The sizes are widened before multiplying: 50000 genes by 100000 samples are 5 billion values,
  // more than an int holds.
  common::prefer_huge_pages(
      out.data(), static_cast<std::size_t>(genes) * static_cast<std::size_t>(samples) * sizeof(T));
  return out;
}

template <class T>
common::RowMatrix<T> gene_major_copy(const Matrix& x, common::ThreadPool& pool) {
  common::RowMatrix<T> out = gene_rows<T>(x.genes, x.samples);
  const auto tasks = static_cast<int>((x.genes + genes_per_task - 1) / genes_per_task);
  // The tasks cover separate gene ranges, so they fill one shared matrix without locking; the
  // minimum shortens the last range to the genes that remain.
  pool.run(tasks, [&](int task, int) {
    const std::int64_t begin = task * genes_per_task;
    copy_genes(x, begin, std::min(x.genes, begin + genes_per_task), out);
  });
  return out;
}

// The template bodies live in this source file, so other sources can link only to the types
// instantiated here; using another type elsewhere needs a further line.
template void copy_genes<double>(const Matrix&, std::int64_t, std::int64_t,
                                 common::RowMatrix<double>&);
template common::RowMatrix<double> gene_rows<double>(std::int64_t, std::int64_t);
template common::RowMatrix<double> gene_major_copy<double>(const Matrix&, common::ThreadPool&);
template common::RowMatrix<float> gene_major_copy<float>(const Matrix&, common::ThreadPool&);

common::RowMatrix<double> gene_major_copy(std::int64_t samples, std::int64_t genes,
                                          const GeneBlockSource& source) {
  common::RowMatrix<double> out = gene_rows<double>(genes, samples);
  // Blocks of about a million values keep the caller's densified block small.
  constexpr std::int64_t block_values = std::int64_t{1} << 20;
  // For 1000 samples a block is 1048576 / 1000 = 1048 genes. Above 1048576 samples the quotient is
  // 0 and is raised to 1, or the loop would never advance; the inner maximum avoids dividing by
  // zero samples.
  const std::int64_t block =
      std::max<std::int64_t>(1, block_values / std::max<std::int64_t>(1, samples));
  // The source writes straight into the matrix, which relies on the gene rows lying back to back
  // with exactly `samples` values each. The last block is cut to the genes left.
  for (std::int64_t first = 0; first < genes; first += block)
    source(first, std::min(block, genes - first), out.data() + first * samples);
  return out;
}

std::vector<int> labels_of(const Classes& classes) {
  return {classes.of_sample.begin(), classes.of_sample.end()};
}

// Nothing is checked here: require_shape must have accepted the counts before they are cast to
// int, and require_classes the labels. The class count is taken as declared, not recounted.
template <class T>
common::SampleTable<T> sample_table(const Matrix& x, const Classes& classes,
                                    common::ThreadPool& pool) {
  common::SampleTable<T> table;
  table.samples = static_cast<int>(x.samples);
  table.genes = static_cast<int>(x.genes);
  table.classes = classes.count;
  table.by_gene = gene_major_copy<T>(x, pool);
  table.labels = labels_of(classes);
  return table;
}

template common::SampleTable<double> sample_table<double>(const Matrix&, const Classes&,
                                                          common::ThreadPool&);
template common::SampleTable<float> sample_table<float>(const Matrix&, const Classes&,
                                                        common::ThreadPool&);

}  // namespace api
