// How genes and classes are called on the page: by name when a names file gives one,
// else by number.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace report {

class GeneLabels {
 public:
  // gene_names[g-1] names gene g (empty or missing: unnamed), descriptions[g-1] describes it
  // (a second name such as its symbol; empty or missing: none); class_names maps labels.
  GeneLabels(std::vector<std::string> gene_names, std::map<int, std::string> class_names,
             std::vector<std::string> descriptions = {})
      : gene_names_(std::move(gene_names)),
        class_names_(std::move(class_names)),
        descriptions_(std::move(descriptions)) {}

  // The name, cut to 28 characters with an ellipsis, or "gene G".
  std::string short_label(int gene) const;
  // The name and, beside it, the description ("NAME · DESCRIPTION", cut to fit where a short
  // label fits), or the short label of a gene without a description.
  std::string described_label(int gene) const;
  // "NAME (DESCRIPTION; gene G)", "NAME (gene G)" or "gene G".
  std::string full_label(int gene) const;
  // "NAME" or "class L".
  // A name holding bidirectional controls comes isolated (bidi_isolation.hpp), so that it
  // cannot reorder the text around it.
  std::string class_label(int label) const;

 private:
  const std::string* name_of(int gene) const;
  const std::string* description_of(int gene) const;

  std::vector<std::string> gene_names_;
  std::map<int, std::string> class_names_;
  std::vector<std::string> descriptions_;
};

// `text` cut to at most `characters` UTF-8 characters, an ellipsis standing for the rest.
std::string shortened(const std::string& text, std::size_t characters);

}  // namespace report
