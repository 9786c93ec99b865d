/*
 * Parses the options inside run_guarded, so that usage errors are raised under its guard, and then
 * does one of four things, tried in this order: print the usage, print the version, merge a folder
 * of fold files, or run on a table.
 */
#include "crossval/run.hpp"

#include <string>

#include "common/base/version.hpp"
#include "common/run/run_guarded.hpp"
#include "crossval/merge_run.hpp"
#include "crossval/options.hpp"
#include "crossval/table_run.hpp"

namespace crossval {

int run_crossval(int argc, char** argv) {
  return common::run_guarded(common::named_options_reporting("geneclust-cv"), [&] {
    common::TextWriter& out = common::standard_output();
    const CvOptions options = parse_cv_options(argc, argv);
    if (options.help) {
      out.text(usage_text);
    } else if (options.version) {
      out.text(std::string("geneclust-cv ") + common::version + "\n");
    } else if (options.merge) {
      merge_fold_jobs(options, out);
    } else {
      run_on_table(options, argc, argv, out);
    }
  });
}

}  // namespace crossval
