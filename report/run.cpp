#include "report/run.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/version.hpp"
#include "common/output/output_path.hpp"
#include "common/output/staged_file.hpp"
#include "common/output/text_writer.hpp"
#include "common/run/run_guarded.hpp"
#include "report/options.hpp"
#include "report/page.hpp"
#include "report/report_input.hpp"
#include "results/file_names.hpp"

namespace report {
namespace {

// Every file of the folder `dir` a report may read, and the names file.
std::vector<common::ReadFile> report_inputs(const std::string& dir,
                                            const std::optional<std::string>& names) {
  std::vector<std::string> read = results::result_file_names();
  for (std::string& name : results::run_record_file_names()) read.push_back(std::move(name));
  for (const char* name : {"cv_accuracy.tsv", "cv_predictions.tsv", "cv_genes.tsv"})
    read.emplace_back(name);
  std::vector<common::ReadFile> inputs;
  for (const std::string& name : read)
    inputs.push_back({"the result file", folder_file(dir, name)});
  if (names) inputs.push_back({"the names file", *names});
  return inputs;
}

}  // namespace

int run_report(int argc, char** argv) {
  return common::run_guarded(common::named_options_reporting("geneclust-report"), [&] {
    common::TextWriter& out = common::standard_output();
    const Options options = parse_options(argc, argv);
    if (options.help) return out.text(usage_text);
    if (options.version) return out.text(std::string("geneclust-report ") + common::version + "\n");
    const std::string output = options.output.value_or(folder_file(options.dir, "report.html"));
    // Checked before anything is read: the page never replaces what it is drawn from, nor
    // anything but a regular file.
    common::check_output_path(output, "the page", report_inputs(options.dir, options.names));
    const ReportInput input = read_report_input(options.dir, options.names, [&] {
      std::fprintf(stderr, "geneclust-report: %s: waiting for the run writing its results there\n",
                   options.dir.c_str());
    });
    for (const std::string& warning : input.warnings)
      std::fprintf(stderr, "geneclust-report: %s\n", warning.c_str());
    const std::string page = render_page(input, common::version);
    common::StagedFile file(output);
    file.out().text(page);
    file.finish();
    common::StagedFile* const files[] = {&file};
    for (const std::string& note : common::commit_together(files))
      common::warn("geneclust-report", note);
    // A page written but not announced (standard output closed or full) is still an error.
    try {
      out.text(output + ": " + std::to_string(page.size()) + " bytes\n");
      out.flush();
    } catch (const common::Failure&) {
      common::fail(common::Fault::output_file, "standard output: cannot be written");
    }
  });
}

}  // namespace report
