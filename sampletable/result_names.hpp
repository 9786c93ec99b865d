// Gene names on the result files of geneclust: the annotation of RelevanceValues_1.txt, the
// Cluster-<n> files and geneclust's standard output (results/names_file.hpp reads the names).
#pragma once

#include <string>
#include <vector>

#include "sampletable/line_reader.hpp"

namespace sampletable {

enum class ResultKind {
  relevance,  // "Gene P::R<TAB>Index::G", G the gene number from 1
  cluster,    // "I 1" or "I -1", I the 0-based column index of the gene
  summary,    // geneclust's standard output: "Rank:K<TAB>Feature:G<TAB>..." lines, G from 1
};

struct AnnotatedResult {
  ResultKind kind;
  std::string text;  // every line of the result, a line end after each
  int genes = 0;     // the lines that name a gene
};

// Reads the result file `in` whole, finds which kind it is and
// appends "<TAB>NAME" to each line that names a gene; other lines stay as they are.
// `names_path` names the names file in messages. Fails with Fault::input_file naming the
// file and the line of a malformed line or a gene number beyond the names.
AnnotatedResult annotate_result(const std::vector<std::string>& names,
                                const std::string& names_path, LineReader& in);

}  // namespace sampletable
