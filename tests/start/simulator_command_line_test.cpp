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

const std::string kSimulator = std::string(ZIB_BINARY_DIR) + "/zib-cpu";

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct CommandLineCase {
  std::string name;
  std::string arguments;
  int status;
  std::string out_begins;
  std::string err;
};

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
  const int result = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), GetParam().status);
  EXPECT_EQ(read_whole(base + ".out").rfind(GetParam().out_begins, 0), 0u)
      << read_whole(base + ".out");
  EXPECT_EQ(read_whole(base + ".err"), GetParam().err);
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".err");
}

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
                        "zib-cpu: --zoom takes one of 75, 90, 100, 125, 150, 200, 250 or 300\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace
