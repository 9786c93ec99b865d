// geneclust in-process against the baseline program on tiny tables (first byte: the
// threshold, 0.00 to 1.20; the rest: the input file). Whenever our run completes, the
// baseline must complete too, with the same standard output (elapsed time aside) and the
// same files byte for byte. Inputs our run refuses are not compared: there the two differ
// by design.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/memory_input.hpp"
#include "fuzz/tiny_table.hpp"
#include "fuzz/workspace.hpp"
#include "geneclust/run.hpp"
#include "tests/support/process.hpp"

namespace {

std::string ours, base, our_out;
fuzz::MemoryInput* input;

[[noreturn]] void differs(const std::string& what) {
  std::fprintf(stderr, "geneclust differs from the baseline: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string& root = fuzz::enter_workspace(argc, argv);
  ours = root + "/ours";
  base = root + "/base";
  // The baseline, a child process, opens the same file by the same path.
  input = new fuzz::MemoryInput;
  our_out = root + "/ours.stdout";
  if (::mkdir(ours.c_str(), 0755) != 0 || ::mkdir(base.c_str(), 0755) != 0) fuzz::give_up("mkdir");
  if (::chdir(ours.c_str()) != 0) fuzz::give_up("chdir");
  const int out = ::open(our_out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) fuzz::give_up("standard output");
  ::close(out);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || !fuzz::header_within(data + 1, size - 1, 9)) return -1;
  char threshold[16];
  std::snprintf(threshold, sizeof threshold, "%.2f", (data[0] % 121) / 100.0);
  std::string path = input->hold(data + 1, size - 1);
  fuzz::clear_directory(ours);
  fuzz::clear_directory(base);
  if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
    fuzz::give_up("standard output");

  char program[] = "geneclust";
  char f[] = "-f";
  char t[] = "-t";
  char* argv[] = {program, f, path.data(), t, threshold, nullptr};
  if (geneclust::run_geneclust(5, argv) != 0) return 0;

  const test_support::RunResult baseline = test_support::run_program(
      {BASELINE_GENECLUST_PATH, "-f", path, "-t", threshold}, test_support::in_dir(base));
  if (baseline.status != 0)
    differs("the baseline ended with status " + std::to_string(baseline.status));
  if (test_support::mask_elapsed_time(test_support::read_file(our_out)) !=
      test_support::mask_elapsed_time(baseline.out))
    differs("standard output");
  const auto our_files = test_support::read_files(ours);
  const auto base_files = test_support::read_files(base);
  for (const auto& [name, contents] : base_files) {
    auto found = our_files.find(name);
    if (found == our_files.end()) differs(name + " missing");
    if (found->second != contents) differs(name);
  }
  if (our_files.size() != base_files.size()) differs("a file the baseline does not write");
  return 0;
}
