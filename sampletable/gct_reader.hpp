// Reading an expression matrix in the GCT 1.2 format: "#1.2", "rows<TAB>columns", a header
// "Name<TAB>Description<TAB>sample names...", then one line per gene: its name, its
// description and one value per sample, all separated by tabs.
#pragma once

#include <string>

#include "sampletable/expression.hpp"

namespace sampletable {

// Reads `path` whole. Fails with Fault::input_file naming the file, the line and what was
// wrong: another version line, counts that are not positive integers, a header or gene
// line with another number of cells than the counts say, fewer or more gene lines than
// announced, an empty gene name, or a value that is missing or not a finite number.
ExpressionMatrix read_gct(const std::string& path);

}  // namespace sampletable
