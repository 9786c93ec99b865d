// Tables that run but whose classes cannot carry a result: classes of a single sample, more
// classes than half the samples, and a ranking whose best gene hardly separates the classes.
// The programs say so on standard error and go on; standard output stays as it is.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace common {

// A selection whose most relevant gene has a dependency degree below this carries little
// information: fewer than one sample in twenty lies in the value range of its own class
// alone. (The digits table, ten classes of handwritten digits, tops out at 0.0089.)
inline constexpr double low_relevance_bound = 0.05;

// The warning for the classes of `labels`, when one of them has fewer than two samples or
// there are more classes than half the samples; nothing otherwise, nothing for a single class
// (which has its own warning) and nothing when the labels do not take `declared_classes`
// values (an error of its own).
std::optional<std::string> class_size_warning(std::span<const int> labels, int declared_classes);

// The warning for a ranking whose best relevance is below low_relevance_bound, with what the
// user may try; nothing otherwise.
std::optional<std::string> low_information_warning(double best_relevance);

// Writes "PROGRAM: TABLE: warning: ..." on standard error for each warning that applies;
// `table` is the input path ("-": standard input).
void warn_about_classes(const char* program, const std::string& table, std::span<const int> labels,
                        int declared_classes);
void warn_if_little_information(const char* program, const std::string& table,
                                double best_relevance);

}  // namespace common
