#include "crossval/summary.hpp"

#include "crossval/cv_files.hpp"

namespace crossval {

void print_summary(common::TextWriter& out, const std::string& table, int samples, int genes,
                   int folds, bool leave_one_out, const CvSettings& settings, const Scores& scores,
                   const std::string& folder) {
  out.text(table);
  out.text(": ");
  out.integer(samples);
  out.text(" samples, ");
  out.integer(genes);
  out.text(" genes; ");
  out.integer(folds);
  if (leave_one_out) {
    out.text(" folds (leave-one-out)");
  } else {
    out.text(" stratified folds (seed ");
    out.text(std::to_string(settings.seed));
    out.text(")");
  }
  out.text(", threshold ");
  out.fixed(settings.threshold);
  out.text("\n\nK-nearest-neighbour accuracy (%)\n");
  const struct {
    const char* what;
    int correct;
  } rows[] = {{"every gene", scores.full},
              {"relevant genes chosen inside each fold", scores.relevant_inside},
              {"cluster mean genes chosen inside each fold", scores.mean_inside},
              {"relevant genes chosen on all samples", scores.relevant_all_samples},
              {"cluster mean genes chosen on all samples", scores.mean_all_samples}};
  for (const auto& row : rows) {
    const std::string what = row.what;
    out.text("  ");
    out.text(what);
    out.text(std::string(44 - what.size(), ' '));
    out.fixed_width(static_cast<double>(accuracy_percent(row.correct, samples)), 6, 2);
    out.text("\n");
  }
  out.text(
      "\nThe figures chosen inside each fold are the honest estimate: there the held-out samples\n"
      "never helped to choose the genes they are scored on. The figures chosen on all samples\n"
      "are what geneclust and looeval report on the whole table; they are optimistic, because\n"
      "every scored sample helped to choose its genes.\n\nResults in ");
  out.text(folder);
  out.text("\n");
}

}  // namespace crossval
