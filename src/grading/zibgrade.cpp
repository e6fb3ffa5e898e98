// zibgrade: grades Zib programs against a test suite; see `zibgrade --help`.
#include <cstdio>
#include <cstring>

#include "grading/GraderCommandLine.h"
#include "runner/CheckedOutput.h"

int main(int argc, char** argv) {
  reserve_standard_descriptors();
  // A report held whole until the final flush fails there, where the stream can still tell why
  // (a full disk, a closed output); one that overflows a small buffer fails in the middle and
  // the cause is lost.
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  int status = run_zibgrade(argc, argv, stdout, stderr);
  // The table was flushed; closing can still fail where the file system reports errors only then.
  const int error = close_failure(stdout);
  if (error != 0 && status != kGradeOutputFailed) {
    std::fprintf(stderr, "zibgrade: the table could not be written: %s\n", std::strerror(error));
    status = kGradeOutputFailed;
  }
  return status;
}
