/*
 * Holds the table that turns a run's identity into lines of text and back. Each row pairs a key
 * with three functions: one writes the field, one parses it into a RunIdentity, and one words what
 * is wrong with the value read. Several range checks look at fields from earlier rows, so the rows
 * have to be read and checked in table order. The helpers before the table supply the text forms
 * the rows share.
 */
#include "crossval/fold_identity.hpp"

#include <cstdint>

#include "crossval/cv_files.hpp"

namespace crossval {

// Thresholds pass through this text between files, and same_run compares them with ==, so a text
// that lost digits would make one run look like two.
std::string exact_text(double value) {
  return shortest_text(value);
}

const char* part_key(CvPart::Kind kind) {
  switch (kind) {
    case CvPart::Kind::fold:
      return "fold";
    case CvPart::Kind::repeat:
      return "repeat";
    case CvPart::Kind::permutation:
      return "permutation";
  }
  // Reached only when `kind` is none of the cases above. With no default in the switch, a compiler
  // can warn about an enumerator that lacks a case.
  return "";
}

namespace {

// A SHA-256 digest is 32 bytes, hence 64 hex digits. Capitals are refused, so a digest has one
// spelling and same_run can compare it as a string.
bool lower_hex_digest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool finite_real(std::string_view text, double& value) {
  return common::read_finite_real(text, value) == common::NumberProblem::none;
}

// Returns a std::string because each lambda's return type must match the function pointer in
// IdentityField; a bare literal would give const char*.
std::string in_range() {
  return "";
}

// The pieces one after another (a sum of strings that gcc 12 warns about wrongly).
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  // The views may point into temporaries from std::to_string, which live until the caller's full
  // expression ends, so they are copied here and not kept.
  for (std::string_view piece : pieces) text += piece;
  return text;
}

// "none", or the candidate thresholds in ascending order, separated by commas.
std::string thresholds_text(const std::vector<double>& thresholds) {
  if (thresholds.empty()) return "none";
  std::string text;
  for (double t : thresholds) {
    if (!text.empty()) text += ',';
    text += exact_text(t);
  }
  return text;
}

// Takes the text that thresholds_text writes. On false, `thresholds` may hold the values read
// before the bad one.
bool read_thresholds(std::string_view text, std::vector<double>& thresholds) {
  thresholds.clear();
  if (text == "none") return true;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    double value = 0.0;
    // In "0.1,0.5" the first piece starts at 0 with length 3, the second at 4. With no comma left,
    // npos minus `from` exceeds what remains and substr stops at the end.
    if (!finite_real(text.substr(from, comma - from), value)) return false;
    // The order is strict: "0.5,0.1" and the duplicate "0.5,0.5" are both refused.
    if (!thresholds.empty() && value <= thresholds.back()) return false;
    thresholds.push_back(value);
    if (comma == std::string_view::npos) return true;
    from = comma + 1;
  }
}

// The lambdas capture nothing, so they convert to plain function pointers. A field added here must
// also be added to same_run, or files that differ in it would be merged.
constexpr IdentityField fields[] = {
    {"sha256", [](const RunIdentity& r) { return r.sha256; },
     [](std::string_view t, RunIdentity& r) {
       r.sha256 = std::string(t);
       return lower_hex_digest(t);
     },
     [](const RunIdentity&) { return in_range(); }},
    {"samples", [](const RunIdentity& r) { return std::to_string(r.samples); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.samples); },
     [](const RunIdentity& r) {
       return r.samples >= 1 ? in_range()
                             : joined({"the run has ", std::to_string(r.samples), " samples"});
     }},
    {"genes", [](const RunIdentity& r) { return std::to_string(r.genes); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.genes); },
     [](const RunIdentity& r) {
       return r.genes >= 1 ? in_range()
                           : joined({"the run has ", std::to_string(r.genes), " genes"});
     }},
    {"classes", [](const RunIdentity& r) { return std::to_string(r.classes); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.classes); },
     [](const RunIdentity& r) {
       return r.classes >= 1 && r.classes <= r.samples
                  ? in_range()
                  : joined({"the run has ", std::to_string(r.classes), " classes for ",
                            std::to_string(r.samples), " samples"});
     }},
    {"folds", [](const RunIdentity& r) { return std::to_string(r.folds); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.folds); },
     [](const RunIdentity& r) {
       // The lower bound also keeps zero away from the inner_folds row, which divides by the
       // number of folds.
       return r.folds >= 2 && r.folds <= r.samples
                  ? in_range()
                  : joined({"the run has ", std::to_string(r.folds), " folds for ",
                            std::to_string(r.samples), " samples"});
     }},
    {"seed", [](const RunIdentity& r) { return std::to_string(r.seed); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.seed); },
     [](const RunIdentity&) { return in_range(); }},
    {"threshold", [](const RunIdentity& r) { return exact_text(r.threshold); },
     [](std::string_view t, RunIdentity& r) { return finite_real(t, r.threshold); },
     [](const RunIdentity&) { return in_range(); }},
    {"repeats", [](const RunIdentity& r) { return std::to_string(r.repeats); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.repeats); },
     [](const RunIdentity& r) {
       if (r.repeats < 1) return joined({"the run has ", std::to_string(r.repeats), " repeats"});
       // The first split counts as a repeat, so 1 means no further ones. With as many folds as
       // samples, each sample is held out alone whatever the seed, so 10 samples in 10 folds allow
       // only 1 repeat.
       return r.repeats == 1 || r.folds < r.samples
                  ? in_range()
                  : joined(
                        {"the run has ", std::to_string(r.repeats), " repeats of leave-one-out"});
     }},
    {"permutations", [](const RunIdentity& r) { return std::to_string(r.permutations); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.permutations); },
     [](const RunIdentity& r) {
       return r.permutations >= 0
                  ? in_range()
                  : joined({"the run has ", std::to_string(r.permutations), " permutations"});
     }},
    {"thresholds", [](const RunIdentity& r) { return thresholds_text(r.thresholds); },
     [](std::string_view t, RunIdentity& r) { return read_thresholds(t, r.thresholds); },
     [](const RunIdentity&) { return in_range(); }},
    {"inner_folds", [](const RunIdentity& r) { return std::to_string(r.inner_folds); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.inner_folds); },
     [](const RunIdentity& r) {
       // The smallest training set of a fold, which the inner folds split.
       const int training = r.samples - (r.samples + r.folds - 1) / r.folds;
       // With 10 samples in 3 folds the largest fold has (10 + 2) / 3 = 4 samples, which leaves 6
       // for training and allows 2 to 6 inner folds. Without candidate thresholds only the lower
       // bound applies.
       return r.inner_folds >= 2 && (r.thresholds.empty() || r.inner_folds <= training)
                  ? in_range()
                  : joined({"the run has ", std::to_string(r.inner_folds), " inner folds for ",
                            std::to_string(training), " training samples"});
     }},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole program.
std::span<const IdentityField> identity_fields() {
  return fields;
}

}  // namespace crossval
