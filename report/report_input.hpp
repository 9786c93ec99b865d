// Everything a report is drawn from: the result folder, its optional run record and
// cross-validation results, and the optional names file, read and checked together.
#pragma once

#include <optional>
#include <string>

#include "report/cv_results.hpp"
#include "report/gene_labels.hpp"
#include "report/name_table.hpp"
#include "report/result_folder.hpp"
#include "report/run_record.hpp"

namespace report {

struct ReportInput {
  ResultFolder folder;
  std::optional<RunRecord> run;
  std::optional<CvResults> cv;
  std::optional<NameTable> names;
  GeneLabels labels{{}, {}};
};

// Reads the folder `dir` and, when given, the names file. Fails with Fault::input_file
// naming the file that is missing, malformed or at odds with the rest (a run record whose
// counts differ from the result files', a names file of another gene count).
ReportInput read_report_input(const std::string& dir, const std::optional<std::string>& names_path);

}  // namespace report
