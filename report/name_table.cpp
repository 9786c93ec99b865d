/*
 * Turns the lines of a names file into gene names held by position and class names keyed by label.
 * Each line is skipped, taken as a class or taken as the next gene, and the first that breaks the
 * format ends the read with its line number. The total is checked by a separate call, since that
 * needs the ranking's gene count.
 */
#include "report/name_table.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "report/text_file.hpp"

namespace report {

NameTable read_name_table(const std::string& path) {
  const TextFile file(path);
  NameTable names;
  names.path = path;
  const std::vector<std::string_view> lines = file.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::vector<std::string_view> fields = split_fields(line, '\t');
    // Tested before the general '#' skip below, which would otherwise swallow class lines as
    // remarks.
    if (line.substr(0, 8) == "# class ") {
      int label = 0;
      if (fields.size() < 2 || !common::parse_int32(fields[0].substr(8), label) ||
          fields[1].empty())
        file.refuse(i + 1, "expected '# class <label><TAB><name>', found " + common::quoted(line));
      if (!names.classes.emplace(label, std::string(fields[1])).second)
        file.refuse(i + 1, "class " + std::to_string(label) + " is named twice");
      continue;
    }
    if (line[0] == '#') continue;
    int gene = 0;
    if (fields.size() < 2 || !common::parse_int32(fields[0], gene) || fields[1].empty())
      file.refuse(i + 1, "expected '<gene number><TAB><name>[<TAB><description>]', found " +
                             common::quoted(line));
    // Genes must come in order without gaps because the number is not stored: after two genes only
    // 3 is accepted, and its name lands at index 2.
    const int expected = static_cast<int>(names.genes.size()) + 1;
    if (gene != expected)
      file.refuse(i + 1, "expected gene " + std::to_string(expected) + ", found gene " +
                             std::to_string(gene));
    names.genes.emplace_back(fields[1]);
  }
  return names;
}

void check_gene_count(const NameTable& names, int genes, const std::string& ranking_path) {
  if (static_cast<int>(names.genes.size()) != genes)
    common::fail(common::Fault::input_file,
                 names.path + ": names " + std::to_string(names.genes.size()) + " genes, but " +
                     ranking_path + " ranks " + std::to_string(genes));
}

}  // namespace report
