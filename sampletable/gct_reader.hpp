// Reading an expression matrix in the GCT 1.2 format: "#1.2", "rows<TAB>columns", a header
// "Name<TAB>Description<TAB>sample names...", then one line per gene: its name, its
// description and one value per sample, all separated by tabs.
#pragma once

#include <cstddef>
#include <string>

#include "common/base/thread_pool.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/line_reader.hpp"

namespace sampletable {

// Reads the whole input. Repeated gene or sample names are allowed and noticed. Fails with
// Fault::input_file naming the file, the line and what was wrong: another version line,
// counts that are not positive integers, a header or gene line with another number of cells
// than the counts say, fewer or more gene lines than announced, an empty gene name, or values
// that are missing or not finite numbers (all of them counted, the first ten named). The gene
// lines are parsed in batches of about `batch_bytes` on `pool`, when given; the matrix, or the
// refusal, is the same for every pool and batch size.
ExpressionMatrix read_gct(LineReader& in, common::ThreadPool* pool = nullptr,
                          std::size_t batch_bytes = std::size_t{8} << 20);

}  // namespace sampletable
