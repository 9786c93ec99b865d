#include "crossval/fold_file_reader.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "common/base/failure.hpp"
#include "crossval/fold_file_lines.hpp"
#include "crossval/fold_identity.hpp"
#include "geneclust/selection.hpp"

namespace crossval {

namespace {

// The tab-separated fields of a line; a line with more than `Fields` fields gives none.
template <std::size_t Fields>
struct Split {
  std::array<std::string_view, Fields> field;
  std::size_t count = 0;

  explicit Split(std::string_view line) {
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      if (count == Fields) {
        count = 0;
        return;
      }
      field[count++] = line.substr(from, tab - from);
      if (tab == std::string_view::npos) return;
      from = tab + 1;
    }
  }
};

bool in_range(std::string_view text, int least, int most, int& value) {
  return whole_number(text, value) && value >= least && value <= most;
}

// Reads the lines after the format line, one at a time. A fault is kept, not raised, so that
// the end line is checked first: a damaged file is called damaged, whatever its lines say.
class Interpreter {
 public:
  explicit Interpreter(FoldFile& file) : file_(file) {}

  // "" when the line is as it should be, else what is wrong with it.
  std::string line(std::string_view text) {
    const auto fields = identity_fields();
    if (next_field_ < fields.size()) return identity(fields[next_field_++], text);
    if (!have_fold_) return fold(text);
    return file_.fold == 0 ? whole_line(text) : fold_line(text);
  }

  // What the whole file must hold, told once every line is in.
  std::string complete() const {
    if (!have_fold_) return "the file ends before its fold line";
    if (file_.fold == 0) return have_whole_ ? "" : "the all_samples line is missing";
    if (file_.samples.empty()) return "the fold holds no sample";
    if (file_.top.size() != file_.leaders.size())
      return "the fold lists " + std::to_string(file_.top.size()) + " top genes for " +
             std::to_string(file_.leaders.size()) + " clusters";
    return "";
  }

 private:
  std::string identity(const IdentityField& field, std::string_view text) {
    const Split<2> split(text);
    if (split.count != 2 || split.field[0] != field.key)
      return std::string("expected the ") + field.key + " line";
    if (!field.read(split.field[1], file_.run))
      return std::string("malformed ") + field.key + " line";
    return field.out_of_range(file_.run);
  }

  std::string fold(std::string_view text) {
    const RunIdentity& run = file_.run;
    const Split<2> split(text);
    if (split.count != 2 || split.field[0] != "fold") return "expected the fold line";
    if (!in_range(split.field[1], 0, run.folds, file_.fold))
      return "the fold is not one of 0 to " + std::to_string(run.folds);
    have_fold_ = true;
    return "";
  }

  std::string whole_line(std::string_view text) {
    const Split<3> split(text);
    const int samples = file_.run.samples;
    if (split.count != 3 || split.field[0] != "all_samples" || have_whole_) return malformed(text);
    if (!in_range(split.field[1], 0, samples, file_.relevant_all_samples) ||
        !in_range(split.field[2], 0, samples, file_.mean_all_samples))
      return "the correct counts are not whole numbers from 0 to " + std::to_string(samples);
    have_whole_ = true;
    return "";
  }

  std::string fold_line(std::string_view text) {
    const RunIdentity& run = file_.run;
    const Split<6> split(text);
    if (split.count == 6 && split.field[0] == "sample") return sample_line(split, text);
    std::vector<int>* genes = nullptr;
    std::size_t most = static_cast<std::size_t>(run.genes);
    if (split.count == 2) {
      if (split.field[0] == "leader") genes = &file_.leaders, most = geneclust::max_clusters;
      if (split.field[0] == "member") genes = &file_.members;
      if (split.field[0] == "top") genes = &file_.top, most = geneclust::max_clusters;
    }
    int gene = 0;
    if (!genes || !whole_number(split.field[1], gene)) return malformed(text);
    if (gene < 1 || gene > run.genes)
      return "gene " + std::to_string(gene) + " is not one of 1 to " + std::to_string(run.genes);
    if (genes->size() == most)
      return "more than " + std::to_string(most) + " " + std::string(split.field[0]) + " lines";
    genes->push_back(gene);
    return "";
  }

  std::string sample_line(const Split<6>& split, std::string_view text) {
    const int samples = file_.run.samples;
    SampleLine s;
    if (!whole_number(split.field[1], s.sample) || !whole_number(split.field[2], s.label) ||
        !whole_number(split.field[3], s.full) || !whole_number(split.field[4], s.relevant) ||
        !whole_number(split.field[5], s.mean))
      return malformed(text);
    if (s.sample < 1 || s.sample > samples)
      return "sample " + std::to_string(s.sample) + " is not one of 1 to " +
             std::to_string(samples);
    if (static_cast<int>(file_.samples.size()) == samples)
      return "more sample lines than the run's " + std::to_string(samples) + " samples";
    file_.samples.push_back(s);
    return "";
  }

  static std::string malformed(std::string_view text) {
    return "malformed line '" + std::string(text) + "'";
  }

  FoldFile& file_;
  std::size_t next_field_ = 0;
  bool have_fold_ = false;
  bool have_whole_ = false;
};

}  // namespace

std::string try_read_fold_file(common::ByteSource& source, const std::string& shown,
                               FoldFile& file) {
  file = FoldFile{};
  file.shown = shown;
  FoldLineReader lines(source, shown);
  std::string_view text;
  if (!lines.next(text))
    return lines.fault().empty() ? shown + ":1: not a fold file" : lines.fault();
  if (text != fold_format_line) {
    lines.refuse(text.starts_with("geneclust-cv fold file ")
                     ? "a fold file of another version of geneclust-cv: run its job again"
                     : "not a fold file of geneclust-cv (expected '" +
                           std::string(fold_format_line) + "')");
    return lines.fault();
  }
  Interpreter interpreter(file);
  std::string fault;  // the first, with its line number; told only once the file proves whole
  while (lines.next(text)) {
    if (!fault.empty()) continue;
    const std::string wrong = interpreter.line(text);
    if (!wrong.empty()) fault = shown + ":" + std::to_string(lines.line_number()) + ": " + wrong;
  }
  if (!lines.end_matches()) return lines.fault();
  if (fault.empty()) {
    const std::string wrong = interpreter.complete();
    if (!wrong.empty()) fault = shown + ":" + std::to_string(lines.line_number()) + ": " + wrong;
  }
  return fault;
}

FoldFile read_fold_file(common::ByteSource& source, const std::string& shown) {
  FoldFile file;
  const std::string fault = try_read_fold_file(source, shown, file);
  if (!fault.empty()) common::fail(common::Fault::input_file, fault);
  return file;
}

}  // namespace crossval
