#include "crossval/table_run.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/base/thread_pool.hpp"
#include "common/output/result_set.hpp"
#include "common/run/class_warnings.hpp"
#include "common/run/run_guarded.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/fold_file.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/run_names.hpp"
#include "crossval/stability_file.hpp"
#include "crossval/summary.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/result_files.hpp"
#include "geneclust/run_record.hpp"
#include "results/file_names.hpp"
#include "results/run_record.hpp"

namespace crossval {
namespace {

[[noreturn]] void usage_error(const std::string& what) {
  common::fail(common::Fault::usage_error, what);
}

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

std::vector<std::string> with(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// The settings the command line gives; the fold count waits for the table.
CvSettings requested_settings(const CvOptions& options) {
  CvSettings settings;
  settings.threshold = options.threshold;
  settings.seed = options.seed;
  settings.repeats = options.repeats.value_or(1);
  settings.permutations = options.permutations.value_or(0);
  settings.thresholds = options.thresholds;
  settings.inner_folds = options.inner_folds.value_or(5);
  return settings;
}

std::optional<CvPart> requested_part(const CvOptions& options) {
  if (options.fold) return CvPart{CvPart::Kind::fold, *options.fold};
  if (options.repeat) return CvPart{CvPart::Kind::repeat, *options.repeat};
  if (options.permutation) return CvPart{CvPart::Kind::permutation, *options.permutation};
  return std::nullopt;
}

// The files the run may write: a job its part's file (fold 0 with geneclust's files), a whole
// run geneclust's files and every file of a cross-validation, an earlier run's among them
// being removed.
std::vector<std::string> final_names(const std::optional<CvPart>& part) {
  const std::vector<std::string> whole_names =
      with(results::result_file_names(), results::run_record_file_names());
  if (!part) return with(whole_names, all_cv_file_names());
  if (part->kind == CvPart::Kind::fold && part->index == 0)
    return with(whole_names, {part_file_name(*part)});
  return {part_file_name(*part)};
}

// The fold count, once the table's size is known, and what it rules out.
void settle_folds(CvSettings& settings, const CvOptions& options, int samples) {
  settings.folds = options.folds.value_or(samples < 10 ? samples : 10);
  if (settings.folds > samples)
    usage_error("-k " + std::to_string(settings.folds) + ": more folds than the table's " +
                std::to_string(samples) + " samples");
  if (settings.folds < 2) usage_error("the table has a single sample: nothing to hold out");
  if (options.fold && *options.fold > settings.folds)
    usage_error("--fold " + std::to_string(*options.fold) + ": the run has " +
                std::to_string(settings.folds) + " folds");
  if (settings.repeats > 1 && settings.folds == samples)
    usage_error("--repeats " + std::to_string(settings.repeats) + ": leave-one-out (-k " +
                std::to_string(samples) + ") has a single split, so it cannot be repeated");
  // The largest fold leaves the fewest training samples for the inner folds to split.
  const int training = samples - (samples + settings.folds - 1) / settings.folds;
  if (!settings.thresholds.empty() && settings.inner_folds > training)
    usage_error("--inner-folds " + std::to_string(settings.inner_folds) +
                ": more inner folds than the " + std::to_string(training) +
                " training samples of the largest fold leave");
}

// The table's checksum, read beside the folds when there is more than one thread: on many
// threads hashing the file alone would be a fifth of the run. Its thread leaves the stop
// signals to the main thread, as the pool's do; a thread the system refuses leaves the hashing
// to the end of the run.
std::future<std::optional<results::InputFingerprint>> fingerprint_beside(const std::string& path,
                                                                         int threads) {
  const auto hash = [path](bool beside) {
    return [path, beside] {
      if (beside) common::block_stop_signals_in_this_thread();
      return results::fingerprint_input(path);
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
  return fingerprint;
}

// The warning of a selection on all samples whose best gene hardly separates the classes.
void warn_if_little_information(const geneclust::Selection& whole, const std::string& table) {
  if (!whole.ranking.empty())
    if (auto warning = common::low_information_warning(whole.ranking.front().relevance))
      common::warn_about_table("geneclust-cv", table, *warning);
}

// What the run has read and found, for writing its files.
struct RunOutcome {
  const common::SampleTable<double>& table;
  const common::ClassSymbols<int>& classes;
  const CvSettings& settings;
  const CvResult& result;
  const RunNames& names;
  const results::RunRecord& record;
};

// Writes geneclust's own files for the selection on all samples, its clusters.tsv and run.json.
void write_whole_table_files(common::ResultSet& set, const RunOutcome& run,
                             common::ThreadPool& pool) {
  const common::SampleTable<double>& table = run.table;
  std::vector<int> all(static_cast<std::size_t>(table.samples));
  for (int s = 0; s < table.samples; ++s) all[static_cast<std::size_t>(s)] = s;
  const geneclust::GeneColumns columns(table.by_gene, all, run.result.whole_moments);
  geneclust::write_result_files(set, run.result.whole, columns, table.labels, table.classes, {},
                                &pool);
  const std::vector<std::string> no_names;
  geneclust::write_clusters_tsv(set, run.result.whole,
                                run.names.genes() ? *run.names.genes() : no_names);
  geneclust::write_run_json(set, run.record);
}

// A job: its part's file, and for fold 0 geneclust's files too.
void write_part(common::ResultSet& set, const RunOutcome& run, const CvPart& part,
                const std::string& shown_table, common::ThreadPool& pool) {
  if (!run.record.input.fingerprint)
    common::fail(common::Fault::input_file,
                 shown_table + ": cannot be read again for its checksum");
  const CvSettings& settings = run.settings;
  const RunIdentity identity{run.record.input.fingerprint->sha256,
                             run.table.samples,
                             run.table.genes,
                             run.table.classes,
                             settings.folds,
                             settings.seed,
                             settings.threshold,
                             settings.repeats,
                             settings.permutations,
                             settings.thresholds,
                             settings.inner_folds};
  const bool whole = part.kind == CvPart::Kind::fold && part.index == 0;
  if (whole) write_whole_table_files(set, run, pool);
  write_part_file(set, identity, part, run.result, run.classes, run.table.labels);
  if (whole)
    geneclust::commit_result_files(set);
  else
    set.commit();
}

// A line on standard error as each piece of work finishes, when it is a terminal and the run is
// not a job.
std::function<void(int, int)> progress_line(const CvSettings& settings,
                                            const std::optional<CvPart>& part) {
  if (::isatty(STDERR_FILENO) != 1 || part) return {};
  const bool plain =
      settings.repeats == 1 && settings.permutations == 0 && settings.thresholds.empty();
  return [plain](int done, int total) {
    std::fprintf(stderr,
                 plain ? "geneclust-cv: %d of %d selections done\n"
                       : "geneclust-cv: %d of %d parts of the work done\n",
                 done, total);
  };
}

// A job's one line: "geneclust-cv: fold 3 of 10 written to DIR/cv_fold-3.tsv".
void tell_part_written(common::TextWriter& out, const CvPart& part, const CvSettings& settings,
                       const common::ResultSet& results) {
  const bool fold = part.kind == CvPart::Kind::fold;
  const bool repeat = part.kind == CvPart::Kind::repeat;
  out.text(std::string("geneclust-cv: ") +
           (fold     ? "fold "
            : repeat ? "repeat "
                     : "permutation ") +
           std::to_string(part.index) + " of " +
           std::to_string(fold     ? settings.folds
                          : repeat ? settings.repeats - 1
                                   : settings.permutations) +
           " written to " + results.shown(part_file_name(part)) + "\n");
}

}  // namespace

void run_on_table(const CvOptions& options, int argc, char** argv, common::TextWriter& out) {
  CvSettings settings = requested_settings(options);
  const std::optional<CvPart> part = requested_part(options);
  std::vector<std::string> inputs = {options.table};
  if (options.names) inputs.push_back(*options.names);
  // A job shares its folder with the other jobs of its run: it waits for the folder only while
  // its file is put in place.
  common::ResultSet results(
      options.output, final_names(part), inputs,
      part ? common::FolderLock::while_committing : common::FolderLock::whole_run);
  for (const std::string& note : results.notes()) common::warn("geneclust-cv", note);

  // The table, checked.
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
  const RunNames names = read_run_names(options.names, table.genes, "the table " + shown_table);
  settle_folds(settings, options, table.samples);

  // The cross-validation, with the checksum read beside it.
  std::future<std::optional<results::InputFingerprint>> fingerprint =
      fingerprint_beside(options.table, threads);
  const InputFloats floats(table, midpoint_readings);
  const CvResult result =
      cross_validate(table, floats, classes, settings, pool, progress_line(settings, part), part);
  results::RunRecord record =
      geneclust::make_run_record("geneclust-cv", argc, argv, options.table, fingerprint.get(),
                                 table.samples, table.genes, table.classes, settings.threshold);
  record.clusters = result.whole.cluster_count();
  const RunOutcome run{table, classes, settings, result, names, record};

  if (part) {
    write_part(results, run, *part, shown_table, pool);
    if (part->kind == CvPart::Kind::fold && part->index == 0)
      warn_if_little_information(result.whole, options.table);
    tell_part_written(out, *part, settings, results);
    return;
  }

  // geneclust's own files for the whole table, its machine-readable record, then the
  // cross-validation's; an earlier run's cross-validation files that this one lacks go.
  write_whole_table_files(results, run, pool);
  const std::vector<results::RankedGene> ranking = ranking_of(result.whole);
  write_cv_files(results,
                 {result, settings, classes, table.labels, table.genes, ranking, names.names()});
  results.commit([](std::string_view name) {
    return results::cluster_file_number(name) > 0 || is_cv_file_name(name);
  });
  print_summary(out, shown_table, table.samples, table.genes, settings, result, options.output);
  out.flush();
  warn_if_little_information(result.whole, options.table);
}

}  // namespace crossval
