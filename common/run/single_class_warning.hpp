// A table whose samples all carry one label is valid, but a supervised result on it cannot
// separate classes; the programs say so on standard error and go on.
#pragma once

#include <span>
#include <string>

namespace common {

// What the programs say of such a table, and the in-memory calls' refusal of one.
inline constexpr const char* single_class_note =
    "every sample has the same label, so the result says nothing about separating classes";

// Whether the table holds one class: `declared_classes` is 1 and every one of `labels` (at
// least one) is the same.
bool is_single_class(std::span<const int> labels, int declared_classes);

// Writes "PROGRAM: TABLE: warning: every sample has the same label, ..." on standard error
// when is_single_class holds; `table` is the input path ("-": standard input).
void warn_if_single_class(const char* program, const std::string& table,
                          std::span<const int> labels, int declared_classes);

}  // namespace common
