// A small valid table on which geneclust forms four clusters and so writes every kind of
// output file (RelevanceValues_1.txt, finercluster.txt, Cluster-1 to Cluster-4,
// actualgenes.txt, meangenes.txt, originalgene.txt).
#pragma once

namespace robustness {

inline constexpr const char* clustered_table =
    "6 4 2\n"
    "1 1.5 5 0.25 1\n"
    "2 2.5 1 -1 1\n"
    "3 3.5 9 4 1\n"
    "7 7.5 2 4 2\n"
    "8 8.5 8 -2 2\n"
    "9 9.5 3 0.5 2\n";

}  // namespace robustness
