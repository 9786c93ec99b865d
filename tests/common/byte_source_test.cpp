// Where the reader's bytes come from: files read whole or in pieces at any offset, bytes in
// memory, standard input (a pipe, or a file an earlier reader has partly consumed), and any of
// them gzip-compressed, in one member or several; truncated and corrupt compressed input is
// refused with a message saying so, once the reader needs the bytes it lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/byte_source.hpp"
#include "common/failure.hpp"
#include "common/sample_table.hpp"
#include "common/table_reading.hpp"
#include "tests/common/gzip_text.hpp"
#include "tests/support/process.hpp"

namespace {

std::string read_all(common::ByteSource& source, std::size_t piece = 4096) {
  std::string bytes;
  std::vector<char> buffer(piece);
  for (std::size_t got; (got = source.read(buffer.data(), buffer.size())) > 0;)
    bytes.append(buffer.data(), got);
  return bytes;
}

std::string failure_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    return failure.detail();
  }
  ADD_FAILURE() << "no failure";
  return "";
}

void expect_contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' not in: " << text;
}

// A table text of a few hundred kilobytes, so that compressed reading takes many pieces.
std::string sample_text() {
  std::string text = "400 100 2\n";
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 100; ++j) text += std::to_string((i * 37 + j * 11) % 1000) + ".25 ";
    text += std::to_string(i % 2 + 1) + "\n";
  }
  return text;
}

// Runs `work` with standard input reading `bytes` from a pipe filled by another thread.
void with_piped_stdin(const std::string& bytes, const std::function<void()>& work) {
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
  ::close(fds[0]);
  std::thread writer([&] {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n =
          ::write(fds[1], bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 5000));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  struct Restore {
    int saved;
    std::thread& writer;
    ~Restore() {
      ::dup2(saved, STDIN_FILENO);  // closes the pipe's read end, unblocking the writer
      ::close(saved);
      writer.join();
    }
  } restore{saved, writer};
  work();
}

TEST(ByteSource, CompressedInputReadsAsItsText) {
  const std::string text = sample_text();
  const std::size_t cut = text.size() / 3;
  const std::string packings[] = {
      test_support::gzip_text(text, 1), test_support::gzip_text(text, 9),
      // Two members, as `cat a.gz b.gz` makes: one stream.
      test_support::gzip_text(text.substr(0, cut)) + test_support::gzip_text(text.substr(cut)),
      // An empty member among them.
      test_support::gzip_text("") + test_support::gzip_text(text)};
  test_support::ScratchDir dir;
  const std::string path = dir.file("table.txt.gz");
  for (const std::string& packed : packings) {
    common::ByteSource memory("packed", packed);
    EXPECT_TRUE(memory.compressed());
    EXPECT_FALSE(memory.positional());
    EXPECT_EQ(memory.size(), -1);
    EXPECT_EQ(read_all(memory, 1000), text);
    test_support::write_file(path, packed);
    common::ByteSource file(path);
    EXPECT_EQ(read_all(file), text);
    with_piped_stdin(packed, [&] {
      common::ByteSource input("-");
      EXPECT_EQ(input.name(), "standard input");
      EXPECT_EQ(read_all(input, 777), text);
    });
  }
}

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
  for (const std::string& bytes : {text, test_support::gzip_text(text)}) {
    with_piped_stdin(bytes, [&] {
      const auto table = common::read_sample_table<float>("-", true, 4);
      EXPECT_EQ(table.samples, 400);
      EXPECT_EQ(table.genes, 100);
      EXPECT_EQ(table.by_gene[99][399], static_cast<float>((399 * 37 + 99 * 11) % 1000 + 0.25));
      EXPECT_EQ(table.labels.back(), 2);
    });
  }
}

// A cut or a damaged byte inside the compressed data is refused when the reader gets there; a
// table whose text is whole before the damage reads, since nothing after it is needed.
TEST(ByteSource, RefusesTruncatedAndCorruptCompressedInput) {
  const std::string text = sample_text();
  const std::string packed = test_support::gzip_text(text);
  const std::string truncated = packed.substr(0, packed.size() / 2);
  std::string corrupt = packed;
  for (std::size_t k = corrupt.size() / 2; k < corrupt.size() / 2 + 16; ++k) corrupt[k] ^= 0x5a;
  // Only the CRC and size at the end are wrong: all of the text comes out first.
  std::string bad_check = packed;
  bad_check[bad_check.size() - 6] ^= 1;
  struct Case {
    const std::string* bytes;
    const char* why;
  };
  for (const Case& c : {Case{&truncated, "the compressed data ends early (a truncated file?)"},
                        Case{&corrupt, "corrupt compressed data"},
                        Case{&bad_check, "corrupt compressed data (incorrect data check)"}}) {
    SCOPED_TRACE(c.why);
    common::ByteSource bytes("packed", *c.bytes);
    expect_contains(failure_of([&] { read_all(bytes); }), std::string("packed: ") + c.why);
    common::ByteSource table_bytes("packed", *c.bytes);
    auto read_table = [&] { common::read_sample_table<double>(table_bytes, true, {}); };
    if (c.bytes == &bad_check) {
      EXPECT_NO_THROW(read_table());
    } else if (c.bytes == &truncated) {
      expect_contains(failure_of(read_table), c.why);
    } else {
      // Damaged data may inflate to text that is refused first, or be found corrupt.
      failure_of(read_table);
    }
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
