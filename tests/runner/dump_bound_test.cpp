// However many --dump options a command line holds, one run shows at most the whole memory: a
// script that repeats the option by mistake gets a usage error, not hundreds of megabytes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "runner/RunReport.h"

namespace {

struct DumpCountCase {
  const char* name;
  int dumps;  // each of 65,536 bytes
  int status;
  std::string err;
};

void PrintTo(const DumpCountCase& c, std::ostream* out) {
  *out << c.dumps << " dumps";
}

class DumpBoundTest : public ::testing::TestWithParam<DumpCountCase> {};

TEST_P(DumpBoundTest, ShowsAtMostTheWholeMemory) {
  std::vector<std::string> arguments;
  for (int i = 0; i < GetParam().dumps; ++i) {
    arguments.push_back("-d");
    arguments.push_back(std::to_string(65536 * (i % 16)) + ":65536");
  }
  arguments.push_back(write_temp_file("dumped.zib", "end\n"));
  const RunnerOutput output = run_runner(arguments);
  EXPECT_EQ(output.status, GetParam().status);
  EXPECT_EQ(output.err, GetParam().err);
  // Eight bytes a line: the whole memory is 131,072 lines of dump, and never more.
  size_t lines = 0;
  for (char c : output.out) lines += c == '\n';
  EXPECT_LE(lines, 131072u + 100u);
}

const std::string kTooMany =
    "zibrun: the dumps of one run show at most the whole memory, 1,048,576 bytes in all\n"
    "Try 'zibrun --help'.\n";

INSTANTIATE_TEST_SUITE_P(
    Counts, DumpBoundTest,
    ::testing::Values(DumpCountCase{"whole_memory", 16, kStatusEnded, ""},
                      DumpCountCase{"one_dump_more", 17, kStatusUsage, kTooMany},
                      DumpCountCase{"a_thousand", 1000, kStatusUsage, kTooMany}),
    [](const ::testing::TestParamInfo<DumpCountCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
