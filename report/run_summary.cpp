/*
 * Writes the table of run facts row by row, combining two sources: the counts and classes read
 * from the result files, and the optional run record. A fact that only the record can give falls
 * back to a "not recorded" text or loses its row. Paths and strings taken from the record pass
 * through bidi_isolated before they are joined with other text.
 */
#include "report/run_summary.hpp"

#include "report/bidi_isolation.hpp"
#include "report/sample_columns.hpp"
#include "svg/number_text.hpp"

namespace report {
namespace {

void row(svg::Writer& out, std::string_view name, std::string_view value) {
  out.open("tr");
  out.element("th", name);
  out.element("td", value);
  out.close();
}

// Rebuilds one command line from its words. An empty word is shown as '' so that it stays visible
// as an argument.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    // A word that would not survive a shell as it is gets single quotes.
    const bool plain =
        !word.empty() && word.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos;
    std::string shown;
    if (plain) {
      shown = word;
    } else {
      shown += '\'';
      // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
      // and opens them again: it's becomes 'it'\''s'.
      for (char c : word) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
      shown += '\'';
    }
    // Isolation comes after quoting, so the quotes belong to the word they enclose.
    text += bidi_isolated(shown);
  }
  return text;
}

// Gives entries such as "tumor (class 2): 30 samples". The number in brackets is dropped when the
// label already reads "class 2".
std::string class_breakdown(const ReportInput& input) {
  std::string text;
  for (const ClassGroup& group : group_by_class(input.folder.relevant.labels)) {
    if (!text.empty()) text += "; ";
    const std::string name = input.labels.class_label(group.label);
    const std::string number = "class " + std::to_string(group.label);
    text += name + (name == number ? "" : " (" + number + ")") + ": " +
            svg::grouped_integer(static_cast<long long>(group.samples.size())) + " samples";
  }
  return text;
}

}  // namespace

void write_run_summary(svg::Writer& out, const ReportInput& input, const std::string& version) {
  const ResultFolder& folder = input.folder;
  const results::RecordedRun* run = input.run ? &*input.run : nullptr;
  const std::string source = run ? "run.json" : "the result files (the folder has no run.json)";
  out.open("table", svg::Attributes().set("class", "run"));
  row(out, "Result folder", bidi_isolated(folder.dir));
  row(out, "Table",
      svg::grouped_integer(folder.sample_count()) + " samples \xC3\x97 " +
          svg::grouped_integer(folder.gene_count()) + " genes, " +
          std::to_string(folder.relevant.classes) + " classes");
  row(out, "Classes", class_breakdown(input));
  // A record may lack the threshold, so both the record and the field are tested before the value
  // is read.
  row(out, "Similarity threshold",
      run && run->threshold ? svg::number_text(*run->threshold, 6)
                            : "not recorded in this folder (geneclust's default is 0.9)");
  std::string clusters = std::to_string(folder.cluster_count()) + " (Cluster-1 to Cluster-" +
                         std::to_string(folder.cluster_count()) + ")";
  // Without this the text for no clusters would read "Cluster-1 to Cluster-0".
  if (folder.cluster_count() == 0) clusters = "0: no gene had a relevance above 0";
  // Leftover files are taken to be numbered straight on from the current clusters: with 12
  // clusters and 3 leftovers the text names Cluster-13 to Cluster-15.
  const int stale = folder.stale_cluster_files;
  const std::string first_stale = "Cluster-" + std::to_string(folder.cluster_count() + 1);
  if (stale == 1)
    clusters += "; " + first_stale + " is left over from an earlier run and was ignored";
  if (stale > 1)
    clusters += "; " + first_stale + " to Cluster-" +
                std::to_string(folder.cluster_count() + stale) +
                " are left over from an earlier run and were ignored";
  row(out, "Clusters", clusters);
  std::string program = "not recorded (the folder has no run.json)";
  if (run)
    program = bidi_isolated(run->program.value_or("geneclust")) + " " +
              bidi_isolated(run->version.value_or("(version not recorded)"));
  row(out, "Program", program);
  // The size and the checksum only complete the path; without a recorded path the row is left out
  // even if they are known.
  if (run && run->input_path) {
    std::string file = bidi_isolated(*run->input_path);
    if (run->input_bytes) file += ", " + svg::grouped_integer(*run->input_bytes) + " bytes";
    if (run->input_sha256) file += ", SHA-256 " + bidi_isolated(*run->input_sha256);
    row(out, "Input file", file);
  }
  if (run && !run->command_line.empty()) row(out, "Command line", joined(run->command_line));
  row(out, "Cross-validation",
      input.cv ? "geneclust-cv output: " + std::to_string(input.cv->folds) + " folds"
               : "none in this folder (no cv_accuracy.tsv)");
  row(out, "Gene names",
      input.names ? bidi_isolated(input.names->path) : "none given: genes are shown by number");
  row(out, "Facts taken from", source);
  row(out, "Report written by", "geneclust-report " + version);
  out.close();
  out.raw("\n");
}

}  // namespace report
