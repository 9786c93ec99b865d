// A whole looeval run in-process on a tiny table (the bytes are the input file, held in
// memory). Every input must end with status 0 or 1.
#include <cstdint>
#include <cstdlib>

#include "fuzz/memory_input.hpp"
#include "fuzz/tiny_table.hpp"
#include "fuzz/workspace.hpp"
#include "looeval/run.hpp"

namespace {

fuzz::MemoryInput* input;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::enter_workspace(argc, argv);
  input = new fuzz::MemoryInput;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::header_within(data, size, 9)) return -1;
  std::string path = input->hold(data, size);
  char program[] = "looeval";
  char* argv[] = {program, path.data(), nullptr};
  const int status = looeval::run_looeval(2, argv);
  if (status != 0 && status != 1) std::abort();
  return 0;
}
