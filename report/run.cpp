#include "report/run.hpp"

#include <string>

#include "common/base/failure.hpp"
#include "common/base/version.hpp"
#include "common/output/text_writer.hpp"
#include "common/run/run_guarded.hpp"
#include "report/options.hpp"
#include "report/output_file.hpp"
#include "report/page.hpp"
#include "report/report_input.hpp"

namespace report {

int run_report(int argc, char** argv) {
  return common::run_guarded(common::named_options_reporting("geneclust-report"), [&] {
    common::TextWriter& out = common::standard_output();
    const Options options = parse_options(argc, argv);
    if (options.help) return out.text(usage_text);
    if (options.version) return out.text(std::string("geneclust-report ") + common::version + "\n");
    const ReportInput input = read_report_input(options.dir, options.names);
    const std::string page = render_page(input, common::version);
    const std::string output = options.output.value_or(folder_file(options.dir, "report.html"));
    write_whole_file(output, page);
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
