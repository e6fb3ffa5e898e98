// zibrun's command line by the rules all three programs share: help and version, a repeated
// option, an unknown one, a missing value and a file name too many.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "runner/RunReport.h"

namespace {

// One command line with everything it must answer. The two streams are judged differently: err has
// to match in full, while out lists fragments to be found.
struct OptionTableCase {
  std::string name;
  std::vector<std::string> arguments;  // "PROGRAM" stands for an endless program's file
  int status;
  std::vector<std::string> out;  // each must appear in standard output; none: no output at all
  std::string err;
};

// Found by the test framework through the argument's type. A failure then shows the command line
// as it would be typed, with PROGRAM still in place of the real path.
void PrintTo(const OptionTableCase& c, std::ostream* out) {
  *out << "zibrun";
  for (const std::string& argument : c.arguments) *out << " " << argument;
}

class RunnerOptionTableTest : public ::testing::TestWithParam<OptionTableCase> {};

TEST_P(RunnerOptionTableTest, AnswersAsTheOtherProgramsDo) {
  const OptionTableCase& c = GetParam();
  // The program never ends by itself, so a case that really runs it has to set a step limit with
  // -n or --max-steps. It also makes the limit visible: the status and the count in the "ended:"
  // line show which value was used.
  const std::string program = write_temp_file("endless.zib", ":loop\njmp :loop\nend\n");
  std::vector<std::string> arguments;
  // The path is known only while the test runs, so the table holds a placeholder. Only an argument
  // that is exactly PROGRAM is replaced; the others pass through unchanged.
  for (const std::string& argument : c.arguments)
    arguments.push_back(argument == "PROGRAM" ? program : argument);
  const RunnerOutput result = run_runner(arguments);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err);
  // An empty list is a demand for silence on standard output, not a case without a check. The loop
  // below does nothing for it, so this comparison is what catches stray output beside an error.
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "");
  }
  for (const std::string& text : c.out) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\nin:\n" << result.out;
  }
}

// Ends each refusal in the table. Since err is compared whole, a change to this wording in the
// program must be made here too.
const std::string kHint = "Try 'zibrun --help'.\n";

// Arguments are taken from left to right, and help or version answers as soon as it is met: the
// unknown --fast and the second file after -h go unreported. Of 5 and then 1000 steps the last
// counts, but both dumps are kept. Options may follow the file name, as -n 1 does after PROGRAM. A
// flag given a value is named in full as an unknown option. The version cases match only "zibrun
// 1.", so later digits may change.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RunnerOptionTableTest,
    ::testing::Values(OptionTableCase{"help",
                                      {"--help"},
                                      kStatusEnded,
                                      {"Usage: zibrun [OPTIONS] PROGRAM.zib\n",
                                       "  --version          print the "
                                       "version\n"},
                                      ""},
                      OptionTableCase{"help_answers_before_a_later_slip",
                                      {"-h", "--fast", "a.zib", "b.zib"},
                                      kStatusEnded,
                                      {"Usage: zibrun"},
                                      ""},
                      OptionTableCase{"version", {"--version"}, kStatusEnded, {"zibrun 1."}, ""},
                      OptionTableCase{"version_without_a_program_file",
                                      {"PROGRAM", "--version", "--fast"},
                                      kStatusEnded,
                                      {"zibrun 1."},
                                      ""},
                      OptionTableCase{"repeated_option_takes_the_last_value",
                                      {"-n", "5", "--max-steps=1000", "PROGRAM"},
                                      kStatusStepLimit,
                                      {"ended: step limit of 1000 instructions reached"},
                                      ""},
                      OptionTableCase{"repeated_dump_adds_one_more",
                                      {"-d", "0:1", "--dump=4:1", "PROGRAM", "-n", "1"},
                                      kStatusStepLimit,
                                      {"memory at 0, 1 byte:\n", "memory at 4, 1 byte:\n"},
                                      ""},
                      OptionTableCase{"short_option_with_its_value_joined",
                                      {"-n1000", "PROGRAM"},
                                      kStatusStepLimit,
                                      {"ended: step limit of 1000 instructions reached"},
                                      ""},
                      OptionTableCase{"unknown_option",
                                      {"PROGRAM", "--fast"},
                                      kStatusUsage,
                                      {},
                                      "zibrun: unknown option --fast\n" + kHint},
                      OptionTableCase{"flag_given_a_value",
                                      {"--json=yes", "PROGRAM"},
                                      kStatusUsage,
                                      {},
                                      "zibrun: unknown option --json=yes\n" + kHint},
                      OptionTableCase{"missing_value",
                                      {"PROGRAM", "--dump"},
                                      kStatusUsage,
                                      {},
                                      "zibrun: option --dump needs ADDRESS:LENGTH\n" + kHint},
                      OptionTableCase{
                          "extra_file_name",
                          {"PROGRAM", "second.zib"},
                          kStatusUsage,
                          {},
                          "zibrun: only one program file, please (also got second.zib)\n" + kHint},
                      OptionTableCase{"options_ended_by_two_dashes",
                                      {"-n", "3", "--", "PROGRAM"},
                                      kStatusStepLimit,
                                      {"ended: step limit of 3 instructions reached"},
                                      ""}),
    [](const ::testing::TestParamInfo<OptionTableCase>& info) { return info.param.name; });

}  // namespace
