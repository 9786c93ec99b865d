// Escaping of text for markup: what a name read from a file may hold must come out as
// that text, never as markup, and the page must stay well-formed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace svg {

// Appends `text` as element content: '&', '<' and '>' become entities. Bytes that are not
// valid UTF-8 and control characters other than tab, line feed and carriage return (which
// markup cannot hold) become U+FFFD, the replacement character.
void append_escaped_text(std::string& out, std::string_view text);

// The same for an attribute value in double quotes: '"' and '\'' become entities too.
void append_escaped_attribute(std::string& out, std::string_view text);

std::string escape_text(std::string_view text);
std::string escape_attribute(std::string_view text);

}  // namespace svg
