// A whole looeval run in-process on a tiny table (the bytes are the input file). Every
// input must end with status 0 or 1.
#include <cstdint>
#include <cstdlib>

#include "fuzz/tiny_table.hpp"
#include "fuzz/workspace.hpp"
#include "looeval/run.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_workspace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzz::header_within(data, size, 9)) return -1;
  char* path = const_cast<char*>(fuzz::write_input(data, size));
  char program[] = "looeval";
  char* argv[] = {program, path, nullptr};
  const int status = looeval::run_looeval(2, argv);
  if (status != 0 && status != 1) std::abort();
  return 0;
}
