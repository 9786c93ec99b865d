// looeval: leave-one-out K-nearest-neighbour accuracy of a sample table.
#include "looeval/run.hpp"

int main(int argc, char** argv) {
  return looeval::run_looeval(argc, argv);
}
