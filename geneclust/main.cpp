// geneclust: supervised gene clustering of a labelled sample table.
#include "run.hpp"

int main(int argc, char** argv) {
  return geneclust::run_geneclust(argc, argv);
}
