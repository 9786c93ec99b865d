#include "crossval/fold_identity.hpp"

#include <charconv>
#include <cstdint>

namespace crossval {

std::string exact_text(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

namespace {

bool lower_hex_digest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool finite_real(std::string_view text, double& value) {
  return common::read_finite_real(text, value) == common::NumberProblem::none;
}

std::string in_range() {
  return "";
}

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
       return r.samples >= 1 ? in_range() : "the run has " + std::to_string(r.samples) + " samples";
     }},
    {"genes", [](const RunIdentity& r) { return std::to_string(r.genes); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.genes); },
     [](const RunIdentity& r) {
       return r.genes >= 1 ? in_range() : "the run has " + std::to_string(r.genes) + " genes";
     }},
    {"classes", [](const RunIdentity& r) { return std::to_string(r.classes); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.classes); },
     [](const RunIdentity& r) {
       return r.classes >= 1 && r.classes <= r.samples
                  ? in_range()
                  : "the run has " + std::to_string(r.classes) + " classes for " +
                        std::to_string(r.samples) + " samples";
     }},
    {"folds", [](const RunIdentity& r) { return std::to_string(r.folds); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.folds); },
     [](const RunIdentity& r) {
       return r.folds >= 2 && r.folds <= r.samples
                  ? in_range()
                  : "the run has " + std::to_string(r.folds) + " folds for " +
                        std::to_string(r.samples) + " samples";
     }},
    {"seed", [](const RunIdentity& r) { return std::to_string(r.seed); },
     [](std::string_view t, RunIdentity& r) { return whole_number(t, r.seed); },
     [](const RunIdentity&) { return in_range(); }},
    {"threshold", [](const RunIdentity& r) { return exact_text(r.threshold); },
     [](std::string_view t, RunIdentity& r) { return finite_real(t, r.threshold); },
     [](const RunIdentity&) { return in_range(); }},
};

}  // namespace

std::span<const IdentityField> identity_fields() {
  return fields;
}

}  // namespace crossval
