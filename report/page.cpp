/*
 * Assembles the report as one HTML string by driving a single svg::Writer from the doctype to the
 * closing html tag. render_page writes the head with its inline style sheet, the lead and the
 * navigation, then the five sections in their numbered order, leaving the figures to other
 * modules. close() takes no element name, so opens and closes must balance in nesting order. The
 * input is only read; missing cross-validation results or names change what a section holds, not
 * the order of the sections.
 */
#include "report/page.hpp"

#include "common/run/class_warnings.hpp"
#include "report/accuracy_figure.hpp"
#include "report/bidi_isolation.hpp"
#include "report/cluster_figure.hpp"
#include "report/cv_round_figures.hpp"
#include "report/heatmap_figure.hpp"
#include "report/page_style.hpp"
#include "report/relevance_figure.hpp"
#include "report/run_summary.hpp"
#include "report/stability_figure.hpp"
#include "svg/number_text.hpp"
#include "svg/writer.hpp"

namespace report {
namespace {

// Leaves the section element open for the caller's content, so each call needs a matching
// close_section. The id is the anchor that the navigation links to.
void open_section(svg::Writer& out, const char* id, const std::string& heading) {
  out.open("section", svg::Attributes().set("id", id));
  out.element("h2", heading);
}

void close_section(svg::Writer& out) {
  out.close();
  out.raw("\n");
}

// Builds the labels of both heatmaps in one pass, then writes the two figures behind a pair of
// radio buttons. Index r stands for rank r + 1 in the ranking and for cluster r + 1 in the
// clusters, so both lists need at least cluster_count() entries. The rows are pushed in that order
// because the figure expects one row per value column of its table.
void write_heatmaps(svg::Writer& out, const ReportInput& input) {
  const ResultFolder& folder = input.folder;
  const GeneLabels& labels = input.labels;
  const std::string k = std::to_string(folder.cluster_count());
  std::vector<HeatmapRow> relevant_rows, mean_rows;
  for (int r = 0; r < folder.cluster_count(); ++r) {
    const RankedGene& ranked = folder.ranking[static_cast<std::size_t>(r)];
    relevant_rows.push_back({labels.short_label(ranked.gene),
                             "rank " + std::to_string(r + 1) + ": " +
                                 labels.full_label(ranked.gene) + ", dependency degree " +
                                 svg::fixed_text(ranked.relevance, 6)});
    const auto& cluster = folder.clusters[static_cast<std::size_t>(r)];
    // The leader is the first gene of its cluster, so a cluster must not be empty.
    const int leader = cluster.front().gene;
    // Counts the members besides the leader: four genes give " +3", and a lone leader gets no
    // suffix.
    const std::string more = cluster.size() > 1 ? " +" + std::to_string(cluster.size() - 1) : "";
    mean_rows.push_back({std::to_string(r + 1) + ". " + labels.short_label(leader) + more,
                         "cluster " + std::to_string(r + 1) + ": mean of " +
                             std::to_string(cluster.size()) + " genes led by " +
                             labels.full_label(leader)});
  }

  open_section(out, "heatmaps", "3. Heatmaps of the selected genes");
  out.element("p",
              "Each row is a gene, each column a sample; samples are grouped by class. The values "
              "are those of geneclust's result tables: genes normalised to mean 0 and standard "
              "deviation 1, and cluster means of such genes, so a colour reads in standard "
              "deviations (SD) from the gene's mean.");
  // The buttons and the heatmaps div have to stay siblings in this order: the style sheet picks
  // the hidden figure with ":checked ~ .heatmaps", which reaches only later siblings of the
  // button.
  out.open("div", svg::Attributes().set("class", "switch"));
  out.element("span", "Rows:");
  // Checked from the start, so the page opens with the relevant genes; the shared name makes the
  // two buttons exclude each other.
  out.leaf("input", svg::Attributes()
                        .set("type", "radio")
                        .set("name", "heatmap-rows")
                        .set("id", "show-relevant")
                        .set("checked", "checked"));
  out.element("label", svg::Attributes().set("for", "show-relevant"),
              "the " + k + " most relevant genes (actualgenes.txt)");
  out.leaf(
      "input",
      svg::Attributes().set("type", "radio").set("name", "heatmap-rows").set("id", "show-means"));
  out.element("label", svg::Attributes().set("for", "show-means"),
              "the " + k + " cluster mean genes (meangenes.txt)");
  out.open("div", svg::Attributes().set("class", "heatmaps"));
  FigureText relevant;
  // The style sheet's hiding rules name this id and figure-heatmap-means below; changing one here
  // alone would stop the switch from hiding that figure.
  relevant.id = "figure-heatmap-relevant";
  relevant.title = "Heatmap: the " + k + " most relevant genes by sample";
  relevant.description = "Heatmap of the " + k +
                         " most relevant genes (rows, most relevant on top) by sample (columns).";
  relevant.caption = "Rows in order of relevance, the most relevant on top.";
  write_heatmap_figure(out, relevant, folder.relevant, relevant_rows, labels);
  FigureText means;
  means.id = "figure-heatmap-means";
  means.title = "Heatmap: the " + k + " cluster mean genes by sample";
  means.description =
      "Heatmap of the " + k + " cluster mean genes (rows, cluster 1 on top) by sample (columns).";
  means.caption =
      "Each row is the mean of a cluster's genes, the negated members negated, labelled by its "
      "leader and the number of members joined to it.";
  write_heatmap_figure(out, means, folder.means, mean_rows, labels);
  out.close();  // .heatmaps
  out.close();  // .switch
  close_section(out);
}

// Runs with or without cross-validation results, so the navigation link has a target and the
// warning can appear in either case.
void write_cross_validation(svg::Writer& out, const ReportInput& input) {
  open_section(out, "cross-validation", "5. Cross-validation");
  // The accuracies of genes that hardly separate the classes come with the programs' warning.
  const std::vector<results::RankedGene>& ranking = input.folder.ranking;
  // The first entry is the most relevant gene; an empty ranking counts as relevance 0 instead of
  // being indexed.
  if (auto warning = common::low_information_warning(ranking.empty() ? 0 : ranking[0].relevance))
    out.element("p", svg::Attributes().set("class", "warning"), "Warning: " + *warning + ".");
  if (!input.cv) {
    out.element(
        "p",
        "This folder holds no geneclust-cv output (cv_accuracy.tsv, cv_predictions.tsv, "
        "cv_genes.tsv): run geneclust-cv on the same table into this folder to see how well "
        "the selected genes classify samples they were not chosen on.");
  } else {
    const CvResults& cv = *input.cv;
    write_accuracy_figure(out, cv, input.folder.gene_count());
    // An empty confusion table gets no figure. Class names are optional: without a names file an
    // empty map is passed.
    if (!cv.confusion.empty())
      write_confusion_figure(out, cv,
                             input.names ? input.names->classes : std::map<int, std::string>{});
    // These three parts are drawn only if the results hold them, while the accuracy and stability
    // figures are written whenever there are results.
    if (cv.repeats) write_repeats_figure(out, cv);
    if (cv.permutations) write_permutation_figure(out, cv);
    if (cv.thresholds) write_threshold_figure(out, cv);
    write_stability_figure(out, cv, input.folder, input.labels);
  }
  close_section(out);
}

}  // namespace

std::string render_page(const ReportInput& input, const std::string& version) {
  const ResultFolder& folder = input.folder;
  svg::Writer out;
  out.raw("<!DOCTYPE html>\n");
  out.open("html", svg::Attributes().set("lang", "en"));
  out.open("head");
  out.leaf("meta", svg::Attributes().set("charset", "utf-8"));
  out.leaf("meta", svg::Attributes()
                       .set("name", "viewport")
                       .set("content", "width=device-width, initial-scale=1"));
  // The folder path is isolated because right-to-left characters in it could otherwise reorder the
  // text around it.
  out.element("title", "geneclust report: " + bidi_isolated(folder.dir));
  out.open("style");
  // Written raw because HTML does not decode entities inside a style element, so the quoted font
  // names must arrive unescaped.
  out.raw(page_style);
  out.close();
  out.close();  // head
  out.raw("\n");
  out.open("body");
  out.open("header");
  out.element("h1", "geneclust report");
  out.element(
      "p", svg::Attributes().set("class", "lead"),
      "Result folder " + bidi_isolated(folder.dir) + ": " +
          svg::grouped_integer(folder.gene_count()) + " genes ranked by dependency degree, " +
          std::to_string(folder.cluster_count()) + " supervised gene clusters, " +
          svg::grouped_integer(folder.sample_count()) + " samples" +
          (input.cv ? ", cross-validated in " + std::to_string(input.cv->folds) + " folds." : "."));
  out.open("nav");
  out.open("ol");
  // Each target must equal the id of a section below, and the order follows the numbers in the
  // headings.
  const char* const sections[][2] = {{"#run", "The run"},
                                     {"#relevance", "Relevance"},
                                     {"#heatmaps", "Heatmaps"},
                                     {"#clusters", "Clusters"},
                                     {"#cross-validation", "Cross-validation"}};
  for (const auto& [target, name] : sections) {
    out.open("li");
    out.element("a", svg::Attributes().set("href", target), name);
    out.close();
  }
  out.close();
  out.close();  // nav
  out.close();  // header
  out.raw("\n");

  open_section(out, "run", "1. The run");
  write_run_summary(out, input, version);
  close_section(out);

  open_section(out, "relevance", "2. Relevance of every gene");
  write_relevance_figure(out, folder, input.labels);
  close_section(out);

  write_heatmaps(out, input);

  open_section(out, "clusters", "4. Clusters");
  write_cluster_figure(out, folder, input.labels);
  close_section(out);

  write_cross_validation(out, input);

  out.element("footer",
              "Written by geneclust-report " + version + " from the files of " +
                  bidi_isolated(folder.dir) +
                  ". The page is self-contained: it runs no script and loads no other file.");
  out.close();  // body
  out.close();  // html
  out.raw("\n");
  return out.markup();
}

}  // namespace report
