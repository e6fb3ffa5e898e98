// The simulator's options as the window starts with them: a file, a zoom and a graded case's
// replay in any order, and the grader's replay command read back as the grader meant it.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "grading/GradeReport.h"
#include "main/SimulatorCommandLine.h"

namespace {

// Expected values for options left out are 0 for the zoom and an empty string for the program and
// the setup.
struct SimulatorOptionsCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string program;
  int zoom;
  std::string setup;
};

void PrintTo(const SimulatorOptionsCase& c, std::ostream* out) {
  *out << "zib-cpu";
  for (const std::string& argument : c.arguments) *out << " " << argument;
}

// Puts the program's name in front, as argv[0], so callers give just the arguments. The pointers
// handed on belong to the strings in `arguments`, which must stay unchanged during the call.
// Options come back even when the line is refused, so callers look at `valid` before using them.
SimulatorOptions parse(const std::vector<std::string>& arguments, bool* valid, std::string* error) {
  std::vector<const char*> argv = {"zib-cpu"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  SimulatorOptions options;
  *valid = parse_simulator_options(static_cast<int>(argv.size()), argv.data(), &options, error);
  return options;
}

class SimulatorOptionsTest : public ::testing::TestWithParam<SimulatorOptionsCase> {};

TEST_P(SimulatorOptionsTest, ReadsTheArguments) {
  const SimulatorOptionsCase& c = GetParam();
  bool valid = false;
  std::string error;
  const SimulatorOptions options = parse(c.arguments, &valid, &error);
  ASSERT_TRUE(valid) << error;
  EXPECT_EQ(options.program, c.program);
  EXPECT_EQ(options.zoom, c.zoom);
  EXPECT_EQ(options.setup, c.setup);
}

// A value with a space, such as "suite.json:one number", is one argument here, since no shell
// splits it. After "--" a leading dash no longer marks an option, so "-sort.zib" is the program; a
// single "-" needs no such help.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SimulatorOptionsTest,
    ::testing::Values(SimulatorOptionsCase{"nothing", {}, "", 0, ""},
                      SimulatorOptionsCase{"a_program", {"sort.zib"}, "sort.zib", 0, ""},
                      SimulatorOptionsCase{"replay_as_the_grader_writes_it",
                                           {"--setup", "suite.json:one number", "sort.zib"},
                                           "sort.zib",
                                           0,
                                           "suite.json:one number"},
                      SimulatorOptionsCase{"replay_after_the_program_with_a_zoom",
                                           {"sort.zib", "--zoom", "150", "--setup=suite.json:x"},
                                           "sort.zib",
                                           150,
                                           "suite.json:x"},
                      SimulatorOptionsCase{
                          "program_named_like_an_option", {"--", "-sort.zib"}, "-sort.zib", 0, ""},
                      SimulatorOptionsCase{"a_lone_dash_is_a_file", {"-"}, "-", 0, ""}),
    [](const ::testing::TestParamInfo<SimulatorOptionsCase>& info) { return info.param.name; });

TEST(ReplayCommand, ReadsBackAsTheGraderMeantItForAProgramNamedLikeAnOption) {
  const std::string command = replay_command("suite.json", "first", "-sort.zib");
  std::istringstream words(command);
  std::vector<std::string> arguments;
  // Splits at white space alone and would keep any quotes in the words, which suffices because
  // none of the names given above needs quoting.
  for (std::string word; words >> word;) arguments.push_back(word);
  ASSERT_EQ(arguments.front(), "zib-cpu") << command;
  // parse() adds the program's name itself; left in, this one would be read as a program file.
  arguments.erase(arguments.begin());
  bool valid = false;
  std::string error;
  const SimulatorOptions options = parse(arguments, &valid, &error);
  ASSERT_TRUE(valid) << command << ": " << error;
  // The command has to shield the leading dash, as "--" does, or -sort.zib would be taken for an
  // option.
  EXPECT_EQ(options.program, "-sort.zib");
  EXPECT_EQ(options.setup, "suite.json:first");
}

}  // namespace
