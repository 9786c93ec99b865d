#include "crossval/run.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/base/thread_pool.hpp"
#include "common/base/version.hpp"
#include "common/output/result_set.hpp"
#include "common/run/class_warnings.hpp"
#include "common/run/notes.hpp"
#include "common/run/run_guarded.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/fold_file.hpp"
#include "crossval/fold_merge.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/options.hpp"
#include "crossval/stability_file.hpp"
#include "crossval/summary.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/result_files.hpp"
#include "geneclust/run_record.hpp"
#include "results/file_names.hpp"
#include "results/names_file.hpp"
#include "results/ranking_file.hpp"
#include "results/run_record.hpp"

namespace crossval {
namespace {

// Every value must be finite: the folds normalise each gene anew, and a value that is not a
// number would stop one fold and not another. The first such value in file order is named.
void require_finite_values(const common::SampleTable<double>& table, const std::string& path,
                           common::ThreadPool& pool) {
  constexpr int genes_per_task = 256;
  const int tasks = (table.genes + genes_per_task - 1) / genes_per_task;
  std::vector<long long> first(static_cast<std::size_t>(tasks), -1);  // sample * genes + gene
  pool.run(tasks, [&](int task, int) {
    const int end = std::min(table.genes, (task + 1) * genes_per_task);
    long long found = -1;
    for (int g = task * genes_per_task; g < end; ++g)
      for (int s = 0; s < table.samples; ++s)
        if (!std::isfinite(table.by_gene[g][s])) {
          const long long at = static_cast<long long>(s) * table.genes + g;
          if (found < 0 || at < found) found = at;
          break;
        }
    first[static_cast<std::size_t>(task)] = found;
  });
  long long at = -1;
  for (long long f : first)
    if (f >= 0 && (at < 0 || f < at)) at = f;
  if (at < 0) return;
  common::fail(common::Fault::input_file,
               path + ": sample " + std::to_string(at / table.genes + 1) + ", gene " +
                   std::to_string(at % table.genes + 1) +
                   ": the value is not a finite number; cross-validation needs finite values");
}

const std::vector<std::string> cv_file_names = {accuracy_file_name, predictions_file_name,
                                                genes_file_name};

std::vector<std::string> with(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// The names file at `path`, which must name the `genes` genes of `counted`.
std::optional<results::NamesFile> read_names(const std::optional<std::string>& path, int genes,
                                             const std::string& counted) {
  if (!path) return std::nullopt;
  results::NamesFile names = results::read_names_file(*path);
  results::require_gene_count(names, genes, counted);
  return names;
}

// The cross-validation's files, the named predictions among them when classes have names.
std::vector<std::string> cv_files(bool named) {
  std::vector<std::string> names = with(cv_file_names, {stability_file_name});
  if (named) names.push_back(named_predictions_file_name);
  return names;
}

// Stages the cross-validation's files; `ranking` is the ranking on all samples.
void write_all_cv_files(common::ResultSet& results, const CvResult& result,
                        const common::ClassSymbols<int>& classes, const std::vector<int>& labels,
                        const std::vector<results::RankedGene>& ranking,
                        const std::optional<results::NamesFile>& names) {
  write_cv_files(results, result, classes, labels, static_cast<int>(ranking.size()),
                 names ? &names->genes : nullptr);
  write_stability_file(results, result, ranking, names ? &*names : nullptr);
  if (names) write_named_predictions(results, result, classes, labels, *names);
}

// Writes geneclust's own files for the selection on all samples into `results`.
void write_whole_table_files(common::ResultSet& results, const common::SampleTable<double>& table,
                             const CvResult& result, common::ThreadPool& pool) {
  std::vector<int> all(static_cast<std::size_t>(table.samples));
  for (int s = 0; s < table.samples; ++s) all[static_cast<std::size_t>(s)] = s;
  const geneclust::GeneColumns columns(table.by_gene, all, result.whole_moments);
  geneclust::write_result_files(results, result.whole, columns, table.labels, table.classes, {},
                                &pool);
}

// The warning of a selection on all samples whose best gene hardly separates the classes.
void warn_if_little_information(const geneclust::Selection& whole, const std::string& table) {
  if (!whole.ranking.empty())
    if (auto warning = common::low_information_warning(whole.ranking.front().relevance))
      common::warn_about_table("geneclust-cv", table, *warning);
}

// --merge DIR: the files of a single run from a complete set of fold files.
void merge(const CvOptions& options, common::TextWriter& out) {
  const std::string& folder = *options.merge;
  std::vector<std::string> inputs;
  if (options.names) inputs.push_back(*options.names);
  common::ResultSet results(folder, cv_files(options.names.has_value()), inputs);
  common::tell_notes("geneclust-cv", results.notes());
  const MergedRun merged = merge_fold_files(folder);
  const std::optional<results::NamesFile> names =
      read_names(options.names, merged.run.genes, "the table of the fold files");
  // The ranking on all samples, which fold 0 left in the folder.
  const results::Ranking ranking = results::read_ranking(
      results::TextInput::result_file(results::folder_file(folder, results::relevance_file_name)));
  if (static_cast<int>(ranking.genes.size()) != merged.run.genes)
    common::fail(common::Fault::input_file,
                 results::folder_file(folder, results::relevance_file_name) + ": ranks " +
                     std::to_string(ranking.genes.size()) + " genes, the fold files' table has " +
                     std::to_string(merged.run.genes));
  write_all_cv_files(results, merged.result, merged.classes, merged.labels, ranking.genes, names);
  results.commit();
  CvSettings settings;
  settings.threshold = merged.run.threshold;
  settings.folds = merged.run.folds;
  settings.seed = merged.run.seed;
  print_summary(out, "the fold files of " + folder, merged.run.samples, merged.run.genes,
                settings.folds, settings.folds == merged.run.samples, settings,
                merged.result.scores, folder);
}

}  // namespace

int run_crossval(int argc, char** argv) {
  return common::run_guarded(common::named_options_reporting("geneclust-cv"), [&] {
    common::TextWriter& out = common::standard_output();
    const CvOptions options = parse_cv_options(argc, argv);
    if (options.help) {
      out.text(usage_text);
      return;
    }
    if (options.version) {
      out.text(std::string("geneclust-cv ") + common::version + "\n");
      return;
    }
    if (options.merge) {
      merge(options, out);
      return;
    }

    std::vector<std::string> inputs = {options.table};
    if (options.names) inputs.push_back(*options.names);
    const std::vector<std::string> whole_names =
        with(results::result_file_names(), results::run_record_file_names());
    const std::vector<std::string> final_names =
        !options.fold        ? with(whole_names, cv_files(options.names.has_value()))
        : *options.fold == 0 ? with(whole_names, {fold_file_name(0)})
                             : std::vector<std::string>{fold_file_name(*options.fold)};
    // A fold job shares its folder with the other jobs of its run: it waits for the folder only
    // while its file is put in place.
    common::ResultSet results(
        options.output, final_names, inputs,
        options.fold ? common::FolderLock::while_committing : common::FolderLock::whole_run);
    common::tell_notes("geneclust-cv", results.notes());
    const int threads = options.threads ? common::capped_thread_count(*options.threads)
                                        : common::default_thread_count();
    std::vector<common::MidpointFloats::Reading> midpoint_readings;
    const auto table = read_table_keeping_midpoints(options.table, threads, midpoint_readings);
    common::ThreadPool pool(threads);
    const std::string shown_table = options.table == "-" ? "standard input" : options.table;
    require_finite_values(table, shown_table, pool);
    const common::ClassSymbols<int> classes =
        common::collect_class_symbols(std::span<const int>(table.labels));
    common::require_class_count(classes.count(), table.classes);
    if (auto warning = common::class_size_warning(table.labels, table.classes))
      common::warn_about_table("geneclust-cv", options.table, *warning);
    const std::optional<results::NamesFile> names_file =
        read_names(options.names, table.genes, "the table " + shown_table);
    const std::vector<std::string> names =
        names_file ? names_file->genes : std::vector<std::string>{};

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
    if (options.fold && *options.fold > settings.folds)
      common::fail(common::Fault::usage_error, "--fold " + std::to_string(*options.fold) +
                                                   ": the run has " +
                                                   std::to_string(settings.folds) + " folds");

    // The table's checksum is read beside the folds when there is more than one thread: on
    // many threads hashing the file alone would be a fifth of the run.
    // Its thread leaves the stop signals to the main thread, as the pool's do.
    // A thread the system refuses leaves the hashing to the end of the run.
    const auto hash = [&options](bool beside) {
      return [&options, beside] {
        if (beside) common::block_stop_signals_in_this_thread();
        return results::fingerprint_input(options.table);
      };
    };
    std::future<std::optional<results::InputFingerprint>> fingerprint;
    if (threads > 1) {
      try {
        fingerprint = std::async(std::launch::async, hash(true));
      } catch (const std::system_error&) {
      }
    }
    if (!fingerprint.valid()) fingerprint = std::async(std::launch::deferred, hash(false));
    const InputFloats floats(table, midpoint_readings);
    const bool show_progress = ::isatty(STDERR_FILENO) == 1 && !options.fold;
    const CvResult result = cross_validate(
        table, floats, classes, settings, pool,
        [&](int done, int total) {
          if (show_progress)
            std::fprintf(stderr, "geneclust-cv: %d of %d selections done\n", done, total);
        },
        options.fold);

    results::RunRecord record =
        geneclust::make_run_record("geneclust-cv", argc, argv, options.table, fingerprint.get(),
                                   table.samples, table.genes, table.classes, settings.threshold);
    record.clusters = result.whole.cluster_count();
    if (options.fold) {
      if (!record.input.fingerprint)
        common::fail(common::Fault::input_file,
                     shown_table + ": cannot be read again for its checksum");
      const RunIdentity run{record.input.fingerprint->sha256,
                            table.samples,
                            table.genes,
                            table.classes,
                            settings.folds,
                            settings.seed,
                            settings.threshold};
      if (*options.fold == 0) {
        write_whole_table_files(results, table, result, pool);
        geneclust::write_clusters_tsv(results, result.whole, names);
        geneclust::write_run_json(results, record);
        write_whole_file(results, run, result.scores);
        geneclust::commit_result_files(results);
        warn_if_little_information(result.whole, options.table);
      } else {
        write_fold_file(results, run, *options.fold,
                        result.folds[static_cast<std::size_t>(*options.fold - 1)], classes,
                        table.labels);
        results.commit();
      }
      out.text("geneclust-cv: fold " + std::to_string(*options.fold) + " of " +
               std::to_string(settings.folds) + " written to " +
               results.shown(fold_file_name(*options.fold)) + "\n");
      return;
    }

    // geneclust's own files for the whole table, its machine-readable record, then the
    // cross-validation's.
    write_whole_table_files(results, table, result, pool);
    geneclust::write_clusters_tsv(results, result.whole, names);
    geneclust::write_run_json(results, record);
    write_all_cv_files(results, result, classes, table.labels, ranking_of(result.whole),
                       names_file);
    geneclust::commit_result_files(results);
    print_summary(out, shown_table, table.samples, table.genes, settings.folds,
                  settings.folds == table.samples, settings, result.scores, options.output);
    out.flush();
    warn_if_little_information(result.whole, options.table);
  });
}

}  // namespace crossval
