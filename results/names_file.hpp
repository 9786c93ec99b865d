// The names file that sampletable writes beside a table: "# class K<TAB>NAME" for each class
// label K, then "G<TAB>NAME<TAB>DESCRIPTION" for each gene G = 1..M, the numbers geneclust uses.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "common/output/text_writer.hpp"
#include "results/text_input.hpp"

namespace results {

// Writes class_names[k] as class k + 1, then gene g + 1 as gene_names[g] with
// descriptions[g] (the two spans are of one length).
void write_names_file(common::TextWriter& out, std::span<const std::string> class_names,
                      std::span<const std::string> gene_names,
                      std::span<const std::string> descriptions);

struct NamesFile {
  std::string path;                       // how messages name it
  std::map<int, std::string> classes;     // class label -> name
  std::vector<std::string> genes;         // gene g's name at index g-1
  std::vector<std::string> descriptions;  // gene g's description (may be empty) at index g-1
};

// Reads a names file. Blank lines, and lines whose first character other than a blank is '#'
// but for "# class" lines, are skipped; a UTF-8 byte order mark and CRLF line ends are
// accepted. A gene line holds the gene's number, its name and optionally its description
// between tabs, each without the blanks around it; genes are numbered 1, 2, ... in order, and
// further cells are left for later formats. Fails with Fault::input_file naming the file and
// line of a malformed line, a gene out of order or without a name, a class named twice, or a
// file without gene lines.
NamesFile read_names_file(const TextInput& file);

// The names file `path` as any input is read ("-" standard input, gzip read through), once the
// commit of a run that wrote it with its table and was stopped half way is finished
// (common::finish_stopped_commit).
NamesFile read_names_file(const std::string& path);

// Fails with Fault::input_file unless `names` names exactly `genes` genes, the genes of
// `counted` (say "the table T"), so that no gene is shown under another's name.
void require_gene_count(const NamesFile& names, int genes, const std::string& counted);

}  // namespace results
