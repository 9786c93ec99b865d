// The names file sampletable writes beside a table: class names and gene names by number.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace report {

struct NameTable {
  std::string path;
  std::vector<std::string> genes;      // gene g's name at index g-1
  std::map<int, std::string> classes;  // class label -> name
};

// Reads "# class K<TAB>NAME" lines and "G<TAB>NAME[<TAB>DESCRIPTION]" lines, G counting
// 1, 2, ...; blank lines and other '#' lines are skipped. Fails with Fault::input_file
// naming the file and line of a malformed or out-of-order line.
NameTable read_name_table(const std::string& path);

// Fails with Fault::input_file naming the names file unless it names exactly `genes` genes.
void check_gene_count(const NameTable& names, int genes, const std::string& ranking_path);

}  // namespace report
