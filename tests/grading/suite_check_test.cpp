// The suite checked before a class is graded: labels no program defines, addresses outside
// memory, a model solution that must get every point; runs ended by the clock; the assembler's
// warnings in the reports.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"
#include "grading/JsonValue.h"

namespace {

// Checks how the grader treats a suite before and during grading by running it on small programs
// and comparing status, standard output and standard error. A suite no program can meet, or one
// its reference solution fails, is refused with an empty standard output; a label that only some
// programs define gives a warning and grading goes on. The later tests follow time limits and
// assembler warnings into the table and the JSON and JUnit reports. Suites and programs go to the
// temporary folder under names of their own, so the tests do not overwrite each other's files.
const std::string kWithData = ":text\n#( 4\n        jmp :go\n:go\n        load A #5\n        end\n";
// Defines no label, unlike kWithData with its :text and :go, so a suite that uses :text cannot
// place its address in this program.
const std::string kWithoutData = "load A #5\nend\n";

struct CheckCase {
  std::string name;
  // The test puts this text into expect.memory[0].at of the suite's only case.
  std::string address;                // the suite's setup.start... as written
  std::vector<std::string> programs;  // the programs' sources
  int status;
  // Only the part behind the place, the case and the key; the test adds that prefix itself.
  std::string said;  // on standard error for a refused suite, above the table for a warning
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class SuiteCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SuiteCheckTest, SaysWhatNoProgramCanUse) {
  const CheckCase& c = GetParam();
  const std::string suite = write_temp_file(c.name + ".json", R"({"cases": [
{"name": "Gr\u00f6\u00dfe", "expect": {"memory": [{"at": ")" + c.address +
                                                                  R"(", "bytes": [0]}]}}]})");
  std::vector<std::string> arguments = {suite};
  for (size_t i = 0; i < c.programs.size(); ++i)
    arguments.push_back(write_temp_file(c.name + std::to_string(i) + ".zib", c.programs[i]));
  const GraderOutput output = run_grader(arguments);
  EXPECT_EQ(output.status, c.status) << output.err;
  // The message shows the case's name decoded to UTF-8. The literal is split before the last
  // letter because e is a hex digit and would otherwise be read as part of \x9F.
  const std::string prefix = suite +
                             ":2:58: case \"Gr\xC3\xB6\xC3\x9F"
                             "e\": expect.memory[0].at: ";
  if (c.status == kGradeSuiteUnusable) {
    EXPECT_EQ(output.err, "zibgrade: " + prefix + c.said + "\n");
    EXPECT_EQ(output.out, "");
  } else {
    // A warning does not stop the grading: it must be the very first thing on standard output,
    // with the table's heading line directly behind it.
    EXPECT_EQ(output.out.rfind("warning: " + prefix + c.said + "\nprogram ", 0), 0u) << output.out;
  }
}

// The first label is misspelt, and the second address lies far beyond the 1,048,576 bytes of
// memory, so both suites are refused. In the last row three programs are given but "bogus" does
// not assemble and is left out of the count, which gives 1 of 2.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SuiteCheckTest,
    ::testing::Values(
        CheckCase{"LabelNoProgramDefines",
                  ":txet",
                  {kWithData, kWithData},
                  kGradeSuiteUnusable,
                  "no graded program defines the label :txet"},
        CheckCase{"OffsetOutsideMemoryForAll",
                  ":text+99999999",
                  {kWithData, kWithData},
                  kGradeSuiteUnusable,
                  ":text+99999999 lies outside memory in every graded program that defines :text"},
        CheckCase{"LabelSomeProgramsDefine",
                  ":text",
                  {kWithData, kWithoutData, "bogus\n"},
                  kGradeSomeFailed,
                  "the label :text is defined by 1 of the 2 graded programs that assemble"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(Reference, AModelSolutionWithFullPointsLetsTheClassBeGraded) {
  const GraderOutput output = run_grader({"--reference", source_path("examples/grading/right.zib"),
                                          source_path("examples/grading/max_suite.json"),
                                          source_path("examples/grading/right.zib")});
  EXPECT_EQ(output.status, kGradeAllPassed) << output.err;
  // The reference is the same file as the graded program, yet the count is 1: the reference is not
  // counted as a member of the class.
  EXPECT_NE(output.out.find("1 program graded against 7 cases"), std::string::npos);
}

// The only graded program would get full points, but it is never reported: the failing reference
// ends the run with nothing on standard output. The message gives the reference's points and then
// the checks it failed.
TEST(Reference, AModelSolutionThatFailsRefusesTheSuite) {
  const std::string wrong = source_path("examples/grading/wrong.zib");
  const GraderOutput output =
      run_grader({"--reference", wrong, source_path("examples/grading/max_suite.json"),
                  source_path("examples/grading/right.zib")});
  EXPECT_EQ(output.status, kGradeSuiteUnusable);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err.rfind("zibgrade: the reference solution " + wrong +
                                 " gets 5 of 9 points, so the suite or the solution is wrong:\n",
                             0),
            0u)
      << output.err;
  EXPECT_NE(output.err.find("  case \"only negative numbers\": register C: expected -3, got 0\n"),
            std::string::npos)
      << output.err;
}

// An endless program with a step limit far beyond reach ends by the clock, in its own words.
TEST(TimeLimit, EndsAnEndlessRunByTheClock) {
  // The step limit is the largest a suite may give, so the clock is reached first. The first case
  // takes the suite's 0.2 s, the second overrides it with 0.1 s.
  const std::string suite = write_temp_file("clock.json", R"({"max_steps": 1000000000000,
      "time_limit": 0.2, "cases": [
      {"name": "suite's limit", "expect": {"registers": {"A": 5}}},
      {"name": "own limit", "time_limit": 0.1, "expect": {"registers": {"A": 5}}}]})");
  const std::string endless = write_temp_file("endless.zib", ":l\njmp :l\nend\n");
  const std::string report = temp_folder() + "/clock-report.json";
  const GraderOutput output = run_grader({"--json", report, suite, endless});
  EXPECT_EQ(output.status, kGradeSomeFailed);
  // The text stops at "after " because what follows depends on how fast the machine is.
  EXPECT_NE(output.out.find("ended: expected the end or exit instruction, got time limit of 0.2 s "
                            "reached after "),
            std::string::npos)
      << output.out;
  EXPECT_NE(output.out.find("got time limit of 0.1 s reached after "), std::string::npos)
      << output.out;
  JsonValue json;
  std::string error;
  ASSERT_TRUE(parse_json(read_file(report), &json, &error)) << error;
  const JsonValue& first = json.Find("programs")->items[0].Find("cases")->items[0];
  EXPECT_EQ(first.Find("ended")->text, "time_limit");
  // The exact count varies from run to run; more than 1000 shows that the program really ran until
  // the clock stopped it.
  EXPECT_GT(first.Find("instructions")->integer, 1000);
}

// The suite gives no limit of its own, so the 0.3 s from the command line reaches the first case,
// while the second keeps its 0.1 s.
TEST(TimeLimit, TheCommandLineSetsTheDefaultButNotACaseOwnLimit) {
  const std::string suite = write_temp_file("clock2.json", R"({"max_steps": 1000000000000,
      "cases": [{"name": "default", "expect": {"registers": {"A": 5}}},
                {"name": "own", "time_limit": 0.1, "expect": {"registers": {"A": 5}}}]})");
  const std::string endless = write_temp_file("endless2.zib", ":l\njmp :l\nend\n");
  const GraderOutput output = run_grader({"--time-limit", "0.3", suite, endless});
  EXPECT_NE(output.out.find("got time limit of 0.3 s reached"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("got time limit of 0.1 s reached"), std::string::npos) << output.out;
}

// The assembler's warnings explain a failure the check alone cannot: a jump to a label that
// does not exist goes outside memory.
TEST(AssemblerWarnings, ReachTheTableTheJsonAndTheJunitReport) {
  const std::string suite = write_temp_file("warned.json", R"({"cases": [
      {"name": "sets A", "expect": {"registers": {"A": 5}}}]})");
  const std::string slip = write_temp_file("slip.zib", "load A #5\nifeq :sl_dnoe\nend\n");
  const std::string json = temp_folder() + "/warned.json.out";
  const std::string junit = temp_folder() + "/warned.xml";
  const GraderOutput output = run_grader({"--json", json, "--junit", junit, suite, slip});
  const std::string warning = "Warning: label :sl_dnoe is not defined (line 2)";
  // The first "case" in the output stands in the heading line, so its position is the column where
  // case names begin. The warning must have a line to itself, two blanks further in: a position of
  // 9 would mean 11 blanks.
  EXPECT_NE(
      output.out.find("\n" + std::string(output.out.find("case"), ' ') + "  " + warning + "\n"),
      std::string::npos)
      << output.out;
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(read_file(json), &report, &error)) << error;
  const JsonValue& warnings = *report.Find("programs")->items[0].Find("warnings");
  ASSERT_EQ(warnings.items.size(), 1u);
  EXPECT_EQ(warnings.items[0].text, warning);
  // In the XML the line break behind the warning is written as the character reference &#10;.
  EXPECT_NE(read_file(junit).find("<system-err>" + warning + "&#10;</system-err>"),
            std::string::npos)
      << read_file(junit);
}

}  // namespace
