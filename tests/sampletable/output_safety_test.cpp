// What a conversion may do to the files at its output paths: create or replace regular files
// only, never an input of the same run, the table and the names file both or neither, and
// nothing half-written after a failure or a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::sampletable_in;
using sampletable_tests::snapshot;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

const std::string fixtures = FIXTURES_DIR;
const std::string tiny_gct = fixtures + "/tiny.gct";
const std::string tiny_cls = fixtures + "/tiny.cls";

// Plants `kind` at `path`: false when this system does not let the test make it.
bool plant(const std::string& kind, const std::string& path) {
  if (kind == "link to a file") return ::symlink("victim.txt", path.c_str()) == 0;
  if (kind == "link to /dev/null") return ::symlink("/dev/null", path.c_str()) == 0;
  if (kind == "dangling link") return ::symlink("nowhere.txt", path.c_str()) == 0;
  if (kind == "named pipe") return ::mkfifo(path.c_str(), 0644) == 0;
  if (kind == "folder") return ::mkdir(path.c_str(), 0755) == 0;
  // A second /dev/null; making one takes privileges a test run may not have.
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

TEST(OutputSafety, AnOutputPathHoldingAnythingButARegularFileIsRefusedBeforeAnyWork) {
  const struct {
    const char* kind;
    const char* what;
  } kinds[] = {
      {"link to a file", "a symbolic link"},
      {"link to /dev/null", "a symbolic link"},
      {"dangling link", "a symbolic link"},
      {"named pipe", "a named pipe"},
      {"folder", "a folder"},
      {"device node", "a device"},
  };
  for (const auto& k : kinds) {
    for (const std::string option : {"-o", "-n"}) {
      SCOPED_TRACE(std::string(k.kind) + " at " + option);
      ScratchDir dir;
      write_file(dir.file("victim.txt"), "precious\n");
      write_file(dir.file("t"), "old table\n");
      if (!plant(k.kind, dir.file("out"))) {
        ASSERT_EQ(std::string(k.kind), "device node") << std::strerror(errno);
        continue;  // no privilege to make device nodes here
      }
      const std::string before = snapshot(dir.path());
      std::vector<std::string> args = {"from-gct", tiny_gct, tiny_cls};
      if (option == "-o") {
        args.insert(args.end(), {"-o", "out"});
      } else {
        args.insert(args.end(), {"-o", "t", "-n", "out"});
      }
      auto run = sampletable_in(dir, args);
      EXPECT_EQ(run.status, 1);
      const std::string expected =
          "sampletable: out: is " + std::string(k.what) + ", not a regular file, so the " +
          (option == "-o" ? "table" : "names file") + " is not written there";
      EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(snapshot(dir.path()), before);
      EXPECT_FALSE(test_support::file_exists(dir.file("nowhere.txt")));
    }
  }
}

TEST(OutputSafety, AnOutputThatIsAnInputOfTheRunIsRefusedNamingBoth) {
  // The inputs are copied in; "same.cls" is a second name (a hard link) of in.cls.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"from-gct", "in.gct", "in.cls", "-o", "in.gct"},
       "in.gct: is the expression file in.gct, which the table would replace"},
      {{"from-gct", "in.gct", "in.cls", "-o", "./in.cls"},
       "./in.cls: is the class file in.cls, which the table would replace"},
      {{"from-gct", "in.gct", "in.cls", "-o", "t", "-n", "same.cls"},
       "same.cls: is the class file in.cls, which the names file would replace"},
      {{"from-tsv", "in.tsv", "-l", "in.labels", "-o", "in.labels"},
       "in.labels: is the label file in.labels, which the table would replace"},
      {{"from-tsv", "-", "-l", "in.labels", "-o", "in.tsv"},
       "in.tsv: is the matrix (standard input), which the table would replace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDir dir;
    write_file(dir.file("in.gct"), read_file(tiny_gct));
    write_file(dir.file("in.cls"), read_file(tiny_cls));
    write_file(dir.file("in.tsv"), read_file(fixtures + "/tiny_genes_in_rows.tsv"));
    write_file(dir.file("in.labels"), read_file(fixtures + "/tiny.labels"));
    ASSERT_EQ(::link(dir.file("in.cls").c_str(), dir.file("same.cls").c_str()), 0);
    const std::string before = snapshot(dir.path());
    // Standard input, when read, is in.tsv itself.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" < in.tsv",
                                     SAMPLETABLE_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto run = test_support::run_program(argv, sampletable_tests::in_dir(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(std::string("sampletable: ") + c.message, 0), 0u) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

TEST(OutputSafety, TheTableGoesToStandardOutputWithDashAndTheNamesFileStaysAFile) {
  ScratchDir dir;
  auto run = sampletable_in(dir, {"from-gct", tiny_gct, tiny_cls, "-o", "-", "-n", "n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, read_file(fixtures + "/tiny.table"));
  EXPECT_EQ(read_file(dir.file("n")), read_file(fixtures + "/tiny_gct.names"));
  EXPECT_EQ(run.err,
            "standard output: 4 samples, 3 genes, 2 classes\nn: names of the genes and classes\n");
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"n"});

  auto refused = sampletable_in(dir, {"from-gct", tiny_gct, tiny_cls, "-o", "-", "-n", "-"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the names file cannot go to standard output"), std::string::npos)
      << refused.err;
}

// Opens the named pipe `path` for writing once the program has opened it for reading (its
// output checks done by then); -1 when it does not within ten seconds.
int open_when_read(const std::string& path) {
  for (int tries = 0; tries < 2000; ++tries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, 0);
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

TEST(OutputSafety, WhenEitherFileCannotBePutInPlaceBothEarlierFilesStay) {
  // The matrix comes through a named pipe, so the test can turn an output into a folder after
  // the program has checked its outputs and before it puts them in place.
  for (const char* blocked : {"n", "t"}) {
    SCOPED_TRACE(std::string("a folder appears at ") + blocked);
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("m.tsv").c_str(), 0644), 0);
    write_file(dir.file("l.txt"), "a\nb\na\nb\n");
    write_file(dir.file("t"), "old table\n");
    write_file(dir.file("n"), "old names\n");
    test_support::RunningProgram program(
        {SAMPLETABLE_PATH, "from-tsv", "m.tsv", "-l", "l.txt", "-o", "t", "-n", "n"},
        sampletable_tests::in_dir(dir.path()));
    const int fd = open_when_read(dir.file("m.tsv"));
    ASSERT_GE(fd, 0) << program.wait().err;
    const std::string path = dir.file(blocked);
    const std::string kept = read_file(path);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const std::string matrix = "id\tw\tx\ty\tz\ng\t1\t2\t3\t4\n";
    ASSERT_EQ(::write(fd, matrix.data(), matrix.size()), static_cast<ssize_t>(matrix.size()));
    ::close(fd);
    const auto run = program.wait();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(std::string("sampletable: ") + blocked + ": is not a regular file", 0),
              0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    write_file(path, kept);
    EXPECT_EQ(snapshot(dir.path()),
              "l.txt = [a\nb\na\nb\n]\nm.tsv (special)\nn = [old names\n]\n"
              "t = [old table\n]\n");
  }
}

TEST(OutputSafety, AStopWhileWritingLeavesNoStagedFileAndTheEarlierFiles) {
  // A file size limit of one block stops the run by SIGXFSZ as the table is written.
  ScratchDir dir;
  std::string matrix = "id";
  for (int s = 0; s < 10; ++s) matrix.append("\ts").append(std::to_string(s));
  for (int g = 0; g < 40; ++g) {
    matrix.append("\ng").append(std::to_string(g));
    for (int s = 0; s < 10; ++s) matrix.append("\t").append(std::to_string(g * 10 + s));
  }
  write_file(dir.file("m.tsv"), matrix + "\n");
  write_file(dir.file("l.txt"), "a\nb\na\nb\na\nb\na\nb\na\nb\n");
  write_file(dir.file("t"), "old table\n");
  write_file(dir.file("n"), "old names\n");
  const std::string before = snapshot(dir.path());
  auto run = test_support::run_program(
      {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"", SAMPLETABLE_PATH, "from-tsv", "m.tsv",
       "-l", "l.txt", "-o", "t", "-n", "n"},
      sampletable_tests::in_dir(dir.path()));
  EXPECT_EQ(run.status, 128 + SIGXFSZ) << run.err;
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
