/*
 * Searches HTML as plain text, without building a tree. The searches over a whole page hop from
 * one '<' to the next and decide there whether a start tag begins. Attributes are split by one
 * shared reader, which serves both the lookup of a single value and the hunt for outside
 * resources; that hunt also passes style attributes and style elements to a scan of their text.
 * Nothing is kept between calls.
 */
#include "tests/report/page_scan.hpp"

#include <algorithm>
#include <cctype>

namespace report_tests {
namespace {

// The colon keeps xlink:href one name, and the hyphen keeps data-x from being read as data.
bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether a start tag of `tag` begins at `at`.
bool start_tag_at(std::string_view html, std::size_t at, std::string_view tag) {
  // The character after the name must exist and must not continue it, so "a" does not match
  // "<article". The comparison is case-sensitive.
  return html.compare(at, 1, "<") == 0 && html.compare(at + 1, tag.size(), tag) == 0 &&
         at + 1 + tag.size() < html.size() && !is_name_char(html[at + 1 + tag.size()]);
}

struct Attribute {
  std::string name, value;
};

// The attributes of the start tag beginning at `at` (after its name); `end` is set past '>'.
std::vector<Attribute> read_attributes(std::string_view html, std::size_t at, std::size_t& end) {
  std::vector<Attribute> attributes;
  std::size_t i = at;
  while (i < html.size() && html[i] != '>') {
    // Blanks, the '/' of a self-closing tag and other stray characters are stepped over one at a
    // time.
    if (!is_name_char(html[i])) {
      ++i;
      continue;
    }
    std::size_t name_end = i;
    while (name_end < html.size() && is_name_char(html[name_end])) ++name_end;
    // A bare attribute such as "hidden" keeps the empty value. Names are lowered for comparison,
    // values stay as written.
    Attribute attribute{lower(html.substr(i, name_end - i)), ""};
    i = name_end;
    if (i < html.size() && html[i] == '=') {
      ++i;
      const char quote = i < html.size() ? html[i] : '\0';
      if (quote == '"' || quote == '\'') {
        // Taking the quoted value in one step keeps a '>' inside it from ending the tag. With no
        // closing quote the value runs to the end of the text, and so does the tag.
        const std::size_t close = html.find(quote, i + 1);
        attribute.value = std::string(html.substr(i + 1, close - i - 1));
        i = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        std::size_t value_end = i;
        while (value_end < html.size() &&
               !std::isspace(static_cast<unsigned char>(html[value_end])) && html[value_end] != '>')
          ++value_end;
        attribute.value = std::string(html.substr(i, value_end - i));
        i = value_end;
      }
    }
    attributes.push_back(attribute);
  }
  end = i < html.size() ? i + 1 : html.size();
  return attributes;
}

// url(...) and @import in style text, other than url(#...).
void scan_style(std::string_view style, std::vector<std::string>& findings) {
  // Lowering keeps the length, so a position found in this copy also fits `style`, from which the
  // excerpt is cut in its original case.
  const std::string text = lower(style);
  if (text.find("@import") != std::string::npos) findings.push_back("@import in a style");
  for (std::size_t at = text.find("url("); at != std::string::npos;
       at = text.find("url(", at + 4)) {
    std::size_t inside = at + 4;
    while (inside < text.size() &&
           (text[inside] == ' ' || text[inside] == '"' || text[inside] == '\''))
      ++inside;
    if (inside >= text.size() || text[inside] != '#')
      findings.push_back("a style loads " + std::string(style.substr(at, 40)));
  }
}

}  // namespace

std::string element_with(std::string_view html, std::string_view tag, std::string_view attribute) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (!start_tag_at(html, at, tag)) continue;
    const std::size_t tag_end = html.find('>', at);
    // The attribute is matched as raw text within the tag, so pass the closing quote too: id="a
    // alone would also match id="ab".
    if (html.substr(at, tag_end - at).find(attribute) == std::string_view::npos) continue;
    int depth = 0;
    const std::string close = "</" + std::string(tag) + ">";
    for (std::size_t i = at; i < html.size(); ++i) {
      // Counts nested elements of the same name: <div><div></div></div> goes 1, 2, 1, 0, and the
      // outer end tag closes the match.
      if (start_tag_at(html, i, tag)) ++depth;
      if (html.compare(i, close.size(), close) == 0 && --depth == 0)
        return std::string(html.substr(at, i + close.size() - at));
    }
    // The first matching start tag decides: if it is never closed, as with <img>, the result is
    // empty and later matches are not tried.
    return "";
  }
  return "";
}

std::size_t count_tags(std::string_view html, std::string_view tag) {
  std::size_t count = 0;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1))
    if (start_tag_at(html, at, tag)) ++count;
  return count;
}

std::string attribute_of(std::string_view element, std::string_view name) {
  std::size_t end = 0;
  // Position 0 is taken to be the '<' of the start tag, so the tag's name begins at 1.
  std::size_t name_end = 1;
  while (name_end < element.size() && is_name_char(element[name_end])) ++name_end;
  // The reader lowers names, so `name` must be given in lower case: "viewbox", not "viewBox". The
  // first of two equal names wins.
  for (const Attribute& attribute : read_attributes(element, name_end, end))
    if (attribute.name == name) return attribute.value;
  return "";
}

std::vector<std::string> external_references(std::string_view html) {
  static const std::vector<std::string> loading_elements = {
      "script", "img", "link", "iframe", "object", "embed", "video", "audio", "source", "frame"};
  static const std::vector<std::string> resource_attributes = {
      "src",  "href",   "srcset",     "xlink:href", "poster",
      "data", "action", "formaction", "background"};
  std::vector<std::string> findings;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    std::size_t name_end = at + 1;
    while (name_end < html.size() && is_name_char(html[name_end])) ++name_end;
    if (name_end == at + 1) continue;  // an end tag, a comment or the doctype
    const std::string name = lower(html.substr(at + 1, name_end - at - 1));
    std::size_t end = 0;
    const std::vector<Attribute> attributes = read_attributes(html, name_end, end);
    // The element is reported whatever its attributes, so an <img> with an outside src gives two
    // findings, the element first.
    if (std::find(loading_elements.begin(), loading_elements.end(), name) != loading_elements.end())
      findings.push_back("a <" + name + "> element");
    for (const Attribute& attribute : attributes) {
      // An empty value counts as a finding too; only a leading '#' exempts one.
      if (std::find(resource_attributes.begin(), resource_attributes.end(), attribute.name) !=
              resource_attributes.end() &&
          (attribute.value.empty() || attribute.value[0] != '#'))
        findings.push_back("<" + name + " " + attribute.name + "=\"" + attribute.value + "\">");
      if (attribute.name == "style") scan_style(attribute.value, findings);
    }
    if (name == "style") {
      // `end` lies just past the start tag's '>', where the style text begins. Without an end tag
      // the rest of the page is scanned as style.
      const std::size_t close = html.find("</style>", end);
      scan_style(html.substr(end, close - end), findings);
    }
  }
  return findings;
}

}  // namespace report_tests
