// Checking what a caller hands to the in-memory calls and bringing it into the programs' own
// layout: genes in rows, each gene's values over the samples contiguous.
#pragma once

#include <cstdint>
#include <vector>

#include "api/geneclust_api.hpp"
#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "common/table/sample_table.hpp"

namespace api {

// The thread count of a call: `threads`, or the programs' default when it is 0 or less.
int thread_count(int threads);

// What a call takes of an empty matrix.
enum class Empty {
  allowed,
  refused,        // without samples or without genes
  genes_allowed,  // without samples (looeval scores a table without genes)
};

// Refuses a shape the programs' tables cannot have (counts beyond int), and the empty matrices
// `empty` says, in the table reader's words.
void require_shape(std::int64_t samples, std::int64_t genes, Empty empty);

// Refuses labels that do not fit `samples` samples: another count, a class number out of range,
// a count that does not match the classes that occur, a single class.
void require_classes(const Classes& classes, std::int64_t samples);

// Refuses a threshold that is not a finite number, as geneclust refuses its -t.
void require_threshold(double threshold);

// Position of a value in sample order, then gene order; sample -1 for none.
struct Place {
  std::int64_t sample = -1;
  std::int64_t gene = -1;
  bool before(const Place& other) const {
    return other.sample < 0 || sample < other.sample ||
           (sample == other.sample && gene < other.gene);
  }
};

// Refuses the value at `at` (nothing when there is none) as not a finite number, saying that
// `needing` needs finite values.
void refuse_non_finite(const Place& at, const char* needing);

// Refuses the first value (in sample order, then gene order) that is not a finite number.
void require_finite(const Matrix& x, const char* needing, common::ThreadPool& pool);
void require_finite(const common::RowMatrix<double>& by_gene, int samples, const char* needing,
                    common::ThreadPool& pool);

// Genes that one task of work takes.
inline constexpr std::int64_t genes_per_task = 64;

// Genes [begin, end) of `x` into rows begin .. end - 1 of `out`, as T.
template <class T>
void copy_genes(const Matrix& x, std::int64_t begin, std::int64_t end, common::RowMatrix<T>& out);

// Room for `genes` rows of `samples` values, asked for in huge pages where it is large.
template <class T>
common::RowMatrix<T> gene_rows(std::int64_t genes, std::int64_t samples);

// `x` gene by gene: row g holds gene g of every sample, as T.
template <class T>
common::RowMatrix<T> gene_major_copy(const Matrix& x, common::ThreadPool& pool);

// The matrix that `source` hands over, gene by gene.
common::RowMatrix<double> gene_major_copy(std::int64_t samples, std::int64_t genes,
                                          const GeneBlockSource& source);

// The class numbers as the programs' integer labels.
std::vector<int> labels_of(const Classes& classes);

// `x` and `classes` as the programs' table of T, the classes' numbers for labels.
template <class T>
common::SampleTable<T> sample_table(const Matrix& x, const Classes& classes,
                                    common::ThreadPool& pool);

}  // namespace api
