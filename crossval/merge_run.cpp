#include "crossval/merge_run.hpp"

#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/output/result_set.hpp"
#include "common/run/run_guarded.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/fold_merge.hpp"
#include "crossval/run_names.hpp"
#include "crossval/summary.hpp"
#include "results/file_names.hpp"
#include "results/ranking_file.hpp"

namespace crossval {

void merge_fold_jobs(const CvOptions& options, common::TextWriter& out) {
  const std::string& folder = *options.merge;
  std::vector<std::string> inputs;
  if (options.names) inputs.push_back(*options.names);
  // The folder is locked before the set is read; which of the files a run can write this one
  // writes depends on the set, and an earlier run's others are removed.
  common::ResultSet results(folder, all_cv_file_names(), inputs);
  for (const std::string& note : results.notes()) common::warn("geneclust-cv", note);
  const MergedRun merged = merge_fold_files(folder);
  const CvSettings settings = merged.run.settings();
  const RunNames names =
      read_run_names(options.names, merged.run.genes, "the table of the fold files");
  // The ranking on all samples, which fold 0 left in the folder.
  const std::string ranking_file = results::folder_file(folder, results::relevance_file_name);
  const results::Ranking ranking =
      results::read_ranking(results::TextInput::result_file(ranking_file));
  if (static_cast<int>(ranking.genes.size()) != merged.run.genes)
    common::fail(common::Fault::input_file,
                 ranking_file + ": ranks " + std::to_string(ranking.genes.size()) +
                     " genes, the fold files' table has " + std::to_string(merged.run.genes));
  write_cv_files(results, {merged.result, settings, merged.classes, merged.labels, merged.run.genes,
                           ranking.genes, names.names()});
  results.commit(is_cv_file_name);
  print_summary(out, "the fold files of " + folder, merged.run.samples, merged.run.genes, settings,
                merged.result, folder);
}

}  // namespace crossval
