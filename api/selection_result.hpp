// The engine's selection in the in-memory interface's terms (genes from 0, relevance in gene
// order), and back again for the features of other samples.
#pragma once

#include <vector>

#include "api/geneclust_api.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/selection.hpp"

namespace api {

Selection selection_result(geneclust::Selection&& found,
                           const std::vector<geneclust::GeneMoments>& moments, double threshold);

// The warnings the programs give a table of `classes` with such a selection.
std::vector<std::string> table_warnings(const Classes& classes, const Selection& selection);

}  // namespace api
