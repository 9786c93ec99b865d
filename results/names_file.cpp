/*
 * Writes and reads the text file that gives classes and genes their names. Class lines go into a
 * map by label, while gene lines must come in number order and are appended to two parallel lists,
 * so that a gene's number fixes its index in both. Reading by path first finishes a stopped commit
 * and then hands the opened input to the line reader. A caller that pairs the names with other
 * data can have the gene counts compared afterwards.
 */
#include "results/names_file.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/output/staged_file.hpp"
#include "common/table/number_parse.hpp"

namespace results {

void write_names_file(common::TextWriter& out, std::span<const std::string> class_names,
                      std::span<const std::string> gene_names,
                      std::span<const std::string> descriptions) {
  for (std::size_t k = 0; k < class_names.size(); ++k) {
    out.text("# class ");
    out.integer(static_cast<int>(k) + 1);
    out.text("\t");
    out.text(class_names[k]);
    out.text("\n");
  }
  for (std::size_t g = 0; g < gene_names.size(); ++g) {
    out.integer(static_cast<int>(g) + 1);
    out.text("\t");
    out.text(gene_names[g]);
    out.text("\t");
    out.text(descriptions[g]);
    out.text("\n");
  }
}

NamesFile read_names_file(const TextInput& file) {
  NamesFile names;
  names.path = file.path();
  const std::vector<std::string_view> lines = file.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string_view trimmed = trim_blanks(line);
    if (trimmed.empty()) continue;
    // Cells are cut from the untrimmed line, so a leading tab makes an empty first cell instead of
    // shifting the others.
    const std::vector<std::string_view> cells = split_fields(line, '\t');
    if (trimmed.starts_with("# class ")) {
      int label = 0;
      const std::string_view name = cells.size() < 2 ? std::string_view() : trim_blanks(cells[1]);
      // Tabs before "# class" leave it out of the first cell.
      const std::string_view head = trim_blanks(cells[0]);
      if (cells.size() < 2 || !head.starts_with("# class ") ||
          !common::parse_int32(trim_blanks(head.substr(8)), label) || name.empty())
        file.refuse(i + 1, "expected '# class <label><TAB><name>', found " + common::quoted(line));
      // emplace leaves an existing entry alone and reports false, which is how a repeated label
      // shows.
      if (!names.classes.emplace(label, std::string(name)).second)
        file.refuse(i + 1, "class " + std::to_string(label) + " is named twice");
      continue;
    }
    // This must follow the class test, since class lines start with '#' as well.
    if (trimmed[0] == '#') continue;
    // With three genes read, the next gene line must carry the number 4; gaps, repeats and swapped
    // lines all fail here.
    const int expected = static_cast<int>(names.genes.size()) + 1;
    int number = 0;
    if (!common::parse_int32(trim_blanks(cells[0]), number) || number != expected)
      file.refuse(i + 1, "expected the line of gene " + std::to_string(expected) +
                             " (number<TAB>name<TAB>description), found " + common::quoted(line));
    const std::string_view name = cells.size() < 2 ? std::string_view() : trim_blanks(cells[1]);
    if (name.empty()) file.refuse(i + 1, "gene " + std::to_string(expected) + " has no name");
    names.genes.emplace_back(name);
    // A missing description is stored as an empty one to keep both lists the same length.
    names.descriptions.emplace_back(cells.size() < 3 ? std::string_view() : trim_blanks(cells[2]));
  }
  if (names.genes.empty()) file.refuse("no gene lines");
  return names;
}

NamesFile read_names_file(const std::string& path) {
  // A names file written with its table by a run stopped between the two is finished first, so
  // that it names the table beside it.
  if (path != "-") common::finish_stopped_commit(path);
  return read_names_file(TextInput::any_input(path));
}

void require_gene_count(const NamesFile& names, int genes, const std::string& counted) {
  if (static_cast<int>(names.genes.size()) != genes)
    common::fail(common::Fault::input_file,
                 names.path + ": names " + std::to_string(names.genes.size()) + " genes, but " +
                     counted + " has " + std::to_string(genes));
}

}  // namespace results
