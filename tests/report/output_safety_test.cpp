// Where the page may go: never over a file the report is drawn from, under any name, nor over a
// link, a pipe, a device or a folder; written whole or not at all, even when a signal stops the
// run. And what the report tells about a folder that holds files of more than one run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/report/fixture_folder.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::run_program;
using test_support::ScratchDir;

// Names, kinds and contents of everything in `dir`.
std::string snapshot(const std::string& dir) {
  std::string text;
  for (const std::string& name : test_support::list_dir(dir)) {
    const std::string path = dir + "/" + name;
    struct stat info;
    ::lstat(path.c_str(), &info);
    text += name +
            (S_ISREG(info.st_mode)   ? " = [" + test_support::read_file(path) + "]"
             : S_ISDIR(info.st_mode) ? " (folder: " + snapshot(path) + ")"
                                     : std::string(" (special)")) +
            "\n";
  }
  return text;
}

TEST(ReportOutput, NeverReplacesItsInputsOrAnythingButARegularFile) {
  const struct {
    const char* target;  // in the scratch folder, the result folder being "cv"
    const char* message;
  } cases[] = {
      {"cv/run.json", "is the result file cv/run.json, which the page would replace"},
      {"cv/RelevanceValues_1.txt",
       "is the result file cv/RelevanceValues_1.txt, which the page would replace"},
      {"cv/Cluster-3", "is the result file cv/Cluster-3, which the page would replace"},
      {"cv/meangenes.txt", "is the result file cv/meangenes.txt, which the page would replace"},
      {"cv/cv_genes.tsv", "is the result file cv/cv_genes.tsv, which the page would replace"},
      {"tiny.names", "is the names file tiny.names, which the page would replace"},
      {"record-link.json", "is the result file cv/run.json, which the page would replace"},
      {"symlink.html", "is a symbolic link, not a regular file"},
      {"dangling.html", "is a symbolic link, not a regular file"},
      {"pipe.html", "is a named pipe, not a regular file"},
      {"device.html", "is a device, not a regular file"},
      {"cv", "is a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.file("cv").c_str(), 0755), 0);
    report_tests::copy_fixture_folder("cv", dir.file("cv"));
    test_support::write_file(dir.file("tiny.names"),
                             test_support::read_file(std::string(FIXTURES_DIR) + "/tiny.names"));
    test_support::write_file(dir.file("victim.html"), "precious\n");
    ASSERT_EQ(::link(dir.file("cv/run.json").c_str(), dir.file("record-link.json").c_str()), 0);
    ASSERT_EQ(::symlink("victim.html", dir.file("symlink.html").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.html", dir.file("dangling.html").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.html").c_str(), 0644), 0);
    // A second /dev/null where the system lets the test make one.
    const bool device =
        ::mknod(dir.file("device.html").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (std::string(c.target) == "device.html" && !device) continue;
    const std::string before = snapshot(dir.path());

    const auto run = run_program({REPORT_PATH, "cv", "-n", "tiny.names", "-o", c.target},
                                 test_support::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(std::string("geneclust-report: ") + c.target + ": " + c.message, 0), 0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

TEST(ReportOutput, AStopWhileWritingLeavesNoPartialPage) {
  // A file size limit of one block stops the run by SIGXFSZ as the page is written.
  ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  test_support::write_file(dir.file("report.html"), "the earlier page\n");
  const std::string before = snapshot(dir.path());
  const auto run =
      run_program({"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"", REPORT_PATH, dir.path()});
  EXPECT_EQ(run.status, 128 + SIGXFSZ) << run.err;
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(ReportOutput, ClusterFilesOfAnEarlierRunAreToldAndAMixedFolderRefused) {
  ScratchDir dir;
  const std::string table = std::string(FIXTURES_DIR) + "/tiny.txt";
  ASSERT_EQ(run_program({GENECLUST_PATH, "-f", table, "-o", dir.path()}).status, 0);
  test_support::write_file(dir.file("Cluster-9"), "0 1");
  test_support::write_file(dir.file("Cluster-10"), "1 1");
  const auto stale = run_program({REPORT_PATH, dir.path()});
  EXPECT_EQ(stale.status, 0) << stale.err;
  EXPECT_EQ(stale.err, "geneclust-report: " + dir.file("Cluster-9") +
                           " to Cluster-10: not listed in clusters.tsv, left over from an "
                           "earlier run: left out of the report\n");

  // clusters.tsv of another run beside this run's cluster files.
  ScratchDir other;
  test_support::write_file(other.file("t.txt"), "4 2 2\n0 5 1\n1 7 1\n2 4 2\n3 6 2\n");
  ASSERT_EQ(run_program({GENECLUST_PATH, "-f", other.file("t.txt"), "-o", other.path()}).status, 0);
  test_support::write_file(dir.file("clusters.tsv"),
                           test_support::read_file(other.file("clusters.tsv")));
  const auto mixed = run_program({REPORT_PATH, dir.path(), "-o", dir.file("mixed.html")});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.err, "geneclust-report: " + dir.file("clusters.tsv") +
                           ": lists 2 clusters, but the result tables hold 8 (the folder holds "
                           "files of two runs; run geneclust again)\n");
  EXPECT_FALSE(test_support::file_exists(dir.file("mixed.html")));
}

}  // namespace
