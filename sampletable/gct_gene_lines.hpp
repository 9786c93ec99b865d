// The gene lines of a GCT file, parsed in batches on several threads while the next batch is
// read.
#pragma once

#include <cstddef>

#include "common/base/thread_pool.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/line_reader.hpp"

namespace sampletable {

// Reads the gene lines that follow a GCT header from `in` into `matrix`, whose sample names
// give the values a line holds, up to `genes` of them (blank lines skipped): each line's name,
// description and values. Refuses what reading line by line would refuse first: a line read
// badly (LineReader::next), a line with another number of cells, an empty name, a gene line
// beyond `genes`; the cells that are no finite values go to `problems`, in the order of the
// file. Batches of about `batch_bytes` of lines are parsed in runs on `pool` (when given), the
// next batch read meanwhile; the matrix, or the refusal, is the same for any pool and batch.
void read_gene_lines(LineReader& in, int genes, ExpressionMatrix& matrix, ValueProblems& problems,
                     common::ThreadPool* pool, std::size_t batch_bytes);

}  // namespace sampletable
