// Standard input and output in every state a caller can leave them, and pipes given as files:
// standard input is compared with the outputs as any input is, a closed standard input is
// named as such, a named pipe that no program writes to is waited for a bounded time (and a
// pipe where a result file belongs is refused at once), and a broken or full standard output
// after the commit says that the results are whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/fixture_table.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

const std::string table = robustness::clustered_table;

// A run of `argv` in `cwd` whose standard output is a pipe that `reader` reads from and then
// closes (before the run starts when it is empty): the status and standard error.
RunResult run_into_pipe(const std::vector<std::string>& argv, const std::string& cwd,
                        const std::function<void(int)>& reader = {}) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  if (!reader) ::close(ends[0]);
  ScratchDir streams;
  const std::string err_path = streams.file("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(ends[1], 1);
    ::dup2(err, 2);
    if (reader) ::close(ends[0]);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(ends[1]);
  if (reader) {
    reader(ends[0]);
    ::close(ends[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  result.err = read_file(err_path);
  return result;
}

TEST(StandardStreams, StandardInputIsNeverAResult) {
  for (const std::string program : {GENECLUST_PATH, GENECLUST_CV_PATH}) {
    SCOPED_TRACE(program);
    ScratchDir dir;
    write_file(dir.file("in.table"), table);
    ASSERT_EQ(run_program({GENECLUST_PATH, "-f", "in.table", "-o", "out"},
                          test_support::in_dir(dir.path()))
                  .status,
              0);
    const std::string before = test_support::read_file(dir.file("out/actualgenes.txt"));
    // The table on standard input is out/actualgenes.txt itself.
    const RunResult run =
        run_program({"/bin/sh", "-c", "exec \"$0\" -f - -o out < out/actualgenes.txt", program},
                    test_support::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("out/actualgenes.txt: is the input (standard input), which the "
                           "results would replace"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(read_file(dir.file("out/actualgenes.txt")), before);
  }
}

TEST(StandardStreams, AClosedStandardInputIsNamed) {
  for (const bool with_folder : {false, true}) {
    ScratchDir dir;
    const RunResult run = run_program(
        {"/bin/sh", "-c", std::string("exec \"$0\" -f -") + (with_folder ? " -o out" : "") + " <&-",
         GENECLUST_PATH},
        test_support::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, std::string("\tFile stem <->\n") +
                           (with_folder ? "\tOutput folder <out>\n" : "") +
                           "\nError: Error in Input File.\n");
    EXPECT_EQ(run.err,
              "geneclust: standard input: is closed (give the table as a file, or open standard "
              "input)\n");
  }
}

TEST(StandardStreams, ANamedPipeIsWaitedForABoundedTime) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  // Nobody writes: refused once the wait is over (here a fifth of a second).
  test_support::RunOptions waiting = test_support::in_dir(dir.path());
  waiting.env["GENECLUST_PIPE_WAIT"] = "0.2";
  const RunResult lonely = run_program({"timeout", "20", GENECLUST_PATH, "-f", "pipe"}, waiting);
  EXPECT_EQ(lonely.status, 1);
  EXPECT_EQ(lonely.err,
            "geneclust: pipe: a named pipe that no program writes to (waited 0.2 s; "
            "GENECLUST_PIPE_WAIT sets how long)\n");

  // A writer that comes later is read from.
  waiting.env["GENECLUST_PIPE_WAIT"] = "20";
  test_support::RunningProgram reader({GENECLUST_PATH, "-f", "pipe"}, waiting);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  write_file(dir.file("pipe"), table);
  const RunResult read = reader.wait();
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(test_support::file_exists(dir.file("RelevanceValues_1.txt")));
}

TEST(StandardStreams, APipeWhereAResultFileBelongsIsRefusedAtOnce) {
  ScratchDir dir;
  write_file(dir.file("in.table"), table);
  ASSERT_EQ(run_program({GENECLUST_CV_PATH, "-f", "in.table", "-k", "2", "-o", "out"},
                        test_support::in_dir(dir.path()))
                .status,
            0);
  ASSERT_EQ(::unlink(dir.file("out/run.json").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("out/run.json").c_str(), 0644), 0);
  const RunResult report = run_program({"timeout", "20", REPORT_PATH, "out", "-o", "page.html"},
                                       test_support::in_dir(dir.path()));
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err, "geneclust-report: out/run.json: is a named pipe, not a result file\n");

  ASSERT_EQ(
      run_program({GENECLUST_CV_PATH, "-f", "in.table", "-k", "2", "--fold", "1", "-o", "folds"},
                  test_support::in_dir(dir.path()))
          .status,
      0);
  ASSERT_EQ(::mkfifo(dir.file("folds/cv_fold-2.tsv").c_str(), 0644), 0);
  const RunResult merge = run_program({"timeout", "20", GENECLUST_CV_PATH, "--merge", "folds"},
                                      test_support::in_dir(dir.path()));
  EXPECT_EQ(merge.status, 1);
  EXPECT_EQ(merge.err, "geneclust-cv: folds/cv_fold-2.tsv: is a named pipe, not a result file\n");
}

// Reads `fd` until `text` has come.
void read_until(int fd, const std::string& text) {
  std::string got;
  char buffer[256];
  while (got.find(text) == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

TEST(StandardStreams, ABrokenOrFullStandardOutputAfterTheCommitSaysTheResultsAreWhole) {
  ScratchDir clean;
  write_file(clean.file("pipe"), table);
  ASSERT_EQ(
      run_program({GENECLUST_PATH, "-f", "pipe", "-o", "out"}, test_support::in_dir(clean.path()))
          .status,
      0);
  // geneclust's reader goes away once it has the echo of the options, before the run has its
  // table (through a named pipe): the summary after the commit meets the broken pipe.
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  const RunResult broken =
      run_into_pipe({GENECLUST_PATH, "-f", "pipe", "-o", "out"}, dir.path(), [&](int fd) {
        read_until(fd, "\tOutput folder <out>\n");
        ::close(fd);
        write_file(dir.file("pipe"), table);
      });
  EXPECT_EQ(broken.status, 128 + SIGPIPE);
  EXPECT_EQ(broken.err,
            "geneclust: stopped by SIGPIPE (its output closed): the results in out are "
            "complete\n");
  // Whole: the files of a clean run, but for the run record's checksum, which a pipe has not.
  auto whole = test_support::read_files(dir.file("out"));
  auto expected = test_support::read_files(clean.file("out"));
  EXPECT_EQ(whole.erase("run.json"), 1u);
  expected.erase("run.json");
  EXPECT_EQ(whole, expected);

  // geneclust-cv writes its summary after the commit: into a pipe nobody reads, and onto a full
  // device.
  ScratchDir cv;
  write_file(cv.file("in.table"), table);
  const RunResult unread =
      run_into_pipe({GENECLUST_CV_PATH, "-f", "in.table", "-k", "2", "-o", "out"}, cv.path());
  EXPECT_EQ(unread.status, 128 + SIGPIPE);
  EXPECT_EQ(unread.err,
            "geneclust-cv: stopped by SIGPIPE (its output closed): the results in out are "
            "complete\n");
  EXPECT_TRUE(test_support::file_exists(cv.file("out/cv_accuracy.tsv")));
  ScratchDir full;
  write_file(full.file("in.table"), table);
  const RunResult onto_full = run_program(
      {"/bin/sh", "-c", "exec \"$0\" -f in.table -k 2 -o out > /dev/full", GENECLUST_CV_PATH},
      test_support::in_dir(full.path()));
  EXPECT_EQ(onto_full.status, 1);
  EXPECT_EQ(onto_full.err,
            "geneclust-cv: standard output: No space left on device (the results in out are "
            "complete)\n");
  EXPECT_TRUE(test_support::file_exists(full.file("out/cv_accuracy.tsv")));
}

}  // namespace
