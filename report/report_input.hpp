// Everything a report is drawn from: the result folder, its optional run record and
// cross-validation results, and the optional names file, read and checked together.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/cv_results.hpp"
#include "report/gene_labels.hpp"
#include "report/result_folder.hpp"
#include "results/names_file.hpp"
#include "results/run_record.hpp"

namespace report {

struct ReportInput {
  ResultFolder folder;
  std::optional<results::RecordedRun> run;
  std::optional<CvResults> cv;
  std::optional<results::NamesFile> names;
  GeneLabels labels{{}, {}};
  // What the program should tell on standard error: leftovers of stopped runs dealt with,
  // Cluster-n files of an earlier run beside this one's.
  std::vector<std::string> warnings;
};

// Reads the folder `dir` and, when given, the names file. The folder is read while no run puts
// results in place there (a shared lock; `waiting`, when given, is called before waiting for a
// run that holds it), and what runs stopped outright left there is first completed or removed,
// so that the files read are of one run. Fails with Fault::input_file naming the file that is
// missing, malformed or at odds with the rest (a run record whose counts differ from the result
// files', a names file of another gene count), or the folder when it holds an unfinished commit
// that cannot be completed from here.
ReportInput read_report_input(const std::string& dir, const std::optional<std::string>& names_path,
                              const std::function<void()>& waiting = {});

}  // namespace report
