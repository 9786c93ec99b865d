// Tables that run but whose classes cannot carry a result: a single class, classes of a single
// sample, more classes than half the samples, and a ranking whose best gene hardly separates
// the classes. The programs' runs say so on standard error (common::warn_about_table) and go
// on; standard output stays as it is.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace common {

// A selection whose most relevant gene has a dependency degree below this carries little
// information: fewer than one sample in twenty lies in the value range of its own class
// alone. (The digits table, ten classes of handwritten digits, tops out at 0.0089.)
inline constexpr double low_relevance_bound = 0.05;

// What the programs say of a table whose samples all carry one label, and the in-memory calls'
// refusal of one.
inline constexpr const char* single_class_note =
    "every sample has the same label, so the result says nothing about separating classes";

// Whether the table holds one class: `declared_classes` is 1 and every one of `labels` (at
// least one) is the same.
bool is_single_class(std::span<const int> labels, int declared_classes);

// The warning for the classes of `labels`, when one of them has fewer than two samples or
// there are more classes than half the samples; nothing otherwise, nothing for a single class
// (which has its own warning) and nothing when the labels do not take `declared_classes`
// values (an error of its own).
// `name` words a label (default: the number itself).
std::optional<std::string> class_size_warning(std::span<const int> labels, int declared_classes,
                                              const std::function<std::string(int)>& name = {});

// The warning for a ranking whose best relevance is below low_relevance_bound, with what the
// user may try; nothing otherwise.
std::optional<std::string> low_information_warning(double best_relevance);

}  // namespace common
