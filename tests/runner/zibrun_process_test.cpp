// The zibrun program itself: its exit statuses as a shell sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunnerTestSupport.h"

namespace {

const std::string kZibrun = std::string(ZIB_BINARY_DIR) + "/zibrun";

// The arguments go to the shell as plain text, so a blank in a path would split it. Both output
// streams are discarded. An end other than a normal exit gives -1, which equals no status in the
// table.
int exit_status_of(const std::string& arguments) {
  const std::string command = kZibrun + " " + arguments + " > /dev/null 2>&1";
  const int result = std::system(command.c_str());
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

struct StatusCase {
  std::string arguments;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << "arguments " << ::testing::PrintToString(c.arguments) << ", status "
      << ::testing::PrintToString(c.status);
}

class ZibrunStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Checked first because a missing program would make the shell answer 127, and each case would
// fail with a misleading number.
TEST_P(ZibrunStatusTest, ExitsWithTheDocumentedStatus) {
  ASSERT_TRUE(std::filesystem::exists(kZibrun)) << "build the zibrun target first";
  EXPECT_EQ(exit_status_of(GetParam().arguments), GetParam().status) << GetParam().arguments;
}

// The files are written when the framework builds the parameter list, before any test body runs.
// The loop needs its -n 100, or the command would never return.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ZibrunStatusTest,
    ::testing::Values(StatusCase{source_path("examples/hello.zib"), 0},
                      StatusCase{source_path("examples/error.zib"), 1},
                      StatusCase{write_temp_file("bad.zib", "jump :x\nend\n"), 2},
                      StatusCase{"-n 100 " + write_temp_file("loop.zib", ":l\njmp :l\nend\n"), 3},
                      StatusCase{"/nonexistent.zib", 4}, StatusCase{"--no-such-option", 5},
                      StatusCase{"--help", 0}));

}  // namespace
