// A whole geneclust run in-process on a tiny table: the first byte picks the threshold
// (0.00 to 1.20), the rest is the input file, held in memory. Every input must end with status 0 or
// 1, and a completed run's two result tables must read back with the input's N and C.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/base/failure.hpp"
#include "common/table/sample_table.hpp"
#include "fuzz/memory_input.hpp"
#include "fuzz/tiny_table.hpp"
#include "fuzz/workspace.hpp"
#include "geneclust/run.hpp"

namespace {

fuzz::MemoryInput* input;

void check_result_table(const char* name, int samples, int classes) {
  auto table = common::read_sample_table<double>(name, /*refuse_empty=*/false, 1);
  if (table.samples != samples || table.classes != classes) std::abort();
  if (table.genes < 0 || table.genes > 50) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_workspace(argc, argv);
  input = new fuzz::MemoryInput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || !fuzz::header_within(data + 1, size - 1, 9)) return -1;
  char threshold[16];
  std::snprintf(threshold, sizeof threshold, "%.2f", (data[0] % 121) / 100.0);
  std::string input_path = input->hold(data + 1, size - 1);
  char* path = input_path.data();
  char program[] = "geneclust";
  char f[] = "-f";
  char t[] = "-t";
  char* argv[] = {program, f, path, t, threshold, nullptr};
  const int status = geneclust::run_geneclust(5, argv);
  if (status != 0 && status != 1) std::abort();
  if (status == 0) {
    try {
      // The run read the header, so its counts are the first three words of the text; a gzip
      // input is read again whole for them.
      long counts[3] = {};
      if (!fuzz::header_counts(data + 1, size - 1, counts)) {
        const auto table = common::read_sample_table<double>(path, true, 1);
        counts[0] = table.samples;
        counts[2] = table.classes;
      }
      check_result_table("actualgenes.txt", static_cast<int>(counts[0]),
                         static_cast<int>(counts[2]));
      check_result_table("meangenes.txt", static_cast<int>(counts[0]), static_cast<int>(counts[2]));
    } catch (const common::Failure&) {
      std::abort();  // the input read in the run, and the results must read too
    }
    // Results of this input must not pass for a later one's; a failed run leaves none.
    std::remove("actualgenes.txt");
    std::remove("meangenes.txt");
  }
  return 0;
}
