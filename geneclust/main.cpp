// geneclust: supervised gene clustering of a labelled sample table.
#include "geneclust/run.hpp"

int main(int argc, char** argv) {
  return geneclust::run_geneclust(argc, argv);
}
