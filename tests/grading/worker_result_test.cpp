// The hand-over between the grader and its workers: a result line read whole is the program's
// grade, and a line that cannot be read leaves that program graded 0 with the reason, never
// another program's grade or a crash.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GradeReport.h"
#include "grading/GradingWorkers.h"
#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

namespace {

// Encodes a sample grade into a worker's line and decodes it against the suite and path the grader
// expects. An intact line must bring back the points, messages and case texts. Damaged lines go
// through the same decoder and must give a zero grade that still has an outcome for each suite
// case. The suite and the sample must agree on case names and points.
const std::string kProgram = "students/jürgen.zib";
const std::string kUnreadable = "the grader's worker sent a result that cannot be read";

// The second case gives no points and counts 1, so the suite is worth 2 + 1 = 3. In the raw string
// \t stays two characters; parsing the JSON makes it the real tab that sent_grade uses.
Suite two_case_suite() {
  Suite suite;
  std::string error;
  EXPECT_TRUE(parse_suite(R"({"cases": [
      {"name": "eins", "points": 2, "expect": {"registers": {"A": 1}}},
      {"name": "zwei\tmit Tab", "expect": {"registers": {"B": 2}}}]})",
                          "suite.json", &suite, &error))
      << error;
  return suite;
}

// A grade as a worker sends it: one case passed, one failed with its check in parts.
ProgramGrade sent_grade(const std::string& path) {
  ProgramGrade grade;
  grade.path = path;
  grade.messages = {"Warning on line 3: FA"};
  CaseOutcome passed;
  passed.name = "eins";
  passed.points = passed.max_points = 2;
  passed.passed = true;
  passed.ended = "end instruction";
  passed.end_keyword = "end";
  passed.instructions = 12;
  CaseOutcome failed;
  failed.name = "zwei\tmit Tab";
  failed.max_points = 1;
  // The newline and backslash here, like the tab in the name, must come back unchanged although
  // tabs separate the line's fields and a newline ends it.
  failed.failure = "register B: expected 2, got 0\nand a second line \\ with a backslash";
  failed.check = "register B";
  failed.expected = "2";
  failed.got = "0";
  failed.ended = "end instruction";
  failed.end_keyword = "end";
  grade.cases = {passed, failed};
  return grade;
}

TEST(WorkerResult, ALineReadWholeIsTheProgramsGrade) {
  const Suite suite = two_case_suite();
  const ProgramGrade grade = received_grade(encode_grade(sent_grade(kProgram)), suite, kProgram);
  EXPECT_EQ(grade.problem, "");
  EXPECT_EQ(grade.messages, std::vector<std::string>{"Warning on line 3: FA"});
  ASSERT_EQ(grade.cases.size(), 2u);
  EXPECT_EQ(grade.Points(), 2);
  EXPECT_EQ(grade.cases[1].name, "zwei\tmit Tab");
  EXPECT_EQ(grade.cases[1].failure,
            "register B: expected 2, got 0\nand a second line \\ with a backslash");
  EXPECT_EQ(grade.cases[1].got, "0");
}

struct DamagedLineCase {
  std::string name;
  std::string line;
};

void PrintTo(const DamagedLineCase& c, std::ostream* out) {
  *out << c.name;
}

std::string encoded() {
  return encode_grade(sent_grade(kProgram));
}

class UndecodableWorkerLineTest : public ::testing::TestWithParam<DamagedLineCase> {};

TEST_P(UndecodableWorkerLineTest, GradesThatProgramZeroWithTheReason) {
  const Suite suite = two_case_suite();
  const ProgramGrade grade = received_grade(GetParam().line, suite, kProgram);
  EXPECT_EQ(grade.path, kProgram);
  EXPECT_EQ(grade.problem, kUnreadable);
  EXPECT_FALSE(grade.AllPassed());
  EXPECT_EQ(grade.Points(), 0);
  // The maximum has to come from the suite, since a line such as the empty one carries no points.
  EXPECT_EQ(grade.MaxPoints(), 3);
  ASSERT_EQ(grade.cases.size(), 2u);
  for (const CaseOutcome& outcome : grade.cases) EXPECT_EQ(outcome.failure, kUnreadable);
  // The teacher's table says why under the program, in every case.
  const std::string table = grade_table(suite, {grade});
  EXPECT_NE(table.find(kUnreadable), std::string::npos) << table;
  EXPECT_NE(table.find("0/3"), std::string::npos) << table;
}

// The lines with a bad count have no case fields after it, so a count of 3 promises more than
// follows. 9223372036854775808 is 2 to the power 63: multiplied by an even number in 64 bits it
// wraps to 0, which would seem to fit the empty rest. The last line is well formed and fails only
// because its path is not kProgram.
INSTANTIATE_TEST_SUITE_P(
    Lines, UndecodableWorkerLineTest,
    ::testing::Values(
        DamagedLineCase{"empty", ""}, DamagedLineCase{"a_blank_line", "\n"},
        DamagedLineCase{"not_a_grade", "Segmentation fault (core dumped)\n"},
        DamagedLineCase{"cut_off", encoded().substr(0, encoded().size() / 2) + "\n"},
        DamagedLineCase{"one_field_too_many", encoded().substr(0, encoded().size() - 1) + "\tx\n"},
        DamagedLineCase{"count_larger_than_the_cases", "grade\t" + kProgram + "\t\t\t3\n"},
        DamagedLineCase{"count_that_wraps_round_when_multiplied",
                        "grade\t" + kProgram + "\t\t\t9223372036854775808\n"},
        DamagedLineCase{"count_with_a_sign", "grade\t" + kProgram + "\t\t\t+0\n"},
        DamagedLineCase{"another_programs_grade", encode_grade(sent_grade("students/anna.zib"))}),
    [](const ::testing::TestParamInfo<DamagedLineCase>& info) { return info.param.name; });

}  // namespace
