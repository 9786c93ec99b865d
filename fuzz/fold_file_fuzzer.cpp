// The fold-file reader and the merge (geneclust-cv --merge) on arbitrary bytes, in memory. The
// input is one or more fold files (folds, repeats, permutations) separated by NUL bytes. Each is
// read as it is: it must be read or refused, never crash. Each is read again sealed with the end
// line that matches its lines, so that mutations reach the fields and the merge rather than
// stopping at the checksum. The sealed files that read, named by the part they hold, are merged;
// a merged run must hold every sample once, in one of its folds, with every prediction among its
// classes, every round the run declares, and every correct count within its samples.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "common/checksum/sha256.hpp"
#include "common/table/byte_source.hpp"
#include "crossval/fold_file_reader.hpp"
#include "crossval/fold_merge.hpp"

namespace {

// Reads `bytes` as a fold file; false when it is refused (always as an input fault).
bool read(std::string_view bytes, crossval::FoldFile& file) {
  try {
    common::ByteSource source("input", bytes);
    return crossval::try_read_fold_file(source, "input", file).empty();
  } catch (const common::Failure& failure) {
    if (failure.fault() != common::Fault::input_file) std::abort();
    return false;
  }
}

// `piece` without any end line of its own, closed by the one that matches it.
std::string sealed(std::string_view piece) {
  std::string body;
  body.reserve(piece.size() + 100);
  body = piece;
  const std::size_t end = body.rfind("end\t");
  if (end != std::string::npos && (end == 0 || body[end - 1] == '\n')) body.resize(end);
  if (!body.empty() && body.back() != '\n') body += '\n';
  std::size_t lines = 0;
  for (char c : body) lines += c == '\n';
  common::Sha256 hash;
  hash.update(body.data(), body.size());
  const common::Sha256::Digest digest = hash.finish();
  constexpr char digits[] = "0123456789abcdef";
  body += "end\t" + std::to_string(lines) + "\t";
  for (std::uint8_t byte : digest) {
    body += digits[byte >> 4];
    body += digits[byte & 15];
  }
  body += '\n';
  return body;
}

void check(const crossval::MergedRun& merged) {
  const crossval::RunIdentity& run = merged.run;
  const auto n = static_cast<std::size_t>(run.samples);
  if (merged.labels.size() != n || merged.result.fold_of_sample.size() != n) std::abort();
  if (merged.classes.count() != run.classes) std::abort();
  std::vector<int> seen(n, 0);
  for (std::size_t f = 0; f < merged.result.folds.size(); ++f) {
    const crossval::FoldOutcome& fold = merged.result.folds[f];
    const std::size_t held = fold.held.size();
    if (fold.full.size() != held || fold.relevant.size() != held || fold.mean.size() != held)
      std::abort();
    for (std::size_t b = 0; b < held; ++b) {
      const auto s = static_cast<std::size_t>(fold.held[b]);
      if (s >= n || seen[s]++ || merged.result.fold_of_sample[s] != static_cast<int>(f))
        std::abort();
      for (int c : {fold.full[b], fold.relevant[b], fold.mean[b]})
        if (c < 0 || c >= run.classes) std::abort();
    }
  }
  std::vector<const crossval::Scores*> scores = {&merged.result.scores};
  for (const auto& round : merged.result.repeats) scores.push_back(&round.scores);
  for (const auto& round : merged.result.permutations) scores.push_back(&round.scores);
  if (merged.result.repeats.size() != static_cast<std::size_t>(run.repeats - 1) ||
      merged.result.permutations.size() != static_cast<std::size_t>(run.permutations))
    std::abort();
  for (const crossval::Scores* s : scores)
    for (int count : {s->full, s->relevant_inside, s->mean_inside, s->relevant_all_samples,
                      s->mean_all_samples, s->relevant_tuned, s->mean_tuned})
      if (count < 0 || count > run.samples) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<crossval::FoldFile> files;
  // The first few pieces, enough for a complete set of two folds with a repeat and a
  // permutation.
  constexpr std::size_t most_pieces = 6;
  for (std::size_t from = 0, pieces = 0; pieces++ < most_pieces;) {
    const std::size_t nul = bytes.find('\0', from);
    const std::string_view piece =
        bytes.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from);
    crossval::FoldFile file;
    // A whole file reads as it is; a damaged one is read again sealed.
    if (read(piece, file) || read(sealed(piece), file)) {
      file.name = crossval::part_file_name(file.part);
      files.push_back(std::move(file));
    }
    if (nul == std::string_view::npos) break;
    from = nul + 1;
  }
  if (files.empty()) return 0;
  try {
    check(crossval::merge_fold_set(std::move(files), "input"));
  } catch (const common::Failure& failure) {
    if (failure.fault() != common::Fault::input_file) std::abort();
  }
  return 0;
}
