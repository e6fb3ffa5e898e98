// The simulator's command line as a shell gives it: help, version, a repeated option and an extra
// file behave as in zibrun and zibgrade instead of being opened as file names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// The built program itself is run, not linked in; ZIB_BINARY_DIR is a string macro the build must
// define.
const std::string kSimulator = std::string(ZIB_BINARY_DIR) + "/zib-cpu";

// Reads in binary so the comparison sees the exact bytes. A file that cannot be opened gives an
// empty string, the same as a file with nothing in it.
std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The name serves twice, as the test's name and in the names of its output files, so it must be
// unique and hold only letters, digits and underscores. The arguments reach the shell unquoted and
// are split there at spaces. Of standard output just the beginning is compared; of standard error,
// the whole text.
struct CommandLineCase {
  std::string name;
  std::string arguments;
  int status;
  std::string out_begins;
  std::string err;
};

// googletest finds this by its name and the argument's type, and shows the command line when a
// case fails.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << "zib-cpu " << c.arguments;
}

class SimulatorCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(SimulatorCommandLineTest, AnswersWithoutOpeningAWindow) {
  ASSERT_TRUE(std::filesystem::exists(kSimulator)) << "build the zib-cpu target first";
  const std::string base = "/tmp/zib-cpu-command-line-" + GetParam().name;
  // No display: an answer that tried to open the window would fail.
  const std::string command = "env -u DISPLAY " + kSimulator + " " + GetParam().arguments + " > " +
                              base + ".out 2> " + base + ".err";
  // system() gives a wait status, not an exit code: WIFEXITED has to hold before WEXITSTATUS means
  // anything. The code is the shell's, which passes on that of the simulator.
  const int result = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), GetParam().status);
  // With 0 as the start, rfind can match at the very beginning or nowhere, so this tests for a
  // prefix: "zib-cpu 1." accepts any 1.x version. An empty prefix matches whatever was printed.
  EXPECT_EQ(read_whole(base + ".out").rfind(GetParam().out_begins, 0), 0u)
      << read_whole(base + ".out");
  EXPECT_EQ(read_whole(base + ".err"), GetParam().err);
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".err");
}

// The cases expect arguments to be judged from left to right: --help before --frobnicate answers
// with status 0, while --frobnicate alone is refused with 2. A good --zoom does not excuse a later
// bad one: 200 followed by 42 is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SimulatorCommandLineTest,
    ::testing::Values(
        CommandLineCase{"help", "--help", 0, "Usage: zib-cpu [--zoom PERCENT] [PROGRAM.zib]\n", ""},
        CommandLineCase{"short_help_after_a_file", "a.zib -h", 0, "Usage: zib-cpu", ""},
        CommandLineCase{"version", "--version", 0, "zib-cpu 1.", ""},
        CommandLineCase{"zoom_given_twice", "--zoom 200 --zoom 75 --help", 0, "Usage: zib-cpu", ""},
        CommandLineCase{"unknown_option", "--frobnicate a.zib", 2, "",
                        "zib-cpu: unknown option --frobnicate\nTry 'zib-cpu --help'.\n"},
        CommandLineCase{"two_files", "a.zib b.zib", 2, "",
                        "zib-cpu: only one program file, please (also got b.zib)\n"
                        "Try 'zib-cpu --help'.\n"},
        CommandLineCase{"bad_zoom_after_a_good_one", "--zoom 200 --zoom 42", 2, "",
                        "zib-cpu: --zoom takes one of 75, 90, 100, 125, 150, 200, 250 or 300\n"
                        "Try 'zib-cpu --help'.\n"},
        CommandLineCase{"help_lists_version", "--help", 0,
                        "Usage: zib-cpu [--zoom PERCENT] [PROGRAM.zib]\n"
                        "       zib-cpu --setup SUITE.json:CASE PROGRAM.zib\n"
                        "\n"
                        "The Zib CPU simulator's window, with the program file, if one is given, "
                        "open in\n"
                        "its editor. With --setup, a graded case's setup is applied to the "
                        "program,\n"
                        "stopped at its start, as the grader's replay command asks.\n"
                        "\n"
                        "Options:\n"
                        "  --zoom PERCENT     start at this zoom: 75, 90, 100, 125, 150, 200, "
                        "250 or 300\n"
                        "  -h, --help         print this help\n"
                        "  --version          print the version\n",
                        ""},
        CommandLineCase{"help_answers_before_a_later_slip", "--help --frobnicate a.zib b.zib", 0,
                        "Usage: zib-cpu", ""},
        CommandLineCase{"version_after_a_file", "a.zib --version", 0, "zib-cpu 1.", ""},
        CommandLineCase{"zoom_missing_value", "a.zib --zoom", 2, "",
                        "zib-cpu: option --zoom needs one of 75, 90, 100, 125, 150, 200, 250 or "
                        "300\nTry 'zib-cpu --help'.\n"},
        CommandLineCase{"setup_without_a_program", "--setup suite.json:one", 2, "",
                        "zib-cpu: --setup replays a case on a program: give the program file "
                        "too\nTry 'zib-cpu --help'.\n"},
        CommandLineCase{"flag_given_a_value", "--help=yes", 2, "",
                        "zib-cpu: unknown option --help=yes\nTry 'zib-cpu --help'.\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
