/*
 * Builds markup by appending to strings. Attributes gathers escaped name and value pairs, which
 * Writer copies unchanged into the start tag. open and close keep a stack of element names, so an
 * end tag names the innermost open element, and markup hands out the result once that stack is
 * empty.
 */
#include "svg/writer.hpp"

#include <stdexcept>

#include "svg/escape.hpp"
#include "svg/number_text.hpp"

namespace svg {

// A name set twice is written twice; nothing here looks for duplicates.
Attributes& Attributes::set(std::string_view name, std::string_view value) {
  text_ += ' ';
  text_ += name;
  text_ += "=\"";
  append_escaped_attribute(text_, value);
  text_ += '"';
  return *this;
}

Attributes& Attributes::set(std::string_view name, double value, int decimals) {
  return set(name, number_text(value, decimals));
}

Attributes& Attributes::set(std::string_view name, int value) {
  return set(name, std::to_string(value));
}

Attributes& Attributes::set(std::string_view name, long long value) {
  return set(name, std::to_string(value));
}

void Writer::open(std::string_view name, const Attributes& attributes) {
  out_ += '<';
  out_ += name;
  out_ += attributes.text();
  out_ += '>';
  open_.emplace_back(name);
}

void Writer::close() {
  // Thrown before anything is appended, so the markup written so far is unchanged.
  if (open_.empty()) throw std::logic_error("svg::Writer::close with no open element");
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
}

void Writer::leaf(std::string_view name, const Attributes& attributes) {
  out_ += '<';
  out_ += name;
  out_ += attributes.text();
  out_ += "/>";
}

void Writer::element(std::string_view name, const Attributes& attributes, std::string_view text) {
  open(name, attributes);
  append_escaped_text(out_, text);
  close();
}

void Writer::text(std::string_view text) {
  append_escaped_text(out_, text);
}

void Writer::raw(std::string_view markup) {
  out_ += markup;
}

// The reference is to the writer's own string, so later writes show through it.
const std::string& Writer::markup() const {
  if (!open_.empty()) throw std::logic_error("svg::Writer: <" + open_.back() + "> is still open");
  return out_;
}

}  // namespace svg
