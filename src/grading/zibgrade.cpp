// zibgrade: grades Zib programs against a test suite; see `zibgrade --help`.
#include <cstdio>

#include "grading/GraderCommandLine.h"

int main(int argc, char** argv) {
  return run_zibgrade(argc, argv, stdout, stderr);
}
