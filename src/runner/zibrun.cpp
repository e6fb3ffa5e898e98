// zibrun: assembles and runs a Zib program without the window; see `zibrun --help`.
#include <cstdio>

#include "runner/RunnerCommandLine.h"

int main(int argc, char** argv) {
  return run_zibrun(argc, argv, stdout, stderr);
}
