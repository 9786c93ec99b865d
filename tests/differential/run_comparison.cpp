/*
 * Runs a program in a given directory, and reduces two runs to a short report of where they part.
 * The file comparison pairs contents by name and hands each pair to the text comparison, whose
 * empty result means agreement and adds nothing to the report. Statuses and output streams are
 * recorded but not compared here, so callers check those themselves.
 */
#include "tests/differential/run_comparison.hpp"

#include <algorithm>
#include <cstdio>

namespace differential {

namespace {

// A line made printable: control characters as escapes, long lines cut after 160 characters.
std::string shown(const std::string& line) {
  std::string text = "\"";
  for (char c : line.substr(0, 160)) {
    if (c == '\t')
      text += "\\t";
    else if (c == '\r')
      text += "\\r";
    else if (static_cast<unsigned char>(c) < 32) {
      // Four characters and the terminator, as in \x0a for a line feed. The unsigned casts keep
      // bytes from 128 up out of this branch where char is signed.
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
      text += code;
    } else
      text += c;
  }
  text += line.size() > 160 ? "\"..." : "\"";
  return text;
}

// Line `start` onwards up to (not including) the next line break.
std::string line_at(const std::string& text, std::size_t start) {
  std::size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

RunRecord run_and_collect(const std::vector<std::string>& argv,
                          const test_support::ScratchDir& dir) {
  RunRecord record;
  // The run has to come before the reading, which picks up what it left in the directory.
  record.result = test_support::run_program(argv, test_support::in_dir(dir.path()));
  record.files = test_support::read_files(dir.path());
  return record;
}

std::string first_difference(const std::string& ours, const std::string& baseline) {
  if (ours == baseline) return "";
  auto mismatch = std::mismatch(ours.begin(), ours.end(), baseline.begin(), baseline.end());
  std::size_t at = static_cast<std::size_t>(mismatch.first - ours.begin());
  // Searching from at - 1 skips a line break at the mismatch itself, which still belongs to the
  // line it ends. At offset 0 there is nothing before it, so the line start is forced to 0.
  std::size_t line_start = ours.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = (line_start == std::string::npos || at == 0) ? 0 : line_start + 1;
  std::size_t line_number = 1 + std::count(ours.begin(), ours.begin() + line_start, '\n');
  std::string where = "line " + std::to_string(line_number) + ", column " +
                      std::to_string(at - line_start + 1) + ": ";
  if (at == ours.size()) return where + "ours ends, baseline goes on " + shown(baseline.substr(at));
  if (at == baseline.size()) return where + "baseline ends, ours goes on " + shown(ours.substr(at));
  // The texts agree up to the mismatch, so the line start found in ours is valid for the baseline
  // too.
  return where + "ours " + shown(line_at(ours, line_start)) + ", baseline " +
         shown(line_at(baseline, line_start));
}

std::string file_set_difference(const std::map<std::string, std::string>& ours,
                                const std::map<std::string, std::string>& baseline) {
  std::string report;
  for (const auto& [name, contents] : ours) {
    auto other = baseline.find(name);
    if (other == baseline.end())
      report += name + ": written by ours only\n";
    else if (std::string difference = first_difference(contents, other->second);
             !difference.empty())
      report += name + ": " + difference + "\n";
  }
  for (const auto& [name, contents] : baseline)
    if (!ours.count(name)) report += name + ": written by the baseline only\n";
  return report;
}

}  // namespace differential
