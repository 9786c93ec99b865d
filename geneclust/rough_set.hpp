// The rough-set core: class intervals of a feature, its equivalence partition matrix (EPM),
// dependency degrees and the similarity of two features.
//
// An EPM is held as bits: C rows (one per class symbol, in order of first appearance) of N
// bits (one per sample), each row padded to whole 64-bit words with zero bits. Bit k of row
// j is set exactly when sample k's value lies in the closed interval of class j.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace geneclust {

// The class structure of a run, fixed by the labels: found once, shared by every EPM.
struct SampleClasses {
  int class_count = 0;             // C, the number of class symbols
  int samples = 0;                 // N
  std::vector<int> class_symbols;  // the distinct labels in order of first appearance
  std::vector<int> sample_class;   // sample_class[k]: index in class_symbols of sample k's label
  // The samples grouped by class, in sample order within a class: class j's samples are
  // class_members[class_start[j]] .. class_members[class_start[j + 1] - 1].
  std::vector<int> class_members;
  std::vector<int> class_start;
  bool grouped = false;              // every class's samples are consecutive: class_members[k] == k
  int words_per_row = 0;             // 64-bit words per EPM row
  std::uint64_t last_word_mask = 0;  // the bits of the last word of a row that hold samples

  // Words of one EPM: classes * words_per_row.
  std::size_t epm_words() const {
    return static_cast<std::size_t>(class_count) * static_cast<std::size_t>(words_per_row);
  }
};

// Collects the class symbols of `labels` (N >= 1 of them) and each sample's class. Fails with
// Fault::program unless the labels hold exactly `classes` distinct values (so always when
// `classes` <= 0).
SampleClasses find_class_symbols(std::span<const int> labels, int classes);

// A class interval, both ends inclusive.
struct ClassInterval {
  double lower;
  double upper;
};

// The least and greatest of a feature's values, both started from sample 0 and replaced
// only by a strictly smaller (greater) value, so a NaN in sample 0 makes both NaN and a later
// NaN is passed over.
struct ValueRange {
  double least;
  double greatest;
};

// Fills intervals[j] (C entries) with class j's interval over `values` (N entries): lower
// starts at the greatest value and upper at the least, and each sample of the class lowers
// (raises) them only when strictly smaller (greater). NaN moves no bound. Returns the range.
ValueRange class_intervals(const double* values, const SampleClasses& classes,
                           std::span<ClassInterval> intervals);

// One EPM row: bit b of row[w] is set exactly when lower <= values[64 w + b] <= upper, for the
// `n` values (a NaN in none); the bits past n are 0. Four values at a time where the processor
// can; interval_bits_reference is the plain loop it is held to.
void interval_bits(const double* values, int n, double lower, double upper, std::uint64_t* row);
void interval_bits_reference(const double* values, int n, double lower, double upper,
                             std::uint64_t* row);

// Builds the EPM of `values` (N entries) into `epm` (epm_words() words, all overwritten).
// `intervals` is scratch of C entries. Returns the range of the values, as class_intervals.
ValueRange generate_equivalence_partition(const double* values, const SampleClasses& classes,
                                          std::span<ClassInterval> intervals, std::uint64_t* epm);

// result = epm_a AND epm_b, word by word (epm_words() words each; result may alias either).
// calculate_similarity does the same AND inline without storing it; this stored form is what
// the tests hold the inline one to.
void form_resultant_EPM(const std::uint64_t* epm_a, const std::uint64_t* epm_b,
                        const SampleClasses& classes, std::uint64_t* result);

// 1.0 - a/N, a the number of samples set in two or more rows. Fails with Fault::rhepm when
// a sample is set in no row.
double dependency_degree(const std::uint64_t* epm, const SampleClasses& classes);

// The similarity of two features from their EPMs and relevances: with d the dependency degree
// of their resultant, x = ((d - relevance_a) + (d - relevance_b)) / 2.0 and the result is
// 1.0 / sqrt(x * x + 1.0). Fails with Fault::rhepm as dependency_degree does.
double calculate_similarity(const std::uint64_t* epm_a, const std::uint64_t* epm_b,
                            const SampleClasses& classes, double relevance_a, double relevance_b);

// The dependency degree of the EPM that generate_equivalence_partition would build from
// `values`, computed without building it (same result, same Fault::rhepm). `intervals` must
// be what class_intervals gives for `values`. The second route to a degree exists for the
// walk's trial means: a gene's EPM is kept for every later similarity, a trial mean's only
// ever yields its degree, so building its bits would be wasted work.
double interval_dependency_degree(const double* values, const SampleClasses& classes,
                                  std::span<const ClassInterval> intervals);

// 1.0 - ambiguous / samples: the degree of an EPM with `ambiguous` of its `samples` samples
// set in two or more rows.
inline double degree_from_ambiguous(int ambiguous, int samples) {
  return 1.0 - static_cast<double>(ambiguous) / static_cast<double>(samples);
}

// How many of values[0 .. count - 1] (none NaN) lie in two or more of `intervals`.
int samples_in_two_or_more(const double* values, int count,
                           std::span<const ClassInterval> intervals);

}  // namespace geneclust
