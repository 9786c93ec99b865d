// Where the reader's bytes come from: files read whole or in pieces at any offset, bytes in
// memory, standard input (a pipe, or a file an earlier reader has partly consumed), and what
// cannot be read. Compressed input: compressed_input_test.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/sample_table.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/byte_source_helpers.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::expect_contains;
using test_support::failure_of;
using test_support::read_all;
using test_support::sample_text;
using test_support::with_piped_stdin;

TEST(ByteSource, PositionalInputReadsAtAnyOffset) {
  const std::string text = "0123456789abcdef";
  test_support::ScratchDir dir;
  const std::string path = dir.file("plain.txt");
  test_support::write_file(path, text);
  common::ByteSource file(path);
  common::ByteSource memory("bytes", text);
  for (common::ByteSource* source : {&file, &memory}) {
    EXPECT_TRUE(source->positional());
    EXPECT_EQ(source->size(), 16);
    char buffer[8];
    ASSERT_EQ(source->read_at(10, buffer, 8), 6u);  // short only at the end
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(source->read_at(16, buffer, 8), 0u);
    EXPECT_EQ(read_all(*source, 3), text);  // reading in turn is independent of read_at
  }
}

// Standard input may be a file that an earlier reader has partly consumed: it starts there.
TEST(ByteSource, StandardInputStartsWhereTheFileStands) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("table.txt");
  test_support::write_file(path, "skipped 2 1 1\n0.5 3\n1.5 4\n");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 8, SEEK_SET), 8);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  common::SampleTable<double> table;
  std::string detail;
  try {
    table = common::read_sample_table<double>("-", true, 1);
  } catch (const common::Failure& failure) {
    detail = failure.detail();
  }
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(detail, "");
  EXPECT_EQ(table.samples, 2);
  EXPECT_EQ(table.labels, (std::vector<int>{3, 4}));
}

TEST(ByteSource, ReadsATablePipedToStandardInput) {
  const std::string text = sample_text();
  for (const std::string& bytes : {text}) {
    with_piped_stdin(bytes, [&] {
      const auto table = common::read_sample_table<float>("-", true, 4);
      EXPECT_EQ(table.samples, 400);
      EXPECT_EQ(table.genes, 100);
      EXPECT_EQ(table.by_gene[99][399], static_cast<float>((399 * 37 + 99 * 11) % 1000 + 0.25));
      EXPECT_EQ(table.labels.back(), 2);
    });
  }
}

TEST(ByteSource, RefusesWhatCannotBeRead) {
  test_support::ScratchDir dir;
  expect_contains(failure_of([&] { common::ByteSource source(dir.path()); }),
                  dir.path() + ": Is a directory");
  expect_contains(failure_of([&] { common::ByteSource source(dir.file("absent")); }),
                  dir.file("absent") + ": No such file or directory");
}

}  // namespace
