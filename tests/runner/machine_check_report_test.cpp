// Every check of the machine, reported in the words of the machine's table: in the runner's text
// and JSON reports, and in the explanation built from the machine and the source.
#include <gtest/gtest.h>

#include <string>

#include "MachineCheckPrograms.h"
#include "RunnerTestSupport.h"
#include "SlipPrograms.h"
#include "assembler/MachineErrorExplanation.h"
#include "grading/JsonValue.h"
#include "runner/HeadlessRunner.h"
#include "runner/RunReport.h"

namespace {

// Runs small faulty programs and checks what is told about them in zibrun's text report, in its
// JSON report and in the explanation built from a HeadlessRunner's machine and assembler. Shared
// tables supply the programs with the expected words, so one row is held against several forms of
// output. A runner assembles first and then runs, and the explanation reflects its latest run.
// Undefined labels and slips are warnings: they go to standard error and into the JSON list, and
// the program still runs.
class MachineCheckReportTest : public ::testing::TestWithParam<CheckProgram> {};

TEST_P(MachineCheckReportTest, TextReportEndsWithTheCheckInWords) {
  const CheckProgram& c = GetParam();
  const RunnerOutput result = run_runner({write_temp_file(c.name + ".zib", c.source)});
  EXPECT_EQ(result.status, kStatusMachineError);
  const std::string last_line = "ended: machine error " + std::to_string(c.code) + " at pc " +
                                std::to_string(c.error_pc) + ": " + c.words + "\n";
  // Guards the subtraction below: with output shorter than the expected line the unsigned size
  // would wrap around and substr would throw.
  ASSERT_GE(result.out.size(), last_line.size());
  EXPECT_EQ(result.out.substr(result.out.size() - last_line.size()), last_line) << result.out;
}

TEST_P(MachineCheckReportTest, JsonReportNamesTheCheck) {
  const CheckProgram& c = GetParam();
  const RunnerOutput result = run_runner({"--json", write_temp_file(c.name + ".zib", c.source)});
  EXPECT_EQ(result.status, kStatusMachineError);
  // Matched as literal text, so the order of the fields, the indent and the comma after the object
  // are part of the check.
  const std::string error = "  \"error\": {\"code\": " + std::to_string(c.code) +
                            ", \"check\": " + json_string(c.words) +
                            ", \"pc\": " + std::to_string(c.error_pc) + "},\n";
  EXPECT_NE(result.out.find(error), std::string::npos) << result.out;
}

TEST_P(MachineCheckReportTest, ExplanationNamesTheFailingLine) {
  const CheckProgram& c = GetParam();
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble(c.source));
  // The number is a step limit: a program that its check did not stop would still come to an end
  // and then fail the comparison.
  runner.Run(100000);
  const MachineErrorExplanation explanation =
      explain_machine_error(runner.cpu(), runner.assembler());
  EXPECT_EQ(explanation.Text(), c.explained);
  EXPECT_EQ(explanation.line, c.failing_line);
}

INSTANTIATE_TEST_SUITE_P(Checks, MachineCheckReportTest, ::testing::ValuesIn(check_programs()),
                         [](const ::testing::TestParamInfo<CheckProgram>& info) {
                           return check_program_name(info.param);
                         });

TEST(MachineCheckReport, OnlyTheFirstFailureIsTold) {
  // The failed read gives 0, so the division that follows divides by zero as well.
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble("load D 1048572\ndiv A D\nend\n"));
  runner.Run(100);
  EXPECT_EQ(describe_machine_error(runner.cpu(), runner.assembler()),
            "Memory read outside memory: address 1048572");
}

TEST(MachineCheckReport, ANewRunForgetsTheLastError) {
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble("load A #1\ndiv A #0\nend\n"));
  runner.Run(100);
  // Without this the last expectation would prove little, since text that had been empty all along
  // would pass it too.
  ASSERT_FALSE(explain_machine_error(runner.cpu(), runner.assembler()).Text().empty());
  runner.Run(1);  // stops at the step limit, before the division
  EXPECT_EQ(explain_machine_error(runner.cpu(), runner.assembler()).Text(), "");
}

// --- Undefined labels are warnings ---

TEST(UndefinedLabelWarnings, GoToStandardErrorAndTheProgramStillRuns) {
  const std::string path = write_temp_file(
      "unreached.zib", "load A #1\ncmp A #1\nifeq :done\njmp :lop\n:done\nbstore A 0\nend\n");
  const RunnerOutput text = run_runner({path});
  EXPECT_EQ(text.status, kStatusEnded);
  EXPECT_EQ(text.err, "Warning: label :lop is not defined (line 4)\n");
  EXPECT_NE(text.out.find("ended: end instruction\n"), std::string::npos) << text.out;
}

TEST(UndefinedLabelWarnings, AreListedInTheJsonReport) {
  const std::string path = write_temp_file("several.zib", "load A :a\nload B :a\njmp :b\nend\n");
  // The limit keeps the run short; how it ends is not checked, only the warnings are.
  const RunnerOutput json = run_runner({"--json", "--max-steps", "10", path});
  EXPECT_NE(json.out.find("  \"warnings\": [\n"
                          "    \"Warning: label :a is not defined (line 1)\",\n"
                          "    \"Warning: label :a is not defined (line 2)\",\n"
                          "    \"Warning: label :b is not defined (line 3)\"\n"
                          "  ],\n"),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.err,
            "Warning: label :a is not defined (line 1)\n"
            "Warning: label :a is not defined (line 2)\n"
            "Warning: label :b is not defined (line 3)\n");
}

TEST(UndefinedLabelWarnings, ReachingOneStopsWithAMemoryError) {
  const RunnerOutput result =
      run_runner({write_temp_file("reached.zib", "load A :nothing\nend\n")});
  EXPECT_EQ(result.status, kStatusMachineError);
  // The minus sign is matched but not the digits: a missing label has to give a negative address,
  // whose exact value is left open.
  EXPECT_NE(result.out.find(": Memory read outside memory: address -"), std::string::npos)
      << result.out;
}

// --- Slips that assemble into something other than they look are warnings too ---

class SlipWarningReportTest : public ::testing::TestWithParam<SlipProgram> {};

TEST_P(SlipWarningReportTest, GoToStandardErrorAndTheJsonReport) {
  const SlipProgram& c = GetParam();
  const std::string path = write_temp_file(c.name + ".zib", c.source);
  std::string lines;
  // Standard error has to equal this text exactly in both runs, so a warning that is extra,
  // missing or out of order fails the test.
  for (const std::string& warning : c.warnings) lines += warning + "\n";

  const RunnerOutput text = run_runner({path});
  EXPECT_EQ(text.err, lines);
  // A slip changes what the program does, so the way it ends is left open.
  EXPECT_NE(text.out.find("ended: "), std::string::npos) << text.out;

  const RunnerOutput json = run_runner({"--json", path});
  EXPECT_EQ(json.err, lines);
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(json.out, &report, &error)) << error << "\n" << json.out;
  std::vector<std::string> listed;
  // Taken from the parsed report, so that characters escaped in the JSON compare equal to the
  // table's plain text.
  for (const JsonValue& item : report.Find("warnings")->items) listed.push_back(item.text);
  EXPECT_EQ(listed, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Slips, SlipWarningReportTest, ::testing::ValuesIn(slip_programs()),
                         [](const ::testing::TestParamInfo<SlipProgram>& info) {
                           return slip_program_name(info.param);
                         });

}  // namespace
