// Helpers of the byte source tests: reading a source to its end, a failure's detail, a table
// text of a few hundred kilobytes, and standard input fed from a pipe.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"

namespace test_support {

inline std::string read_all(common::ByteSource& source, std::size_t piece = 4096) {
  std::string bytes;
  std::vector<char> buffer(piece);
  for (std::size_t got; (got = source.read(buffer.data(), buffer.size())) > 0;)
    bytes.append(buffer.data(), got);
  return bytes;
}

inline std::string failure_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    return failure.detail();
  }
  ADD_FAILURE() << "no failure";
  return "";
}

inline void expect_contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' not in: " << text;
}

// A table text of a few hundred kilobytes, so that compressed reading takes many pieces.
inline std::string sample_text() {
  std::string text = "400 100 2\n";
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 100; ++j) text += std::to_string((i * 37 + j * 11) % 1000) + ".25 ";
    text += std::to_string(i % 2 + 1) + "\n";
  }
  return text;
}

// Runs `work` with standard input reading `bytes` from a pipe filled by another thread.
inline void with_piped_stdin(const std::string& bytes, const std::function<void()>& work) {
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

}  // namespace test_support
