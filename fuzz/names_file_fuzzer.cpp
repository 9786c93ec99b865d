// The names file reader on arbitrary bytes: each input is read or refused with a Failure of
// the input kind, never a crash or another exception; and the names read, written out again
// by the one writer, read back the same (classes in the order of their labels), unless one
// ends in a carriage return, which the written line end then takes (such a name comes only
// from a cell followed by a tab on its line).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/output/text_writer.hpp"
#include "results/names_file.hpp"
#include "results/text_input.hpp"

namespace {

results::NamesFile read(std::string name, std::string text) {
  return results::read_names_file(results::TextInput(std::move(name), std::move(text)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  results::NamesFile names;
  try {
    names = read("input", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const common::Failure& failure) {
    if (failure.fault() != common::Fault::input_file || failure.detail().empty()) std::abort();
    return 0;
  }
  if (names.genes.empty() || names.descriptions.size() != names.genes.size()) std::abort();
  std::vector<std::string> classes;
  for (const auto& [label, name] : names.classes) classes.push_back(name);
  const auto ends_in_return = [](const std::string& text) {
    return !text.empty() && text.back() == '\r';
  };
  if (std::any_of(classes.begin(), classes.end(), ends_in_return) ||
      std::any_of(names.genes.begin(), names.genes.end(), ends_in_return) ||
      std::any_of(names.descriptions.begin(), names.descriptions.end(), ends_in_return))
    return 0;
  common::TextWriter out = common::TextWriter::in_memory();
  results::write_names_file(out, classes, names.genes, names.descriptions);
  results::NamesFile back;
  try {
    back = read("written", out.take_text());
  } catch (const common::Failure&) {
    std::abort();
  }
  std::vector<std::string> back_classes;
  for (const auto& [label, name] : back.classes) back_classes.push_back(name);
  if (back.genes != names.genes || back.descriptions != names.descriptions ||
      back_classes != classes)
    std::abort();
  return 0;
}
