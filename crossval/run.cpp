#include "crossval/run.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/class_symbols.hpp"
#include "common/failure.hpp"
#include "common/result_set.hpp"
#include "common/run_guarded.hpp"
#include "common/sample_table.hpp"
#include "common/thread_pool.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/options.hpp"
#include "crossval/summary.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/result_files.hpp"
#include "sampletable/result_names.hpp"

namespace crossval {
namespace {

// Every value must be finite: the folds normalise each gene anew, and a value that is not a
// number would stop one fold and not another.
void require_finite_values(const common::SampleTable<double>& table, const std::string& path) {
  for (int g = 0; g < table.genes; ++g)
    for (int s = 0; s < table.samples; ++s)
      if (!std::isfinite(table.by_gene[g][s]))
        common::fail(
            common::Fault::input_file,
            path + ": sample " + std::to_string(s + 1) + ", gene " + std::to_string(g + 1) +
                ": the value is not a finite number; cross-validation needs finite values");
}

std::vector<std::string> result_names() {
  std::vector<std::string> names = geneclust::result_file_names();
  for (const char* name : {accuracy_file_name, predictions_file_name, genes_file_name})
    names.emplace_back(name);
  return names;
}

}  // namespace

int run_crossval(int argc, char** argv) {
  const common::Reporting reporting{"geneclust-cv", /*fault_messages=*/false,
                                    /*usage_error_status=*/2,
                                    "Try 'geneclust-cv --help' for the usage."};
  return common::run_guarded(reporting, [&] {
    common::TextWriter& out = common::standard_output();
    const CvOptions options = parse_cv_options(argc, argv);
    if (options.help) {
      out.text(usage_text);
      return;
    }
    if (options.version) {
      out.text("geneclust-cv " GENECLUST_VERSION "\n");
      return;
    }

    std::vector<std::string> inputs = {options.table};
    if (options.names) inputs.push_back(*options.names);
    common::ResultSet results(options.output, result_names(), inputs);
    const auto table = common::read_sample_table<double>(options.table, /*refuse_empty=*/true);
    require_finite_values(table, options.table == "-" ? "standard input" : options.table);
    const common::ClassSymbols<int> classes =
        common::collect_class_symbols(std::span<const int>(table.labels));
    common::require_class_count(classes.count(), table.classes);
    std::vector<std::string> names;
    if (options.names) {
      names = sampletable::read_gene_names(*options.names);
      if (static_cast<int>(names.size()) < table.genes)
        common::fail(common::Fault::input_file,
                     *options.names + ": names " + std::to_string(names.size()) +
                         " genes, the table has " + std::to_string(table.genes));
    }

    CvSettings settings;
    settings.threshold = options.threshold;
    settings.seed = options.seed;
    settings.folds = options.folds.value_or(table.samples < 10 ? table.samples : 10);
    if (settings.folds > table.samples)
      common::fail(common::Fault::usage_error, "-k " + std::to_string(settings.folds) +
                                                   ": more folds than the table's " +
                                                   std::to_string(table.samples) + " samples");
    if (settings.folds < 2)
      common::fail(common::Fault::usage_error,
                   "the table has a single sample: nothing to hold out");

    const InputFloats floats(table, options.table);
    const int threads = options.threads.value_or(common::default_thread_count());
    common::ThreadPool pool(std::min(threads, settings.folds + 1));
    const bool show_progress = ::isatty(STDERR_FILENO) == 1;
    const CvResult result =
        cross_validate(table, floats, classes, settings, pool, [&](int done, int total) {
          if (show_progress)
            std::fprintf(stderr, "geneclust-cv: %d of %d selections done\n", done, total);
        });

    // geneclust's own files for the whole table, then the cross-validation's.
    std::vector<int> all(static_cast<std::size_t>(table.samples));
    for (int s = 0; s < table.samples; ++s) all[static_cast<std::size_t>(s)] = s;
    const geneclust::GeneColumns columns(table.by_gene, all, result.whole_moments);
    geneclust::write_result_files(results, result.whole, columns, table.labels, table.classes);
    write_cv_files(results, result, classes, table.labels, table.genes,
                   options.names ? &names : nullptr);
    geneclust::commit_result_files(results);

    print_summary(out, options.table == "-" ? "standard input" : options.table, table.samples,
                  table.genes, settings.folds, settings.folds == table.samples, settings,
                  result.scores, options.output);
  });
}

}  // namespace crossval
