#include "geneclust/options.hpp"

#include <unistd.h>

#include <cstdlib>

#include "common/failure.hpp"

namespace geneclust {

void write_instruction(common::TextWriter& console) {
  // What is already printed must stand before whatever "clear" writes.
  console.flush();
  int ignored = std::system("clear");
  (void)ignored;
  console.text("f:\tInput File\nt:\tThreshold Value\nh:\tHelp\n");
  common::fail(common::Fault::usage_shown);
}

Options parse_options(int argc, char** argv, common::TextWriter& console) {
  Options options;
  // 0 rather than 1: glibc then also forgets a position inside a group of options such as
  // "-pt" left by an earlier parse, so every in-process run (tests, fuzzing) starts clean.
  optind = 0;
  for (;;) {
    // Flushed before each getopt call, so that its report on standard error follows the
    // echo lines of the options before it, as on a terminal.
    console.flush();
    const int option = getopt(argc, argv, "f:t:p:ho:");
    if (option == -1) break;
    switch (option) {
      case 'f':
        options.input_path = optarg;
        console.text("\tFile stem <");
        console.text(optarg);
        console.text(">\n");
        break;
      case 't':
        options.threshold = std::atof(optarg);
        console.text("\tThreshold: ");
        console.fixed(options.threshold);
        console.text("\n");
        break;
      case 'p':
        break;
      case 'o':
        options.output_folder = optarg;
        console.text("\tOutput folder <");
        console.text(optarg);
        console.text(">\n");
        break;
      case 'h':
        write_instruction(console);
      default:
        common::fail(common::Fault::unrecognised_option);
    }
  }
  if (!options.input_path) write_instruction(console);
  return options;
}

}  // namespace geneclust
