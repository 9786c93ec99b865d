// Reading class labels in the CLS format: "samples classes 1", an optional line
// "# name...", then one label per sample (class names, or class numbers 0..C-1 that stand
// for the names in the order of the "#" line), separated by blanks, tabs or line ends.
#pragma once

#include <string>
#include <vector>

#include "sampletable/line_reader.hpp"

namespace sampletable {

// Reads the whole input and returns the class name of each of the samples named in `sample_names`
// (a label itself when the file names no classes). Fails with Fault::input_file naming the
// file, the line and what was wrong: a malformed first line, a sample count other than the
// expression file's, a names line with another number of names than announced or with a
// name twice, a label that is neither a class name nor a class number, too few or too many
// labels, or labels with another number of distinct values than announced.
// Every label is looked up by hash, so the time grows with the size of the file alone.
std::vector<std::string> read_cls(LineReader& in, const std::vector<std::string>& sample_names);

}  // namespace sampletable
