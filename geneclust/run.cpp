/*
 * Carries one command-line run from its arguments to the exit code, inside common::run_guarded.
 * Help and version requests return before a folder or table is touched. Otherwise the result set
 * is opened, the table is read and checked, and its values are normalised;
 * supervised_gene_clustering then makes the selection, with the result set and the optional record
 * callback passed in. The elapsed time and a possible low-information warning close the run.
 */
#include "geneclust/run.hpp"

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/output/result_set.hpp"
#include "common/run/class_warnings.hpp"
#include "common/run/run_guarded.hpp"
#include "common/table/sample_table.hpp"
#include "geneclust/clustering.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/options.hpp"
#include "geneclust/result_files.hpp"
#include "geneclust/run_clock.hpp"
#include "geneclust/run_record.hpp"
#include "results/file_names.hpp"

namespace geneclust {

int run_geneclust(int argc, char** argv) {
  return common::run_guarded({"geneclust"}, [&] {
    common::TextWriter& console = common::standard_output();
    const Options options = parse_options(argc, argv, console);
    if (options.request == Request::help) return write_help(console);
    if (options.request == Request::version) return write_version(console);
    // A folder named with -o also gets the files that say what produced it.
    const bool recorded = options.output_folder.has_value();
    // value_or below replaces only an absent name, so an empty one would reach ResultSet unchanged
    // if it were not refused here.
    if (recorded && options.output_folder->empty())
      common::fail(common::Fault::output_file, "the output folder (-o) is an empty name");
    static const std::vector<std::string> recorded_names = [] {
      std::vector<std::string> names = results::result_file_names();
      for (std::string& name : results::run_record_file_names()) names.push_back(std::move(name));
      return names;
    }();
    const std::vector<std::string>& final_names =
        recorded ? recorded_names : results::result_file_names();
    // Taken before the table is read: a folder another run is writing, or a result name that is
    // a link or the input itself, stops the run before any work.
    const std::string& input_path = *options.input_path;
    const std::string input[] = {input_path};
    // From here on a plain results means this object, while results:: still reaches the namespace,
    // because lookup of a name before :: ignores variables.
    common::ResultSet results(options.output_folder.value_or("."), final_names, input);
    for (const std::string& note : results.notes()) common::warn("geneclust", note);
    auto table = common::read_sample_table<double>(input_path, /*refuse_empty=*/true);
    if (common::is_single_class(table.labels, table.classes))
      common::warn_about_table("geneclust", input_path, common::single_class_note);
    if (auto warning = common::class_size_warning(table.labels, table.classes))
      common::warn_about_table("geneclust", input_path, *warning);

    ExtraFiles record_files;
    // Declared outside the if because the callback holds it by reference and runs later, during
    // the clustering call. Without -o, record_files stays empty and write_result_files skips it.
    results::RunRecord record;
    if (recorded) {
      record = make_run_record("geneclust", argc, argv, input_path,
                               results::fingerprint_input(input_path), table.samples, table.genes,
                               table.classes, options.threshold);
      record_files = [&record](common::ResultSet& set, const Selection& selection) {
        write_clusters_tsv(set, selection, {});
        // The count is known only once a selection exists, so it is filled in here, before the
        // record is written.
        record.clusters = selection.cluster_count();
        write_run_json(set, record);
      };
    }

    common::ThreadPool pool(common::default_thread_count());
    // The measured time covers normalisation and the whole clustering call, but not reading the
    // table or starting the pool.
    const Stamp start = take_stamp();
    make_normalize(table.by_gene, table.samples, table.genes, &pool);
    const double best_relevance = supervised_gene_clustering(
        table.by_gene, table.labels, table.samples, table.genes, table.classes, options.threshold,
        results, console, record_files, &pool);
    const Stamp stop = take_stamp();

    console.text("\nTOTAL TIME REQUIRED=");
    console.integer(elapsed_milliseconds(start, stop));
    console.text(" millisec\n");
    console.flush();
    if (auto warning = common::low_information_warning(best_relevance);
        warning && table.classes > 1)
      common::warn_about_table("geneclust", input_path, *warning);
  });
}

}  // namespace geneclust
