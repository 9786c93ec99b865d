// Reading and writing sample tables: layout-free reading, strict refusals with their detail
// line, the allocation diagnostics of the header counts, long tokens, window and pipe input, and
// the written form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/base/failure.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/sample_table.hpp"
#include "tests/support/process.hpp"

namespace {

constexpr std::size_t chunk = 1 << 20;  // what the reader reads at a time in one thread

template <class T>
using Rows = std::vector<std::vector<T>>;  // rows[i][j]: gene j+1 of sample i

template <class T>
Rows<T> rows_of(const common::SampleTable<T>& table) {
  Rows<T> rows(static_cast<std::size_t>(table.samples));
  for (int i = 0; i < table.samples; ++i)
    for (int j = 0; j < table.genes; ++j) rows[i].push_back(table.by_gene[j][i]);
  return rows;
}

template <class T>
common::SampleTable<T> read_text(const std::string& contents, bool refuse_empty = false) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("table.txt");
  test_support::write_file(path, contents);
  return common::read_sample_table<T>(path, refuse_empty);
}

// The failure of reading `path`; fails the test when the table is read.
template <class T>
common::Failure read_failure(const std::string& path, bool refuse_empty, int threads = 1) {
  try {
    common::read_sample_table<T>(path, refuse_empty, threads);
  } catch (const common::Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the table was read";
  return common::Failure(common::Fault::program, "");
}

void expect_contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' not in: " << text;
}

// One table (N = 3, M = 2, C = 2) in many layouts.
const char* const layouts[] = {
    "3 2 2\n0.5 -1 1\n2.25 3e-2 2\n7 1e3 1\n",
    "3 2 2 0.5 -1 1 2.25 3e-2 2 7 1e3 1",
    "3 2 2\r\n0.5 -1 1\r\n2.25 3e-2 2\r\n7 1e3 1\r\n",
    "3\n2\n2\n0.5\n-1\n1\n2.25\n3e-2\n2\n7\n1e3\n1\n",
    "  \t3 2\t2\n\n\t0.5   -1 1\v2.25\f3e-2 2\n7 1e3 1",
    "+3 +2 +2\n+0.5 -1.0 +1\n2.250 0.03 2\n7. 1000 01\n",
    "3 2 2\n0.5 -1 1\n2.25 3e-2 2\n7 1e3 1\n4 4 2\nnot read at all",  // surplus ignored
};

TEST(ReadSampleTable, EveryLayoutReadsTheSame) {
  const Rows<double> values = {{0.5, -1.0}, {2.25, 0.03}, {7.0, 1000.0}};
  const Rows<float> float_values = {{0.5f, -1.0f}, {2.25f, 0.03f}, {7.0f, 1000.0f}};
  for (const char* text : layouts) {
    SCOPED_TRACE(text);
    const auto table = read_text<double>(text);
    EXPECT_EQ(table.samples, 3);
    EXPECT_EQ(table.genes, 2);
    EXPECT_EQ(table.classes, 2);
    EXPECT_EQ(rows_of(table), values);
    EXPECT_EQ(table.labels, (std::vector<int>{1, 2, 1}));
    const auto floats = read_text<float>(text);
    EXPECT_EQ(rows_of(floats), float_values);
    EXPECT_EQ(floats.labels, (std::vector<int>{1, 2, 1}));
  }
}

TEST(ReadSampleTable, EmptyDimensions) {
  // M = 0: every sample is its label alone.
  const auto labels_only = read_text<double>("3 0 2\n1\n-2\n1\n9 9 9");
  EXPECT_EQ(labels_only.genes, 0);
  EXPECT_EQ(labels_only.labels, (std::vector<int>{1, -2, 1}));
  EXPECT_EQ(rows_of(labels_only), Rows<double>(3));
  // N = 0: nothing after the header is read, so what follows may be anything.
  const auto no_samples = read_text<float>("0 4 2\nanything at all");
  EXPECT_EQ(no_samples.samples, 0);
  EXPECT_EQ(no_samples.genes, 4);
  EXPECT_TRUE(no_samples.labels.empty());
  // A negative M passes unnoticed when there are no rows.
  EXPECT_EQ(read_text<double>("0 -3 2\n").genes, -3);
}

TEST(ReadSampleTable, RefusesAnEmptyTableWhenAsked) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {{"0 4 2\n", "no samples"}, {"2 0 2\n1\n2\n", "no genes"}};
  for (const auto& c : cases) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("empty.txt");
    test_support::write_file(path, c.text);
    const auto failure = read_failure<double>(path, /*refuse_empty=*/true);
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    expect_contains(failure.detail(), path);
    expect_contains(failure.detail(), c.why);
  }
}

TEST(ReadSampleTable, NegativeCountsStopWithTheValueMatrixDiagnostic) {
  struct Case {
    const char* text;
    const char* condition;
  };
  const Case cases[] = {
      {"-1 2 2\n0.5 0.5 1\n", "data!=((void *)0)"},
      {"-5 -5 2\n", "data!=((void *)0)"},
      {"2 -3 2\n0.5 1\n", "data[i]!=((void *)0)"},
      {"1 -1 2\n", "data[i]!=((void *)0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test_support::ScratchDir dir;
    const std::string path = dir.file("negative.txt");
    test_support::write_file(path, c.text);
    for (bool refuse_empty : {false, true}) {
      const auto as_double = read_failure<double>(path, refuse_empty);
      EXPECT_EQ(as_double.fault(), common::Fault::allocation);
      expect_contains(as_double.detail(), "realarray_allocation");
      expect_contains(as_double.detail(), c.condition);
      const auto as_float = read_failure<float>(path, refuse_empty);
      EXPECT_EQ(as_float.fault(), common::Fault::allocation);
      expect_contains(as_float.detail(), "floatdataallocation");
      expect_contains(as_float.detail(), c.condition);
    }
  }
}

TEST(ReadSampleTable, RefusesMalformedAndTruncatedTables) {
  struct Case {
    const char* text;
    const char* where;     // "header" or the 1-based sample
    const char* expected;  // what the reader was looking for
    const char* found;
  };
  const Case cases[] = {
      {"2 1 2\n0.5 2.0\n1.5 1\n", "sample 1", "label", "'2.0'"},
      {"1 1 1\n1,5 1\n", "sample 1", "value 1", "'1,5'"},
      {"2 2 2\n0.5 0.25 1\n0.75 high 2\n", "sample 2", "value 2", "'high'"},
      {"1 1 1\n0.5 1e3\n", "sample 1", "label", "'1e3'"},
      // Control characters other than white space, and '!', belong to the token.
      {"1 1 1\n0.12345678\x01 1\n", "sample 1", "value 1", "'0.12345678\\x01'"},
      {"1 1 1\n0.5 1\x1f!!2\n", "sample 1", "label", "'1\\x1f!!2'"},
      {"1 1 1\n0.5 2147483648\n", "sample 1", "label", "'2147483648'"},
      {"2 2 2\n0.5 0.25 1\n0.75\n", "sample 2", "value 2", "the end of the file"},
      {"2 2 2\n0.5 0.25 1\n0.75 0.1", "sample 2", "label", "the end of the file"},
      {"", "header", "number of samples", "the end of the file"},
      {"2 1", "header", "number of classes", "the end of the file"},
      {"two 1 1\n0.5 1\n", "header", "number of samples", "'two'"},
      {"1 1.5 1\n0.5 1\n", "header", "number of genes", "'1.5'"},
      {"1 1 2147483648\n0.5 1\n", "header", "number of classes", "'2147483648'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test_support::ScratchDir dir;
    const std::string path = dir.file("bad.txt");
    test_support::write_file(path, c.text);
    const auto failure = read_failure<double>(path, /*refuse_empty=*/true);
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    const std::string& detail = failure.detail();
    EXPECT_EQ(detail.find('\n'), std::string::npos) << "one line: " << detail;
    expect_contains(detail, path);
    expect_contains(detail, std::string(c.where) + ":");
    expect_contains(detail, c.expected);
    expect_contains(detail, std::string("found ") + c.found);
    EXPECT_EQ(read_failure<float>(path, false).detail(), detail);
  }
}

// Refused at the header: no sample is read and the value matrix (8 GB and 32 EB here) is
// never asked for.
TEST(ReadSampleTable, RefusesAHeaderTooLargeForTheFileBeforeAllocating) {
  for (const char* text : {"100000 10000 2\n1 2\n", "2000000000 2000000000 2\n1 1\n"}) {
    SCOPED_TRACE(text);
    test_support::ScratchDir dir;
    const std::string path = dir.file("short.txt");
    test_support::write_file(path, text);
    const auto failure = read_failure<double>(path, true);
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    expect_contains(failure.detail(), path);
    EXPECT_EQ(failure.detail().find("sample 1:"), std::string::npos) << failure.detail();
  }
}

TEST(ReadSampleTable, RefusesAMissingFile) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("absent.txt");
  const auto failure = read_failure<double>(path, true);
  EXPECT_EQ(failure.fault(), common::Fault::input_file);
  expect_contains(failure.detail(), path);
}

// The boundary of what is read at a time falls at every position of the table text in turn: inside
// and between the header counts, the values and the labels.
TEST(ReadSampleTable, TokensSplitAcrossTheChunkBoundary) {
  const std::string body = "2 2 2\n1.25 -3.5 7\n0.125 6e1 -8\n";
  test_support::ScratchDir dir;
  const std::string path = dir.file("split.txt");
  for (std::size_t k = 0; k <= body.size(); ++k) {
    SCOPED_TRACE("boundary after " + std::to_string(k) + " bytes of the table");
    test_support::write_file(path, std::string(chunk - k, k % 2 ? ' ' : '\n') + body);
    const auto table = common::read_sample_table<double>(path, true);
    EXPECT_EQ(rows_of(table), (Rows<double>{{1.25, -3.5}, {0.125, 60.0}}));
    EXPECT_EQ(table.labels, (std::vector<int>{7, -8}));
  }
}

// Tokens up to 4096 bytes are read, in one thread and in four; a longer one is refused where it
// stands (header, value or label), with its start shown, also when it goes on past a window of
// the reader (two megabytes of it).
TEST(ReadSampleTable, ReadsTokensUpTo4096BytesAndRefusesLongerOnes) {
  const std::string zeros(4092, '0');  // "12.5", "0007" and "3." after them make 4096 bytes
  test_support::ScratchDir dir;
  const std::string path = dir.file("long.txt");
  test_support::write_file(path, zeros + "2 1 1\n" + zeros + "12.5 " + zeros + "0007\n3." +
                                     zeros.substr(2) + " +" + zeros.substr(1) + "\n");
  for (int threads : {1, 4}) {
    const auto table = common::read_sample_table<double>(path, true, threads);
    EXPECT_EQ(rows_of(table), (Rows<double>{{12.5}, {3.0}}));
    EXPECT_EQ(table.labels, (std::vector<int>{7, 0}));
  }
  struct Case {
    std::string head;  // the table before the long token
    const char* where;
  };
  for (const Case& c :
       {Case{"", "header: expected the number of samples (a 32-bit integer)"},
        Case{"1 1 1\n", "sample 1: expected value 1 of 1 (a real number)"},
        Case{"1 1 1\n0.5 ", "sample 1: expected the class label (a 32-bit integer)"}}) {
    for (std::size_t length : {std::size_t{4097}, 2 * chunk + 10}) {
      SCOPED_TRACE(c.where + std::string(", ") + std::to_string(length) + " bytes");
      test_support::write_file(path, c.head + "1" + std::string(length - 1, '0') + " 1\n");
      for (int threads : {1, 4}) {
        const auto failure = read_failure<double>(path, true, threads);
        EXPECT_EQ(failure.fault(), common::Fault::input_file);
        EXPECT_EQ(failure.detail(), path + ": " + c.where +
                                        ", found a token of more than 4096 bytes, '1" +
                                        std::string(39, '0') + "...'");
      }
    }
  }
}

// An endless token ends with the refusal, not with memory used up.
TEST(ReadSampleTable, RefusesAnEndlessToken) {
  if (!test_support::file_exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  const auto failure = read_failure<double>("/dev/zero", true);
  EXPECT_EQ(
      failure.detail(),
      "/dev/zero: header: expected the number of samples (a 32-bit "
      "integer), found a token of more than 4096 bytes, '" +
          [] {
            std::string nuls;
            for (int i = 0; i < 40; ++i) nuls += "\\x00";
            return nuls;
          }() +
          "...'");
}

TEST(ReadSampleTable, RefusesALongBadTokenShowingItsStart) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("long.txt");
  for (const char* head : {"1 1 1\n", "1 1 1\n0.5 "}) {
    SCOPED_TRACE(head);
    test_support::write_file(path, head + std::string("1") + std::string(2000, 'x') + " 1\n");
    for (int threads : {1, 4}) {
      const auto failure = read_failure<double>(path, true, threads);
      EXPECT_EQ(failure.fault(), common::Fault::input_file);
      expect_contains(failure.detail(), "sample 1:");
      expect_contains(failure.detail(), "found '1xxxxxxxxx");
    }
  }
}

// A table text of `samples` x `genes` values that are exact in binary, and the values.
std::string generated_table(int samples, int genes, Rows<double>& values,
                            std::vector<int>& labels) {
  std::string text = std::to_string(samples) + " " + std::to_string(genes) + " 3\n";
  char number[32];
  values.assign(static_cast<std::size_t>(samples), {});
  labels.clear();
  for (int i = 0; i < samples; ++i) {
    for (int j = 0; j < genes; ++j) {
      const double v = (i * genes + j) * 0.25 - 1000.0;
      values[i].push_back(v);
      std::snprintf(number, sizeof number, "%.2f ", v);
      text += number;
    }
    labels.push_back(i % 3 - 1);
    text += std::to_string(i % 3 - 1) + "\n";
  }
  return text;
}

// Writes `text` into a pipe from another thread, in pieces of odd sizes, and reads the table
// from the pipe's read end (no size is known in advance).
common::SampleTable<double> read_through_pipe(const std::string& text) {
  std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early must not kill the writer
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::thread writer([&] {
    std::size_t done = 0, piece = 1;
    while (done < text.size()) {
      const std::size_t size = std::min(piece, text.size() - done);
      const ssize_t n = ::write(fds[1], text.data() + done, size);
      if (n <= 0) break;  // the reader stopped early
      done += static_cast<std::size_t>(n);
      piece = piece * 7 % 65521 + 1;
    }
    ::close(fds[1]);
  });
  struct Joiner {
    std::thread& thread;
    int read_fd;
    ~Joiner() {
      ::close(read_fd);  // unblocks a writer whose reader stopped early
      thread.join();
    }
  } joiner{writer, fds[0]};
  return common::read_sample_table<double>("/dev/fd/" + std::to_string(fds[0]), true);
}

TEST(ReadSampleTable, ReadsAPipeLargerThanAChunk) {
  Rows<double> values;
  std::vector<int> labels;
  const std::string text = generated_table(900, 300, values, labels);
  ASSERT_GT(text.size(), 2 * chunk);
  const auto table = read_through_pipe(text);
  EXPECT_EQ(rows_of(table), values);
  EXPECT_EQ(table.labels, labels);
}

TEST(ReadSampleTable, TruncatedPipeIsRefusedAtItsEnd) {
  try {
    read_through_pipe("3 2 2\n0.5 0.5 1\n0.5 0.5 2\n");
    ADD_FAILURE() << "the table was read";
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    expect_contains(failure.detail(), "sample 3:");
    expect_contains(failure.detail(), "the end of the file");
  }
}

// Each of these two decimals lies a hair beyond the midpoint between two floats; rounded
// first to double the hair is lost and the tie goes the other way.
TEST(ReadSampleTable, FloatValuesAreRoundedOnceFromTheText) {
  const auto table = read_text<float>(
      "1 2 1\n1.00000005960464477539062500001 0.99999997019767761230468749999 1\n");
  EXPECT_EQ(table.by_gene[0][0], std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(table.by_gene[1][0], std::nextafter(1.0f, 0.0f));
}

struct WriteCase {
  int samples;
  int classes;
  std::vector<std::vector<double>> columns;
  std::vector<int> labels;
  const char* text;
};

TEST(WriteSampleTable, WritesOneLinePerSample) {
  const WriteCase cases[] = {
      {2,
       2,
       {{1.0 / 3.0, 2.0 / 3.0}, {-4e-7, 1.0}},
       {1, 2},
       "2 2 2\n0.333333 -0.000000 1\n0.666667 1.000000 2\n"},
      {3, 2, {}, {5, -1, 5}, "3 0 2\n5\n-1\n5\n"},  // K = 0: the label alone
      {0, 4, {{}, {}}, {}, "0 2 4\n"},
      {1, 1, {{-12.5}, {1e6}, {0.0000005}}, {-3}, "1 3 1\n-12.500000 1000000.000000 0.000000 -3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test_support::ScratchDir dir;
    const std::string path = dir.file("written.txt");
    std::vector<const double*> columns;
    for (const auto& column : c.columns) columns.push_back(column.data());
    auto out = common::TextWriter::create(path);
    common::write_sample_table(out, c.samples, c.classes, columns, c.labels);
    out.close();
    EXPECT_EQ(test_support::read_file(path), c.text);
  }
}

TEST(WriteSampleTable, ReadsBackRoundedToSixDecimals) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("round.txt");
  const std::vector<double> first = {1.0 / 3.0, -4e-7}, second = {2.5, 1e-3};
  const std::vector<const double*> columns = {first.data(), second.data()};
  const std::vector<int> labels = {4, -4};
  auto out = common::TextWriter::create(path);
  common::write_sample_table(out, 2, 2, columns, labels);
  out.close();
  const auto table = common::read_sample_table<double>(path, true);
  EXPECT_EQ(table.classes, 2);
  EXPECT_EQ(rows_of(table), (Rows<double>{{0.333333, 2.5}, {-0.0, 0.001}}));
  EXPECT_TRUE(std::signbit(table.by_gene[0][1]));
  EXPECT_EQ(table.labels, labels);
}

}  // namespace
