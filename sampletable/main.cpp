// sampletable: real expression data in, gene names out.
#include "sampletable/run.hpp"

int main(int argc, char** argv) {
  return sampletable::run_sampletable(argc, argv);
}
