// A report stream whose write failed tells the system's own reason, not a stand-in.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "runner/CheckedOutput.h"

namespace {

struct FailedWriteCase {
  const char* name;
  const char* path;
  const char* mode;
  int error;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
  *out << c.path << " (" << c.mode << ")";
}

class FailedWriteTest : public ::testing::TestWithParam<FailedWriteCase> {};

// The write fails at once (an unbuffered stream, as a write larger than the buffer does); the
// check that follows finds nothing left to flush and must still say why.
TEST_P(FailedWriteTest, FlushingAfterwardsGivesTheWritesReason) {
  std::FILE* out = std::fopen(GetParam().path, GetParam().mode);
  ASSERT_NE(out, nullptr);
  std::setvbuf(out, nullptr, _IONBF, 0);
  const std::string report(10000, 'x');
  EXPECT_LT(std::fwrite(report.data(), 1, report.size(), out), report.size());
  EXPECT_STREQ(std::strerror(close_failure(out)), std::strerror(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FailedWriteTest,
    ::testing::Values(FailedWriteCase{"full_disk", "/dev/full", "w", ENOSPC},
                      FailedWriteCase{"output_not_open_for_writing", "/dev/null", "r", EBADF}),
    [](const ::testing::TestParamInfo<FailedWriteCase>& info) { return info.param.name; });

}  // namespace
