// Looking into a written page or the DOM a browser made of it, as text: elements by id
// or class, counts of elements, and anything that would load from outside the page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report_tests {

// The element `tag` whose start tag holds `attribute` (such as id="figure-relevance"),
// from its start tag to its matching end tag; empty when there is none.
std::string element_with(std::string_view html, std::string_view tag, std::string_view attribute);

// How many start tags `tag` the text holds.
std::size_t count_tags(std::string_view html, std::string_view tag);

// The value of `name` in the first start tag of `element`, empty when it has none.
std::string attribute_of(std::string_view element, std::string_view name);

// Everything in the page that makes a browser fetch something: elements that load
// (script, img, link, iframe, object, embed, video, audio, source), attributes that name
// a resource (src, href, srcset, xlink:href, poster, data, action, formaction, background)
// unless they point inside the page ("#..."), and url(...) or @import outside '#'
// references in a style. Each finding is described in one line.
std::vector<std::string> external_references(std::string_view html);

}  // namespace report_tests
