// The zibgrade program itself: its exit statuses as a shell sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GradingTestSupport.h"

namespace {

// Runs the built zibgrade through the shell, once for each row of arguments and output
// redirection, and compares its exit status with the row's. The shell expands wildcards and sets
// up the output, so a row can also make writing the table fail.
const std::string kZibgrade = std::string(ZIB_BINARY_DIR) + "/zibgrade";
const std::string kSuite = source_path("examples/grading/max_suite.json");

int exit_status_of(const std::string& arguments, const std::string& output = "> /dev/null") {
  const std::string command = kZibgrade + " " + arguments + " " + output + " 2>/dev/null";
  const int result = std::system(command.c_str());
  // The result of system is a wait status, not the exit code, so it has to be unpacked. A program
  // ended by a signal gives -1, which matches no expected status.
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

struct StatusCase {
  std::string name;
  std::string arguments;
  std::string output;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.name;
}

class ZibgradeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ZibgradeStatusTest, ExitsWithTheDocumentedStatus) {
  // Without the binary the shell would itself exit with 127, and each row would report a
  // misleading status.
  ASSERT_TRUE(std::filesystem::exists(kZibgrade)) << "build the zibgrade target first";
  EXPECT_EQ(exit_status_of(GetParam().arguments, GetParam().output), GetParam().status);
}

// Writes to /dev/full fail for lack of space, and >&- starts the program with standard output
// closed; both must give 4 although the program graded is the one that passes in the first row.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ZibgradeStatusTest,
    ::testing::Values(
        StatusCase{"all_passed", kSuite + " " + source_path("examples/grading/right.zib"),
                   "> /dev/null", 0},
        StatusCase{"some_failed", "-j 2 " + kSuite + " " + source_path("examples/grading/*.zib"),
                   "> /dev/null", 1},
        StatusCase{
            "suite_unusable",
            source_path("examples/hello.zib") + " " + source_path("examples/grading/right.zib"),
            "> /dev/null", 2},
        StatusCase{"usage", "--no-such-option", "> /dev/null", 3},
        StatusCase{"table_to_a_full_disk", kSuite + " " + source_path("examples/grading/right.zib"),
                   "> /dev/full", 4},
        StatusCase{"table_to_a_closed_output",
                   kSuite + " " + source_path("examples/grading/right.zib"), ">&-", 4},
        StatusCase{"help", "--help", "> /dev/null", 0}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

}  // namespace
