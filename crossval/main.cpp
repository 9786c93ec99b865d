// geneclust-cv: the accuracy of geneclust's gene selection, chosen inside every fold.
#include "crossval/run.hpp"

int main(int argc, char** argv) {
  return crossval::run_crossval(argc, argv);
}
