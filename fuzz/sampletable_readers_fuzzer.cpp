// sampletable's readers on arbitrary bytes, straight from memory: a GCT file with its CLS
// file, a delimited matrix (genes in rows or in columns, every choice of row names and
// separator) with its label file, or a names file with a result to annotate. The first byte
// picks the case and its options; the rest is the first input up to the first NUL byte and
// the second after it. Every input must be read or refused with a Failure, and what is read
// must hold together: a value per gene and sample, all finite, a label per sample, at least
// two classes numbered 1..C, and the sample table written from it.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/base/failure.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/sample_table.hpp"
#include "results/names_file.hpp"
#include "sampletable/cls_reader.hpp"
#include "sampletable/delimited_reader.hpp"
#include "sampletable/gct_reader.hpp"
#include "sampletable/label_list.hpp"
#include "sampletable/labels.hpp"
#include "sampletable/line_reader.hpp"
#include "sampletable/result_names.hpp"

namespace {

using sampletable::ExpressionMatrix;
using sampletable::LineReader;

void require(bool holds) {
  if (!holds) std::abort();
}

void check_matrix(const ExpressionMatrix& matrix) {
  const auto genes = static_cast<std::size_t>(matrix.genes());
  const auto samples = static_cast<std::size_t>(matrix.samples());
  require(genes > 0 && samples > 0);
  require(matrix.gene_descriptions.size() == genes);
  require(matrix.by_gene.size() == genes * samples);
  for (double value : matrix.by_gene) require(std::isfinite(value));
  for (const std::string& name : matrix.gene_names)
    require(!name.empty() && name.find('\t') == std::string::npos);
}

// Numbers the labels and writes the table to /dev/null, as a conversion would.
void convert(const ExpressionMatrix& matrix, const std::vector<std::string>& class_of_sample,
             const std::string& label_path) {
  require(class_of_sample.size() == static_cast<std::size_t>(matrix.samples()));
  const sampletable::NumberedLabels labels =
      sampletable::number_by_first_appearance(class_of_sample);
  sampletable::require_two_classes(labels, label_path);
  require(labels.classes() >= 2);
  const std::unordered_set<std::string> distinct(labels.class_names.begin(),
                                                 labels.class_names.end());
  require(distinct.size() == labels.class_names.size());
  for (int label : labels.labels) require(label >= 1 && label <= labels.classes());

  // One writer for every input: its buffer is large, and the harness runs millions of times.
  static common::TextWriter out(::open("/dev/null", O_WRONLY | O_CLOEXEC), "/dev/null");
  const auto samples = static_cast<std::size_t>(matrix.samples());
  std::vector<const double*> columns;
  for (std::size_t g = 0; g < static_cast<std::size_t>(matrix.genes()); ++g)
    columns.push_back(matrix.by_gene.data() + g * samples);
  // Flushed as its buffer fills, not per input: a write per input would cost more than the
  // reading.
  common::write_sample_table(out, matrix.samples(), labels.classes(), columns, labels.labels);
}

void run_case(unsigned char choice, std::string_view first, std::string_view second) {
  LineReader first_input("first", first);
  LineReader second_input("second", second);
  switch (choice % 4) {
    case 0: {
      const ExpressionMatrix matrix = sampletable::read_gct(first_input);
      check_matrix(matrix);
      convert(matrix, sampletable::read_cls(second_input, matrix.sample_names), "second");
      break;
    }
    case 1:
    case 2: {
      sampletable::DelimitedOptions options;
      options.orientation = choice % 4 == 1 ? sampletable::Orientation::genes_in_rows
                                            : sampletable::Orientation::genes_in_columns;
      options.row_names = static_cast<sampletable::RowNames>(choice / 4 % 3);
      constexpr char separators[] = {0, '\t', ',', ';'};
      options.separator = separators[choice / 12 % 4];
      const ExpressionMatrix matrix = sampletable::read_delimited(first_input, options);
      check_matrix(matrix);
      sampletable::LabelFileOptions label_options;
      if (choice / 48 % 2 == 1) label_options.header = true;
      const sampletable::LabelList list =
          sampletable::read_label_file(second_input,
                                       {matrix.sample_names,
                                        matrix.samples_numbered,
                                        {matrix.genes(), "rows", "--genes-in-columns"}},
                                       label_options);
      require(list.kept.size() == list.labels.size());
      convert(matrix, list.labels, "second");
      break;
    }
    default: {
      const std::vector<std::string> names =
          results::read_names_file(results::TextInput("first", std::string(first))).genes;
      require(!names.empty());
      const sampletable::AnnotatedResult annotated =
          sampletable::annotate_result(names, "first", second_input);
      require(annotated.text.empty() || annotated.text.back() == '\n');
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\0');
  const std::string_view first = rest.substr(0, split);
  const std::string_view second =
      split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  try {
    run_case(data[0], first, second);
  } catch (const common::Failure& failure) {
    // A refusal: it must say what was wrong.
    require(!failure.detail().empty());
  }
  return 0;
}
