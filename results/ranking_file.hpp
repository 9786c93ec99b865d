// RelevanceValues_1.txt: every gene by decreasing relevance, one line "Gene R::V<TAB>Index::G"
// per gene after an empty first line (R the rank from 1, V the relevance as "%lf", G the gene
// number from 1).
#pragma once

#include <string_view>
#include <vector>

#include "common/output/text_writer.hpp"
#include "results/text_input.hpp"

namespace results {

struct RankedGene {
  int gene = 0;  // 1-based gene number
  double relevance = 0;
};

// Writes the line of the gene at `rank` with the line end before it ("\nGene R::V\tIndex::G"),
// so that the file starts with its empty line and ends without a line end.
void write_ranking_line(common::TextWriter& out, int rank, double relevance, int gene);

// Reads one line "Gene R::V<TAB>Index::G" (without its line end) into `rank` and `ranked`;
// false when the line has another shape.
bool parse_ranking_line(std::string_view line, int& rank, RankedGene& ranked);

struct Ranking {
  std::vector<RankedGene> genes;  // rank r at index r-1
  std::vector<int> rank_of_gene;  // gene g's rank at index g-1
};

// Reads a whole ranking: the empty first line, then ranks 1, 2, ... of genes 1..M each once
// (M the number of lines), with relevances from 0 to 1. Fails with Fault::input_file naming the
// file and line of the first fault.
Ranking read_ranking(const TextInput& file);

}  // namespace results
