// Everything a report is drawn from: the result folder, its optional run record and
// cross-validation results, and the optional names file, read and checked together.
#pragma once

#include <optional>
#include <string>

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
};

// Reads the folder `dir` and, when given, the names file. Fails with Fault::input_file
// naming the file that is missing, malformed or at odds with the rest (a run record whose
// counts differ from the result files', a names file of another gene count).
ReportInput read_report_input(const std::string& dir, const std::optional<std::string>& names_path);

}  // namespace report
