/*
 * Writes a converted matrix as a sample table, with a names file if asked for. Each output file is
 * first written in full as a StagedFile, and the finished ones are put in place together at the
 * end. A table for standard output bypasses staging and is flushed before the names file is put in
 * place.
 */
#include "sampletable/conversion_output.hpp"

#include <memory>
#include <vector>

#include "common/output/staged_file.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/sample_table.hpp"
#include "results/names_file.hpp"

namespace sampletable {

using common::StagedFile;

std::vector<std::string> write_conversion(const ExpressionMatrix& matrix,
                                          const NumberedLabels& labels,
                                          const std::optional<std::string>& table_path,
                                          const std::optional<std::string>& names_path,
                                          common::ThreadPool* pool) {
  const auto samples = static_cast<std::size_t>(matrix.samples());
  std::vector<const double*> columns;
  columns.reserve(static_cast<std::size_t>(matrix.genes()));
  // by_gene holds all samples of one gene, then the next: with 5 samples, g = 2 starts at element
  // 10. The pointers borrow from `matrix`; no values are copied.
  for (int g = 0; g < matrix.genes(); ++g)
    columns.push_back(matrix.by_gene.data() + static_cast<std::size_t>(g) * samples);

  // These pointers own nothing; the two unique_ptrs stand outside the branches to keep the files
  // alive until commit_together.
  std::vector<StagedFile*> staged;  // in the order they are put in place, the table last
  std::unique_ptr<StagedFile> names;
  if (names_path) {
    names = std::make_unique<StagedFile>(*names_path);
    results::write_names_file(names->out(), labels.class_names, matrix.gene_names,
                              matrix.gene_descriptions);
    names->finish();
    staged.push_back(names.get());
  }
  std::unique_ptr<StagedFile> table;
  if (table_path) {
    table = std::make_unique<StagedFile>(*table_path);
    common::write_sample_table(table->out(), matrix.samples(), labels.classes(), columns,
                               labels.labels, pool);
    table->finish();
    staged.push_back(table.get());
  } else {
    common::TextWriter& out = common::standard_output();
    common::write_sample_table(out, matrix.samples(), labels.classes(), columns, labels.labels,
                               pool);
    out.flush();
  }
  return commit_together(staged);
}

}  // namespace sampletable
