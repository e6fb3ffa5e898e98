// zibgrade's command line by the rules all three programs share: help and version, a repeated
// option, an unknown one, a missing value and a file name too many.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"

namespace {

// Runs zibgrade with one command line per table row and checks the exit status, standard output,
// standard error and which report files exist afterwards. File names in a row use a placeholder
// that is swapped for a temporary path before the run, and reports left by earlier runs are
// deleted first. Standard error is compared as a whole, while standard output only has to contain
// the listed pieces.
const std::string kSuite = source_path("examples/grading/max_suite.json");
const std::string kRight = source_path("examples/grading/right.zib");
const std::string kHint = "Try 'zibgrade --help'.\n";

struct OptionTableCase {
  std::string name;
  std::vector<std::string> arguments;  // "TMP/" stands for this test's temporary folder
  int status;
  std::vector<std::string> out;  // each must appear in standard output; none: no output at all
  std::string err;
  std::string written;      // a report that must be there afterwards, "" for none
  std::string not_written;  // one that must not
};

// Prints the command line instead of the row's name, so a failure shows what to type to repeat it,
// apart from the placeholder.
void PrintTo(const OptionTableCase& c, std::ostream* out) {
  *out << "zibgrade";
  for (const std::string& argument : c.arguments) *out << " " << argument;
}

// Works in the middle of an argument too: --csv=TMP/second.csv becomes --csv= followed by the
// temporary folder and /option-table-second.csv. Text without the placeholder comes back
// unchanged. Only the first occurrence is replaced.
std::string in_temp_folder(std::string text) {
  const size_t at = text.find("TMP/");
  if (at != std::string::npos) text.replace(at, 4, temp_folder() + "/option-table-");
  return text;
}

class GraderOptionTableTest : public ::testing::TestWithParam<OptionTableCase> {};

TEST_P(GraderOptionTableTest, AnswersAsTheOtherProgramsDo) {
  const OptionTableCase& c = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(in_temp_folder(argument));
  // A file from an earlier run would let the check for a written report pass, or the one for an
  // absent report fail, whatever this run did. Removing a file that is not there is no error.
  for (const std::string& report : {c.written, c.not_written})
    if (!report.empty()) std::filesystem::remove(in_temp_folder(report));
  const GraderOutput result = run_grader(arguments);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err);
  // An empty list means that nothing may be printed. Without this check the loop below would pass
  // over any output in such a row.
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "");
  }
  for (const std::string& text : c.out) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\nin:\n" << result.out;
  }
  if (!c.written.empty()) {
    // "program," is how the header of a CSV report starts, so a row may only name a CSV file as
    // written.
    EXPECT_NE(read_file(in_temp_folder(c.written)).find("program,"), std::string::npos)
        << c.written;
  }
  if (!c.not_written.empty()) {
    EXPECT_FALSE(std::filesystem::exists(in_temp_folder(c.not_written))) << c.not_written;
  }
}

// Options are handled from left to right: -h answers before the unknown --points is reached, and
// --version before --merge. When --csv is given twice, only second.csv may appear, so the first
// value must not create a file. An empty value, as in --csv=, counts as missing. The refused
// --prairielearn row also checks that no results file is left behind.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, GraderOptionTableTest,
    ::testing::Values(
        OptionTableCase{"help",
                        {"--help"},
                        kGradeAllPassed,
                        {"Usage: zibgrade [OPTIONS] SUITE.json PROGRAM.zib...\n",
                         "  --version         print the version\n"},
                        "",
                        "",
                        ""},
        OptionTableCase{"help_answers_before_a_later_slip",
                        {"-h", "--points"},
                        kGradeAllPassed,
                        {"Usage: zibgrade"},
                        "",
                        "",
                        ""},
        OptionTableCase{"version", {"--version"}, kGradeAllPassed, {"zibgrade 1."}, "", "", ""},
        OptionTableCase{"version_without_a_suite",
                        {"--version", "--merge"},
                        kGradeAllPassed,
                        {"zibgrade 1."},
                        "",
                        "",
                        ""},
        OptionTableCase{"repeated_option_takes_the_last_value",
                        {"--csv", "TMP/first.csv", "--csv=TMP/second.csv", kSuite, kRight},
                        kGradeAllPassed,
                        {"total"},
                        "",
                        "TMP/second.csv",
                        "TMP/first.csv"},
        OptionTableCase{"short_option_with_its_value_joined",
                        {"-j1", kSuite, kRight},
                        kGradeAllPassed,
                        {"total"},
                        "",
                        "",
                        ""},
        OptionTableCase{"unknown_option",
                        {kSuite, kRight, "--points"},
                        kGradeUsage,
                        {},
                        "zibgrade: unknown option --points\n" + kHint,
                        "",
                        ""},
        OptionTableCase{"missing_value",
                        {kSuite, kRight, "--json"},
                        kGradeUsage,
                        {},
                        "zibgrade: option --json needs a value\n" + kHint,
                        "",
                        ""},
        OptionTableCase{"empty_value",
                        {"--csv=", kSuite, kRight},
                        kGradeUsage,
                        {},
                        "zibgrade: option --csv needs a value\n" + kHint,
                        "",
                        ""},
        OptionTableCase{"extra_file_name_for_one_submission",
                        {"--prairielearn", "TMP/results.json", kSuite, kRight, kRight},
                        kGradeUsage,
                        {},
                        "zibgrade: a course platform's results are those of one submission: give "
                        "one program file with --prairielearn\n" +
                            kHint,
                        "",
                        "TMP/results.json"}),
    [](const ::testing::TestParamInfo<OptionTableCase>& info) { return info.param.name; });

}  // namespace
