/*
 * Turns gene numbers and class labels into the page's text, falling back to the number where no
 * name is known. The label methods go through name_of and description_of, which return null for a
 * missing or empty entry. Names are cut before they are isolated, so that cutting cannot split off
 * what the isolation adds.
 */
#include "report/gene_labels.hpp"

#include "report/bidi_isolation.hpp"

namespace report {

std::string shortened(const std::string& text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0u) == 0x80u) continue;  // inside a character
    // Reached only when a further character starts after the limit: "abcd" cut to 3 becomes
    // "abc…", while a limit of 4 leaves it whole.
    if (seen == characters) return text.substr(0, i) + "\xE2\x80\xA6";
    ++seen;
  }
  return text;
}

// The pointer leads into this object's own vector, so it must not outlive the object.
const std::string* GeneLabels::name_of(int gene) const {
  if (gene < 1 || static_cast<std::size_t>(gene) > gene_names_.size()) return nullptr;
  const std::string& name = gene_names_[static_cast<std::size_t>(gene - 1)];
  return name.empty() ? nullptr : &name;
}

std::string GeneLabels::short_label(int gene) const {
  const std::string* name = name_of(gene);
  return name ? bidi_isolated(shortened(*name, 28)) : "gene " + std::to_string(gene);
}

// An unnamed gene has no description here, which lets described_label dereference name_of
// unchecked.
const std::string* GeneLabels::description_of(int gene) const {
  if (!name_of(gene) || static_cast<std::size_t>(gene) > descriptions_.size()) return nullptr;
  const std::string& description = descriptions_[static_cast<std::size_t>(gene - 1)];
  return description.empty() ? nullptr : &description;
}

std::string GeneLabels::described_label(int gene) const {
  const std::string* description = description_of(gene);
  if (!description) return short_label(gene);
  return bidi_isolated(shortened(*name_of(gene), 18)) + " \xC2\xB7 " +
         bidi_isolated(shortened(*description, 16));
}

std::string GeneLabels::full_label(int gene) const {
  const std::string* name = name_of(gene);
  const std::string number = "gene " + std::to_string(gene);
  if (!name) return number;
  const std::string* description = description_of(gene);
  return bidi_isolated(*name) + " (" +
         (description ? bidi_isolated(*description) + "; " : std::string()) + number + ")";
}

std::string GeneLabels::class_label(int label) const {
  auto found = class_names_.find(label);
  return found != class_names_.end() ? bidi_isolated(found->second)
                                     : "class " + std::to_string(label);
}

}  // namespace report
