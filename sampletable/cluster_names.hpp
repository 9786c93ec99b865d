// Gene names in clusters.tsv: geneclust cannot take a names file (its command line is fixed),
// so sampletable puts them there afterwards, in a result folder or on standard output.
#pragma once

#include <string>
#include <vector>

#include "results/clusters_table.hpp"
#include "results/names_file.hpp"

namespace sampletable {

// `rows` with the name and the description of each gene from `names`. Fails with
// Fault::input_file, naming `path` and the names file, for a gene beyond the names.
std::vector<results::ClustersRow> named_rows(std::vector<results::ClustersRow> rows,
                                             const results::NamesFile& names,
                                             const std::string& path);

// Writes clusters.tsv of the result folder `folder` anew with the names and descriptions of
// `names`, which must name as many genes as the folder's ranking (RelevanceValues_1.txt)
// holds. The file is replaced as a result set replaces its files, under the folder's lock, or
// left as it was. Returns the number of genes in the clusters. Fails with Fault::input_file or
// Fault::output_file.
std::size_t name_result_folder(const results::NamesFile& names, const std::string& folder);

}  // namespace sampletable
