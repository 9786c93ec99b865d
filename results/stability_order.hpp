// The order in which selection stability is shown to people, in cv_stability.tsv and in the
// report's chart alike: the genes chosen in the most folds first (as a cluster's leader or
// member), then those that led a cluster in more folds, then the more relevant on all samples.
#pragma once

namespace results {

struct StabilityKey {
  int chosen = 0;  // folds in which the gene led or joined a cluster
  int leader = 0;  // folds in which it led one
  int rank = 0;    // its place in the ranking on all samples, from 1 (no two genes share one)
};

// Whether `a` comes before `b`; a strict order when ranks differ.
inline bool more_stable(const StabilityKey& a, const StabilityKey& b) {
  if (a.chosen != b.chosen) return a.chosen > b.chosen;
  if (a.leader != b.leader) return a.leader > b.leader;
  return a.rank < b.rank;
}

}  // namespace results
