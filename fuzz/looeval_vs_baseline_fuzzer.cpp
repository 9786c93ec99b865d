// looeval in-process against the baseline program on tiny tables (the bytes are the input
// file). Whenever our run completes, the baseline must complete too and print the same
// accuracy line. Inputs our run refuses are not compared: there the two differ by design.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/memory_input.hpp"
#include "fuzz/tiny_table.hpp"
#include "fuzz/workspace.hpp"
#include "looeval/run.hpp"
#include "tests/support/process.hpp"

namespace {

std::string root, our_out;
fuzz::MemoryInput* input;

[[noreturn]] void differs(const std::string& what) {
  std::fprintf(stderr, "looeval differs from the baseline: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  root = fuzz::enter_workspace(argc, argv);
  // The baseline, a child process, opens the same file by the same path.
  input = new fuzz::MemoryInput;
  our_out = root + "/ours.stdout";
  const int out = ::open(our_out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) fuzz::give_up("standard output");
  ::close(out);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::header_within(data, size, 9)) return -1;
  std::string path = input->hold(data, size);
  if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
    fuzz::give_up("standard output");
  char program[] = "looeval";
  char* argv[] = {program, path.data(), nullptr};
  if (looeval::run_looeval(2, argv) != 0) return 0;

  const test_support::RunResult baseline =
      test_support::run_program({BASELINE_LOOEVAL_PATH, path}, test_support::in_dir(root));
  if (baseline.status != 0)
    differs("the baseline ended with status " + std::to_string(baseline.status));
  if (test_support::read_file(our_out) != baseline.out) differs("the accuracy line");
  return 0;
}
