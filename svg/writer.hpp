// A small writer of markup for inline SVG and the HTML page around it: elements opened and
// closed in order, attribute values and text escaped, numbers in the exact formatting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace svg {

// The attributes of one element, written in the order they are set.
class Attributes {
 public:
  Attributes() = default;
  // The value is escaped; the name is the caller's constant and written as it is.
  Attributes& set(std::string_view name, std::string_view value);
  Attributes& set(std::string_view name, const char* value) {
    return set(name, std::string_view(value));
  }
  Attributes& set(std::string_view name, const std::string& value) {
    return set(name, std::string_view(value));
  }
  // A number through number_text with `decimals` places at most.
  Attributes& set(std::string_view name, double value, int decimals = 1);
  Attributes& set(std::string_view name, int value);
  Attributes& set(std::string_view name, long long value);
  Attributes& set(std::string_view name, std::size_t value) {
    return set(name, static_cast<long long>(value));
  }

  // " name=\"value\"" for each attribute.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Writes into a string it owns. Element names are the caller's constants. Opening and
// closing out of order is a programming error and throws std::logic_error.
class Writer {
 public:
  // <name attributes>, closed later by close().
  void open(std::string_view name, const Attributes& attributes = {});
  // </name> of the innermost open element.
  void close();
  // <name attributes/>: for SVG elements and HTML void elements (meta, input, br) only.
  void leaf(std::string_view name, const Attributes& attributes = {});
  // <name attributes>text</name>, the text escaped.
  void element(std::string_view name, const Attributes& attributes, std::string_view text);
  void element(std::string_view name, std::string_view text) { element(name, {}, text); }
  // Escaped text inside the innermost open element.
  void text(std::string_view text);
  // Markup written elsewhere (a finished figure, a style sheet), inserted as it is.
  void raw(std::string_view markup);

  std::size_t depth() const { return open_.size(); }
  // The markup written; throws std::logic_error while an element is still open.
  const std::string& markup() const;

 private:
  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace svg
