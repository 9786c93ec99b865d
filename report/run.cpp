#include "report/run.hpp"

#include <new>

#include "common/base/failure.hpp"
#include "report/options.hpp"
#include "report/output_file.hpp"
#include "report/page.hpp"
#include "report/report_input.hpp"

namespace report {

RunOutcome run_report(const std::vector<std::string>& args, const std::string& version) {
  RunOutcome outcome;
  try {
    const Options options = parse_options(args);
    if (options.help) {
      outcome.out = usage_text;
      return outcome;
    }
    if (options.version) {
      outcome.out = "geneclust-report " + version + "\n";
      return outcome;
    }
    const ReportInput input = read_report_input(options.dir, options.names);
    const std::string page = render_page(input, version);
    const std::string output = options.output.value_or(folder_file(options.dir, "report.html"));
    write_whole_file(output, page);
    outcome.out = output + ": " + std::to_string(page.size()) + " bytes\n";
  } catch (const common::Failure& failure) {
    outcome.status = 1;
    outcome.err = "geneclust-report: " + failure.detail() + "\n";
    if (failure.fault() == common::Fault::unrecognised_option)
      outcome.err += "Try 'geneclust-report --help' for the usage.\n";
  } catch (const std::bad_alloc&) {
    outcome.status = 1;
    outcome.err = "geneclust-report: out of memory\n";
  }
  return outcome;
}

}  // namespace report
