// A line too long to hold is an error, never the end of the input: the table is refused with
// the line named, however the memory runs out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::ScratchDir;

// A four-gene matrix whose line 4 (gene g3) is `bytes` long, written in pieces so that the
// test itself never holds it.
void write_matrix_with_long_line(const std::string& path, std::size_t bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  auto put = [&](const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  put("id\ts1\ts2\ng1\t1\t2\ng2\t3\t4\ng3\t5\t");
  const std::string digits(std::size_t{1} << 22, '6');
  for (std::size_t left = bytes - 6; left > 0;) {
    const std::size_t piece = std::min(left, digits.size());
    put(digits.substr(0, piece));
    left -= piece;
  }
  put("\ng4\t7\t8\n");
  ::close(fd);
}

// Runs from-tsv on m.tsv with the labels a, b in `dir`, the address space capped at
// `limit_kib` unless the build's sanitizer needs it whole.
test_support::RunResult convert_under_limit(const ScratchDir& dir, long limit_kib) {
#ifdef PROGRAMS_UNDER_ASAN
  (void)limit_kib;
  const std::string limit;
#else
  const std::string limit = "ulimit -v " + std::to_string(limit_kib) + " || exit 125; ";
#endif
  test_support::write_file(dir.file("l.txt"), "a\nb\n");
  return test_support::run_program({"/bin/sh", "-c", limit + "exec \"$0\" \"$@\"", SAMPLETABLE_PATH,
                                    "from-tsv", "m.tsv", "-l", "l.txt", "-o", "t"},
                                   sampletable_tests::in_dir(dir.path()));
}

constexpr std::size_t mib = std::size_t{1} << 20;

void expect_refused(const ScratchDir& dir, const test_support::RunResult& run,
                    const std::string& message) {
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.err.rfind("sampletable: " + message, 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"l.txt", "m.tsv"}));
}

TEST(LineBound, ALinePastTheBoundIsRefusedNotTakenForTheEnd) {
  ScratchDir dir;
  write_matrix_with_long_line(dir.file("m.tsv"), 700 * mib);
  expect_refused(dir, convert_under_limit(dir, 1048576),
                 "m.tsv:4: the line is longer than 256 MiB, the longest line read; this is not a "
                 "table of text lines");
}

TEST(LineBound, ALineThatMemoryCannotHoldIsAnError) {
#ifdef PROGRAMS_UNDER_ASAN
  GTEST_SKIP() << "ulimit -v cannot bound a sanitizer build, whose shadow memory needs a vast "
                  "address space";
#endif
  ScratchDir dir;
  write_matrix_with_long_line(dir.file("m.tsv"), 200 * mib);
  expect_refused(dir, convert_under_limit(dir, 262144), "m.tsv:4: out of memory after ");
}

}  // namespace
