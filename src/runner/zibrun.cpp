// zibrun: assembles and runs a Zib program without the window; see `zibrun --help`.
#include <cstdio>
#include <cstring>

#include "runner/CheckedOutput.h"
#include "runner/RunReport.h"
#include "runner/RunnerCommandLine.h"

int main(int argc, char** argv) {
  reserve_standard_descriptors();
  // A report held whole until the final flush fails there, where the stream can still tell why
  // (a full disk, a closed output); one that overflows a small buffer fails in the middle and
  // the cause is lost.
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  int status = run_zibrun(argc, argv, stdout, stderr);
  // run_zibrun has flushed the report; closing can still fail where the file system reports
  // errors only then.
  const int error = close_failure(stdout);
  if (error != 0 && status != kStatusOutputFailed) {
    std::fprintf(stderr, "zibrun: the report could not be written: %s\n", std::strerror(error));
    status = kStatusOutputFailed;
  }
  return status;
}
