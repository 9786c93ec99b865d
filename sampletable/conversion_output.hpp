// Writing a converted matrix: the sample table both programs read, and the names file
// that maps gene numbers and class numbers back to their names.
#pragma once

#include <optional>
#include <string>

#include "sampletable/expression.hpp"
#include "sampletable/labels.hpp"

namespace sampletable {

// Writes the sample table of `matrix` and `labels` to `table_path` and, when given, the
// names file to `names_path`. Both are written completely before either replaces a file
// of its name; on any failure neither is left half-written. Fails with Fault::output_file.
void write_conversion(const ExpressionMatrix& matrix, const NumberedLabels& labels,
                      const std::string& table_path, const std::optional<std::string>& names_path);

}  // namespace sampletable
