#include "sampletable/conversion_output.hpp"

#include <memory>
#include <vector>

#include "common/output/text_writer.hpp"
#include "common/table/sample_table.hpp"
#include "sampletable/staged_file.hpp"

namespace sampletable {
namespace {

// The names file: "# class K<TAB>NAME" for every class K = 1..C, then
// "G<TAB>NAME<TAB>DESCRIPTION" for every gene G = 1..M.
void write_names(common::TextWriter& out, const ExpressionMatrix& matrix,
                 const NumberedLabels& labels) {
  for (int k = 0; k < labels.classes(); ++k) {
    out.text("# class ");
    out.integer(k + 1);
    out.text("\t");
    out.text(labels.class_names[static_cast<std::size_t>(k)]);
    out.text("\n");
  }
  for (int g = 0; g < matrix.genes(); ++g) {
    out.integer(g + 1);
    out.text("\t");
    out.text(matrix.gene_names[static_cast<std::size_t>(g)]);
    out.text("\t");
    out.text(matrix.gene_descriptions[static_cast<std::size_t>(g)]);
    out.text("\n");
  }
}

}  // namespace

void write_conversion(const ExpressionMatrix& matrix, const NumberedLabels& labels,
                      const std::optional<std::string>& table_path,
                      const std::optional<std::string>& names_path) {
  const auto samples = static_cast<std::size_t>(matrix.samples());
  std::vector<const double*> columns;
  columns.reserve(static_cast<std::size_t>(matrix.genes()));
  for (int g = 0; g < matrix.genes(); ++g)
    columns.push_back(matrix.by_gene.data() + static_cast<std::size_t>(g) * samples);

  std::vector<StagedFile*> staged;  // in the order they are put in place, the table last
  std::unique_ptr<StagedFile> names;
  if (names_path) {
    names = std::make_unique<StagedFile>(*names_path);
    write_names(names->out(), matrix, labels);
    names->finish();
    staged.push_back(names.get());
  }
  std::unique_ptr<StagedFile> table;
  if (table_path) {
    table = std::make_unique<StagedFile>(*table_path);
    common::write_sample_table(table->out(), matrix.samples(), labels.classes(), columns,
                               labels.labels);
    table->finish();
    staged.push_back(table.get());
  } else {
    common::TextWriter& out = common::standard_output();
    common::write_sample_table(out, matrix.samples(), labels.classes(), columns, labels.labels);
    out.flush();
  }
  commit_together(staged);
}

}  // namespace sampletable
