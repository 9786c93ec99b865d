/*
 * read_report_input holds a lock on the result folder while it reads the tables, the run record
 * and the cross-validation results, and opens the names file only after letting go. The tables
 * come first because their counts are what the other inputs are checked against. The gene labels
 * are put together last, from whichever source of names turned up. Contradictions end in a
 * Fault::input_file failure, while leftovers that can be set aside become warnings.
 */
#include "report/report_input.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "common/base/failure.hpp"
#include "common/output/result_set.hpp"
#include "results/file_names.hpp"

namespace report {
namespace {

void check_folder(const std::string& dir) {
  struct stat info;
  if (::stat(dir.c_str(), &info) != 0)
    common::fail(common::Fault::input_file, dir + ": " + std::strerror(errno));
  if (!S_ISDIR(info.st_mode))
    common::fail(common::Fault::input_file,
                 dir + ": not a folder (give the folder geneclust wrote)");
}

// A run record must describe this folder: its counts, where it has them, are the files'.
void check_record(const results::RecordedRun& run, const ResultFolder& folder,
                  const std::string& path) {
  auto check = [&](const std::optional<long long>& recorded, long long found, const char* key,
                   const std::string& source) {
    // A count the record does not state passes; only a stated number that differs is refused.
    if (recorded && *recorded != found)
      common::fail(common::Fault::input_file, path + ": \"" + key + "\" is " +
                                                  std::to_string(*recorded) + ", but " + source +
                                                  " holds " + std::to_string(found));
  };
  const std::string ranking = folder_file(folder.dir, "RelevanceValues_1.txt");
  const std::string table = folder_file(folder.dir, "actualgenes.txt");
  check(run.samples, folder.sample_count(), "input.samples", table);
  check(run.genes, folder.gene_count(), "input.genes", ranking);
  check(run.classes, folder.relevant.classes, "input.classes", table);
  check(run.clusters, folder.cluster_count(), "clusters", table);
}

// A names file wins outright; names from the cross-validation results are used only without one.
// With neither, each of the `genes` entries stays an empty string.
GeneLabels make_labels(const std::optional<results::NamesFile>& names,
                       const std::optional<CvResults>& cv, int genes) {
  std::vector<std::string> gene_names(static_cast<std::size_t>(genes));
  std::map<int, std::string> class_names;
  std::vector<std::string> descriptions;
  if (names) {
    gene_names = names->genes;
    class_names = names->classes;
    descriptions = names->descriptions;
  } else if (cv) {
    // Genes are numbered from 1, so gene 1 fills index 0. Genes that no fold chose keep an empty
    // name, and this relies on choice.gene lying within 1 to `genes`.
    for (const FoldChoice& choice : cv->genes)
      gene_names[static_cast<std::size_t>(choice.gene - 1)] = choice.name;
  }
  return GeneLabels(std::move(gene_names), std::move(class_names), std::move(descriptions));
}

// The folder held with a shared lock while it is read, so that no run puts results in place
// meanwhile; what stopped runs left is dealt with first, under the lock a writer takes.
class FolderReading {
 public:
  FolderReading(const std::string& dir, const std::function<void()>& waiting,
                std::vector<std::string>& notes)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) common::fail(common::Fault::input_file, dir + ": " + std::strerror(errno));
    // The non-blocking try shows whether a wait is coming, so that `waiting` is called before the
    // blocking lock. A failure for another reason takes the same path and is reported by lock().
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
      if (waiting) waiting();
      lock(LOCK_SH, dir);
    }
    if (!common::has_stopped_runs(fd_)) return;
    // flock does not convert a lock atomically: the shared lock is dropped before the exclusive
    // one is granted. Two readers that both want to recover therefore cannot block each other for
    // good, but another process may get in between.
    lock(LOCK_EX, dir);
    try {
      for (std::string& note : common::recover_result_folder(fd_, dir)) notes.push_back(note);
    } catch (const common::Failure& failure) {
      common::fail(common::Fault::input_file,
                   dir +
                       ": a run was stopped while putting its results in place, and that "
                       "cannot be finished from here (" +
                       failure.detail() +
                       "); run geneclust-report, or the run again, where the folder may be "
                       "written to");
    }
    lock(LOCK_SH, dir);
  }
  // Closing the descriptor also gives up the lock, so the lock lasts as long as the object.
  ~FolderReading() { ::close(fd_); }
  FolderReading(const FolderReading&) = delete;
  FolderReading& operator=(const FolderReading&) = delete;

 private:
  void lock(int how, const std::string& dir) {
    // A signal can interrupt the blocking wait; EINTR only means trying again.
    while (::flock(fd_, how) != 0)
      if (errno != EINTR)
        common::fail(common::Fault::input_file,
                     dir + ": cannot be locked: " + std::strerror(errno));
  }

  int fd_;
};

}  // namespace

ReportInput read_report_input(const std::string& dir, const std::optional<std::string>& names_path,
                              const std::function<void()>& waiting) {
  check_folder(dir);
  ReportInput input;
  {
    // The object needs a name: an unnamed temporary would be destroyed, and the folder unlocked,
    // at the end of this statement.
    const FolderReading reading(dir, waiting, input.warnings);
    input.folder = read_result_folder(dir);
    const std::string run_path = folder_file(dir, "run.json");
    if (results::path_exists(run_path))
      input.run = results::read_run_record(results::TextInput::result_file(run_path));
    if (input.run) check_record(*input.run, input.folder, run_path);
    input.cv = read_cv_results(dir, input.folder.sample_count(), input.folder.gene_count());
  }
  const int stale = input.folder.stale_cluster_files;
  if (stale > 0) {
    // With 5 clusters and 2 stale files, `first` is 6 and the warning names the files of clusters
    // 6 to 7.
    const int first = input.folder.cluster_count() + 1;
    input.warnings.push_back(
        folder_file(dir, results::cluster_file_name(first)) +
        (stale == 1 ? "" : " to " + results::cluster_file_name(first + stale - 1)) + ": " +
        (input.folder.has_clusters_table ? "not listed in clusters.tsv"
                                         : "beyond the clusters of the result tables") +
        ", left over from an earlier run: left out of the report");
  }
  // Read once the folder is let go: it may stand in the folder, and be finished by a lock of
  // its own.
  if (names_path) {
    input.names = results::read_names_file(*names_path);
    // Must come before make_labels, which takes the names over without looking at their number.
    results::require_gene_count(*input.names, input.folder.gene_count(),
                                "the ranking " + folder_file(dir, "RelevanceValues_1.txt"));
  }
  input.labels = make_labels(input.names, input.cv, input.folder.gene_count());
  return input;
}

}  // namespace report
