#include "crossval/fold_file.hpp"

#include "crossval/fold_file_lines.hpp"
#include "crossval/fold_identity.hpp"

namespace crossval {

namespace {

constexpr std::string_view name_prefix = "cv_fold-";
constexpr std::string_view name_suffix = ".tsv";

void write_identity(common::TextWriter& out, const RunIdentity& run, int fold) {
  out.text(fold_format_line);
  out.text("\n");
  for (const IdentityField& field : identity_fields()) {
    out.text(field.key);
    out.text("\t");
    out.text(field.text(run));
    out.text("\n");
  }
  out.text("fold\t" + std::to_string(fold) + "\n");
}

// Stages `name` with `body` and its end line.
void stage(common::ResultSet& set, const std::string& name, common::TextWriter& body) {
  auto out = set.create(name);
  write_with_end_line(out, body.take_text());
  out.close();
}

}  // namespace

std::string fold_file_name(int fold) {
  return std::string(name_prefix) + std::to_string(fold) + std::string(name_suffix);
}

bool is_fold_file_name(std::string_view name) {
  return name.starts_with(name_prefix) && name.ends_with(name_suffix);
}

void write_fold_file(common::ResultSet& set, const RunIdentity& run, int fold,
                     const FoldOutcome& outcome, const common::ClassSymbols<int>& classes,
                     const std::vector<int>& labels) {
  auto out = common::TextWriter::in_memory();
  write_identity(out, run, fold);
  const auto symbol = [&](int c) {
    return std::to_string(classes.class_symbols[static_cast<std::size_t>(c)]);
  };
  for (std::size_t b = 0; b < outcome.held.size(); ++b) {
    const int s = outcome.held[b];
    out.text("sample\t" + std::to_string(s + 1) + "\t" +
             std::to_string(labels[static_cast<std::size_t>(s)]) + "\t" + symbol(outcome.full[b]) +
             "\t" + symbol(outcome.relevant[b]) + "\t" + symbol(outcome.mean[b]) + "\n");
  }
  for (int g : outcome.leaders) out.text("leader\t" + std::to_string(g) + "\n");
  for (int g : outcome.members) out.text("member\t" + std::to_string(g) + "\n");
  for (int g : outcome.top) out.text("top\t" + std::to_string(g) + "\n");
  stage(set, fold_file_name(fold), out);
}

void write_whole_file(common::ResultSet& set, const RunIdentity& run, const Scores& scores) {
  auto out = common::TextWriter::in_memory();
  write_identity(out, run, 0);
  out.text("all_samples\t" + std::to_string(scores.relevant_all_samples) + "\t" +
           std::to_string(scores.mean_all_samples) + "\n");
  stage(set, fold_file_name(0), out);
}

}  // namespace crossval
