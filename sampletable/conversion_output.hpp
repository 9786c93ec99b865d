// Writing a converted matrix: the sample table both programs read, and the names file
// that maps gene numbers and class numbers back to their names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/labels.hpp"

namespace sampletable {

// Writes the sample table of `matrix` and `labels` to `table_path` (standard output when
// it is nullopt) and, when given, the names file to `names_path`. Files are written
// completely before either replaces a file of its name, and then put in place together,
// the table last: on any failure or stop neither is left half-written and both earlier
// files stay. With the table on standard output, the names file is put in place once the
// table has been written out. The table's rows may be formatted on `pool`; the bytes are the
// same. Returns what was done about what stopped runs left beside the files, one sentence
// each. Fails with Fault::output_file.
std::vector<std::string> write_conversion(const ExpressionMatrix& matrix,
                                          const NumberedLabels& labels,
                                          const std::optional<std::string>& table_path,
                                          const std::optional<std::string>& names_path,
                                          common::ThreadPool* pool = nullptr);

}  // namespace sampletable
