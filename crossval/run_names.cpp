/*
 * Reads and checks the optional names file; without a path the result stays empty and its
 * accessors return null.
 */
#include "crossval/run_names.hpp"

namespace crossval {

RunNames read_run_names(const std::optional<std::string>& path, int genes,
                        const std::string& counted) {
  RunNames names;
  if (!path) return names;
  names.file = results::read_names_file(*path);
  results::require_gene_count(*names.file, genes, counted);
  return names;
}

}  // namespace crossval
