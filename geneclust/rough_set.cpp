#include "geneclust/rough_set.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "common/base/failure.hpp"
#include "common/table/class_symbols.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include "common/base/target_clones.hpp"

namespace geneclust {

SampleClasses find_class_symbols(std::span<const int> labels, int classes) {
  common::ClassSymbols<int> found = common::collect_class_symbols(labels);
  common::require_class_count(found.count(), classes);
  SampleClasses result;
  result.class_count = classes;
  result.samples = static_cast<int>(labels.size());
  result.class_symbols = std::move(found.class_symbols);
  result.sample_class = std::move(found.sample_class);
  result.class_start.assign(static_cast<std::size_t>(classes) + 1, 0);
  for (int c : result.sample_class) ++result.class_start[static_cast<std::size_t>(c) + 1];
  for (std::size_t j = 1; j < result.class_start.size(); ++j)
    result.class_start[j] += result.class_start[j - 1];
  result.class_members.resize(labels.size());
  std::vector<int> next(result.class_start.begin(), result.class_start.end() - 1);
  for (std::size_t k = 0; k < labels.size(); ++k)
    result.class_members[static_cast<std::size_t>(
        next[static_cast<std::size_t>(result.sample_class[k])]++)] = static_cast<int>(k);
  result.grouped = true;
  for (std::size_t i = 0; i < result.class_members.size(); ++i)
    result.grouped = result.grouped && result.class_members[i] == static_cast<int>(i);
  const int tail = result.samples % 64;
  result.words_per_row = result.samples / 64 + (tail != 0 ? 1 : 0);
  result.last_word_mask = tail == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
  return result;
}

namespace {

// Lowers `low` and raises `high` over value(0) .. value(count - 1), each value replacing a
// bound only when strictly smaller (greater), in four independent chains for speed. A NaN
// never replaces a bound and every chain starts from the same bounds, so the result is the
// one sample order would give (a zero's sign aside, which no comparison sees).
template <class Value>
ValueRange extend_range(ValueRange start, int count, Value value) {
  double low[4] = {start.least, start.least, start.least, start.least};
  double high[4] = {start.greatest, start.greatest, start.greatest, start.greatest};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int lane = 0; lane < 4; ++lane) {
      const double v = value(i + lane);
      low[lane] = v < low[lane] ? v : low[lane];
      high[lane] = v > high[lane] ? v : high[lane];
    }
  }
  for (; i < count; ++i) {
    const double v = value(i);
    low[0] = v < low[0] ? v : low[0];
    high[0] = v > high[0] ? v : high[0];
  }
  ValueRange range{low[0], high[0]};
  for (int lane = 1; lane < 4; ++lane) {
    range.least = low[lane] < range.least ? low[lane] : range.least;
    range.greatest = high[lane] > range.greatest ? high[lane] : range.greatest;
  }
  return range;
}

}  // namespace

ValueRange class_intervals(const double* values, const SampleClasses& classes,
                           std::span<ClassInterval> intervals) {
  const ValueRange range = extend_range({values[0], values[0]}, classes.samples - 1,
                                        [values](int i) { return values[i + 1]; });
  const int* members = classes.class_members.data();
  for (std::size_t j = 0; j < intervals.size(); ++j) {
    const int first = classes.class_start[j];
    const ValueRange bounds =
        extend_range({range.greatest, range.least}, classes.class_start[j + 1] - first,
                     [values, members, first](int i) { return values[members[first + i]]; });
    intervals[j] = {bounds.least, bounds.greatest};
  }
  return range;
}

namespace {

// Bit b of row[w]: lower <= values[64 w + b] <= upper, for the n values; bits past n are 0.
void interval_bits_plain(const double* values, int n, double lower, double upper,
                         std::uint64_t* row) {
  for (int base = 0, w = 0; base < n; base += 64, ++w) {
    const int count = n - base < 64 ? n - base : 64;
    std::uint64_t bits = 0;
    for (int b = 0; b < count; ++b) {
      const double v = values[base + b];
      bits |= static_cast<std::uint64_t>((lower <= v) & (v <= upper)) << b;
    }
    row[w] = bits;
  }
}

#if defined(__x86_64__) && !defined(GENECLUST_TSAN)
// The same four values at a time: an ordered comparison is false for NaN, as above.
__attribute__((target("avx2"))) void interval_bits_avx2(const double* values, int n, double lower,
                                                        double upper, std::uint64_t* row) {
  const __m256d low = _mm256_set1_pd(lower);
  const __m256d high = _mm256_set1_pd(upper);
  for (int base = 0, w = 0; base < n; base += 64, ++w) {
    const int count = n - base < 64 ? n - base : 64;
    std::uint64_t bits = 0;
    int b = 0;
    for (; b + 4 <= count; b += 4) {
      const __m256d v = _mm256_loadu_pd(values + base + b);
      const __m256d inside =
          _mm256_and_pd(_mm256_cmp_pd(low, v, _CMP_LE_OQ), _mm256_cmp_pd(v, high, _CMP_LE_OQ));
      bits |= static_cast<std::uint64_t>(_mm256_movemask_pd(inside)) << b;
    }
    for (; b < count; ++b) {
      const double v = values[base + b];
      bits |= static_cast<std::uint64_t>((lower <= v) & (v <= upper)) << b;
    }
    row[w] = bits;
  }
}
#endif

}  // namespace

void interval_bits(const double* values, int n, double lower, double upper, std::uint64_t* row) {
#if defined(__x86_64__) && !defined(GENECLUST_TSAN)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    interval_bits_avx2(values, n, lower, upper, row);
    return;
  }
#endif
  interval_bits_plain(values, n, lower, upper, row);
}

void interval_bits_reference(const double* values, int n, double lower, double upper,
                             std::uint64_t* row) {
  interval_bits_plain(values, n, lower, upper, row);
}

ValueRange generate_equivalence_partition(const double* values, const SampleClasses& classes,
                                          std::span<ClassInterval> intervals, std::uint64_t* epm) {
  const ValueRange range = class_intervals(values, classes, intervals);
  const auto words = static_cast<std::size_t>(classes.words_per_row);
  for (int j = 0; j < classes.class_count; ++j) {
    const ClassInterval interval = intervals[static_cast<std::size_t>(j)];
    interval_bits(values, classes.samples, interval.lower, interval.upper,
                  epm + static_cast<std::size_t>(j) * words);
  }
  return range;
}

void form_resultant_EPM(const std::uint64_t* epm_a, const std::uint64_t* epm_b,
                        const SampleClasses& classes, std::uint64_t* result) {
  const std::size_t words = classes.epm_words();
  for (std::size_t w = 0; w < words; ++w) result[w] = epm_a[w] & epm_b[w];
}

namespace {

[[noreturn]] void uncovered_sample(int word, std::uint64_t missing) {
  const int sample = word * 64 + std::countr_zero(missing) + 1;
  common::fail(common::Fault::rhepm,
               "sample " + std::to_string(sample) + " lies in no class interval");
}

// The number of set bits, computed inline: where the target has no instruction for it,
// std::popcount is a library call, which costs more than the rest of a similarity. Compilers
// turn this form into the instruction where the target has one (the popcnt clones below).
[[gnu::always_inline]] inline int count_bits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// Counts the samples set in two or more rows over words [w, w + Width) of the EPM whose word w
// of row j is row_word(j * words_per_row + w): the words side by side, so that their chains of
// rows overlap. Stops at the first word (in order) with a sample set in no row.
template <int Width, class RowWord>
[[gnu::always_inline]] inline int ambiguous_in_words(const SampleClasses& classes, int w,
                                                     RowWord row_word) {
  const int words = classes.words_per_row;
  std::uint64_t once[Width] = {};
  std::uint64_t twice[Width] = {};
  for (int j = 0; j < classes.class_count; ++j) {
    const std::size_t row = static_cast<std::size_t>(j) * static_cast<std::size_t>(words);
    for (int b = 0; b < Width; ++b) {
      const std::uint64_t bits = row_word(row + static_cast<std::size_t>(w + b));
      twice[b] |= once[b] & bits;
      once[b] |= bits;
    }
  }
  int ambiguous = 0;
  for (int b = 0; b < Width; ++b) {
    const std::uint64_t valid = w + b + 1 == words ? classes.last_word_mask : ~std::uint64_t{0};
    const std::uint64_t missing = ~once[b] & valid;
    if (missing != 0) uncovered_sample(w + b, missing);
    ambiguous += count_bits(twice[b]);
  }
  return ambiguous;
}

// Counts the samples set in two or more rows of the EPM whose word w of row j is
// row_word(j * words_per_row + w); stops when a sample is set in no row.
template <class RowWord>
[[gnu::always_inline]] inline int ambiguous_samples(const SampleClasses& classes,
                                                    RowWord row_word) {
  const int words = classes.words_per_row;
  int ambiguous = 0;
  int w = 0;
  for (; w + 4 <= words; w += 4) ambiguous += ambiguous_in_words<4>(classes, w, row_word);
  switch (words - w) {
    case 3:
      return ambiguous + ambiguous_in_words<3>(classes, w, row_word);
    case 2:
      return ambiguous + ambiguous_in_words<2>(classes, w, row_word);
    case 1:
      return ambiguous + ambiguous_in_words<1>(classes, w, row_word);
    default:
      return ambiguous;
  }
}

}  // namespace

namespace {

GENECLUST_CLONES("popcnt", "default")
int ambiguous_in(const std::uint64_t* epm, const SampleClasses& classes) {
  return ambiguous_samples(classes, [epm](std::size_t i) { return epm[i]; });
}

GENECLUST_CLONES("popcnt", "default")
int ambiguous_in_resultant(const std::uint64_t* epm_a, const std::uint64_t* epm_b,
                           const SampleClasses& classes) {
  return ambiguous_samples(classes, [epm_a, epm_b](std::size_t i) { return epm_a[i] & epm_b[i]; });
}

}  // namespace

double dependency_degree(const std::uint64_t* epm, const SampleClasses& classes) {
  return degree_from_ambiguous(ambiguous_in(epm, classes), classes.samples);
}

double calculate_similarity(const std::uint64_t* epm_a, const std::uint64_t* epm_b,
                            const SampleClasses& classes, double relevance_a, double relevance_b) {
  const int ambiguous = ambiguous_in_resultant(epm_a, epm_b, classes);
  const double d = degree_from_ambiguous(ambiguous, classes.samples);
  const double x = ((d - relevance_a) + (d - relevance_b)) / 2.0;
  return 1.0 / std::sqrt(x * x + 1.0);
}

namespace {

// How many of the values lie in [lower, upper], counted in four lanes of doubles (exact for
// any count below 2^53) so that the loop vectorises.
double count_within(const double* values, int count, double lower, double upper) {
  double lanes[4] = {0.0, 0.0, 0.0, 0.0};
  int i = 0;
  for (; i + 4 <= count; i += 4)
    for (int lane = 0; lane < 4; ++lane)
      lanes[lane] += ((lower <= values[i + lane]) & (values[i + lane] <= upper)) ? 1.0 : 0.0;
  for (; i < count; ++i) lanes[0] += ((lower <= values[i]) & (values[i] <= upper)) ? 1.0 : 0.0;
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

int first_nan(const double* values, int count) {
  double lanes[4] = {0.0, 0.0, 0.0, 0.0};
  int i = 0;
  for (; i + 4 <= count; i += 4)
    for (int lane = 0; lane < 4; ++lane)
      lanes[lane] += values[i + lane] != values[i + lane] ? 1.0 : 0.0;
  for (; i < count; ++i) lanes[0] += values[i] != values[i] ? 1.0 : 0.0;
  if ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3]) == 0.0) return -1;
  int k = 0;
  while (values[k] == values[k]) ++k;
  return k;
}

// Up to this many classes the points held by two or more intervals are found as the union of
// the pairwise overlaps; beyond it, each sample's intervals are counted.
constexpr int overlap_class_limit = 4;

double ambiguous_by_overlaps(const double* values, int n,
                             std::span<const ClassInterval> intervals) {
  ClassInterval overlaps[overlap_class_limit * (overlap_class_limit - 1) / 2];
  int found = 0;
  for (std::size_t j = 0; j < intervals.size(); ++j) {
    for (std::size_t k = j + 1; k < intervals.size(); ++k) {
      const double lower = std::max(intervals[j].lower, intervals[k].lower);
      const double upper = std::min(intervals[j].upper, intervals[k].upper);
      if (lower <= upper) overlaps[found++] = {lower, upper};
    }
  }
  // Merge into disjoint closed intervals, so that every sample is counted once.
  for (int i = 1; i < found; ++i)
    for (int k = i; k > 0 && overlaps[k].lower < overlaps[k - 1].lower; --k)
      std::swap(overlaps[k], overlaps[k - 1]);
  double ambiguous = 0.0;
  for (int i = 0; i < found;) {
    ClassInterval merged = overlaps[i++];
    while (i < found && overlaps[i].lower <= merged.upper)
      merged.upper = std::max(merged.upper, overlaps[i++].upper);
    ambiguous += count_within(values, n, merged.lower, merged.upper);
  }
  return ambiguous;
}

double ambiguous_by_counts(const double* values, int n, std::span<const ClassInterval> intervals) {
  constexpr int block = 256;
  double ambiguous = 0.0;
  for (int first = 0; first < n; first += block) {
    const int count = n - first < block ? n - first : block;
    const double* v = values + first;
    // Counted in doubles, exact for any class count, so that the loops vectorise.
    double holding[block] = {};
    for (const ClassInterval& interval : intervals) {
      const double lower = interval.lower;
      const double upper = interval.upper;
      for (int i = 0; i < count; ++i) holding[i] += ((lower <= v[i]) & (v[i] <= upper)) ? 1.0 : 0.0;
    }
    ambiguous += count_within(holding, count, 2.0, std::numeric_limits<double>::infinity());
  }
  return ambiguous;
}

}  // namespace

int samples_in_two_or_more(const double* values, int count,
                           std::span<const ClassInterval> intervals) {
  const double ambiguous = static_cast<int>(intervals.size()) <= overlap_class_limit
                               ? ambiguous_by_overlaps(values, count, intervals)
                               : ambiguous_by_counts(values, count, intervals);
  return static_cast<int>(ambiguous);
}

double interval_dependency_degree(const double* values, const SampleClasses& classes,
                                  std::span<const ClassInterval> intervals) {
  const int n = classes.samples;
  // A value that is not NaN lies in its own class's interval, so the samples in no interval
  // are exactly the NaNs; every other sample lies in one interval or is ambiguous.
  const int nan_sample = first_nan(values, n);
  if (nan_sample >= 0)
    common::fail(common::Fault::rhepm,
                 "sample " + std::to_string(nan_sample + 1) + " lies in no class interval");
  return degree_from_ambiguous(samples_in_two_or_more(values, n, intervals), n);
}

}  // namespace geneclust
