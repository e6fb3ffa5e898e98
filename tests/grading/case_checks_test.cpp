// Each setup and expect key against small programs written for it: the case passes, or fails
// with the first failed check in the words the table shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grading/CaseSetup.h"
#include "grading/ProgramGrader.h"
#include "grading/Suite.h"

namespace {

// Each table row is one small assembly program plus the keys of one suite case, and the row states
// the exact failure text, empty for a pass. The row's keys are wrapped in a one-case suite,
// parsed, and handed with the program's source to a ProgramGrader, whose outcome is compared with
// the row. The separate tests below the table cover what a single row cannot show: labels that
// cannot be resolved, random fills, and one grader used for several cases or programs. They hold
// the grader to starting each run from freshly assembled memory.
struct CheckCase {
  std::string name;
  std::string program;
  std::string body;     // the case's keys after its name
  std::string failure;  // empty: the case passes
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// CheckCase. Without it a failing row would be printed in a generic form instead of by its name.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// The body is pasted straight after the name key, so it has to be a list of JSON members without
// the surrounding braces. A suite that does not parse returns a default CaseOutcome with the
// reason in *error, so callers that care must look at *error before the outcome.
CaseOutcome grade_one(const std::string& program, const std::string& body, std::string* error) {
  Suite suite;
  if (!parse_suite(R"({"cases": [{"name": "c", )" + body + "}]}", "s.json", &suite, error)) {
    return CaseOutcome();
  }
  ProgramGrader grader(suite);
  // The first argument is only the name the program is graded under; the source comes from the
  // string, so no file p.zib has to exist.
  const ProgramGrade grade = grader.GradeSource("p.zib", program);
  *error = grade.problem;
  // The suite holds exactly one case, so its outcome is at index 0. at() throws if the grade has
  // no outcomes, where [] would read past the end.
  return grade.cases.at(0);
}

class CaseCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CaseCheckTest, PassesOrNamesTheFirstFailedCheck) {
  const CheckCase& c = GetParam();
  std::string error;
  const CaseOutcome outcome = grade_one(c.program, c.body, &error);
  // This stops the test before the outcome is judged. A mistyped row would otherwise go on with a
  // default outcome, and the mismatch reported would hide the parse error behind it.
  ASSERT_EQ(error, "");
  EXPECT_EQ(outcome.failure, c.failure);
  EXPECT_EQ(outcome.passed, c.failure.empty());
  // No row sets points, so a passed case is worth the default of 1 and a failed one gets 0.
  EXPECT_EQ(outcome.points, c.failure.empty() ? 1 : 0);
}

// Four 4-byte integers lie from address 10000 on: :src at 10000 and 10004, :dst at 10008 and
// 10012. The code reads only the first of :src and writes only the first of :dst. With 41 and 5 in
// :src, :dst becomes 42 while :dst+4 keeps its 0, and the row that expects 6 there relies on that.
const char kCopyPlusOne[] =
    ":src\n#I 0\n#I 0\n:dst\n#I 0\n#I 0\n"
    "load C #:src\nload A (C)\nadd A #1\nload D #:dst\nstore A (D)\nend\n";
// Run from the top, this jumps over :sub and ends at once with A unchanged. Only a case whose
// setup.start is :sub reaches the add and the ret, which must then count as a return to the
// grader.
const char kSubroutine[] = "jmp :main\n:sub\nadd A #1\nret\n:main\nend\n";
// The end is never reached, but it has to be there, since a program without an end instruction
// does not assemble.
const char kLoop[] = ":l\njmp :l\nend\n";

// Several rows rest on a worked value. A holding -1 matches 4294967295 because both are the same
// 32 bits. The bytes 0, 0, 192, 63 are 0x3FC00000 in little-endian order, the float 1.5. In the
// ascending row 3, 1, 2 the second integer is named, at :a+4, because 1 is below the 3 before it.
// Address 80 is the first cell of screen row 1, as a row is 80 bytes wide. Row names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, CaseCheckTest,
    ::testing::Values(
        CheckCase{"register_passes", "load A #7\nend\n", R"("expect": {"registers": {"A": 7}})",
                  ""},
        CheckCase{"register_differs", "load A #7\nend\n", R"("expect": {"registers": {"A": 8}})",
                  "register A: expected 8, got 7"},
        CheckCase{"register_as_unsigned", "load A #-1\nend\n",
                  R"("expect": {"registers": {"A": 4294967295}})", ""},
        CheckCase{"register_at_a_label", ":d\n#I 0\nload A #:d\nend\n",
                  R"("expect": {"registers": {"A": ":d+4"}})",
                  "register A: expected :d+4 (10004), got 10000"},
        CheckCase{"setup_registers", "add A B\nend\n",
                  R"("setup": {"registers": {"A": 2, "B": 3}}, "expect": {"registers": {"A": 5}})",
                  ""},
        CheckCase{
            "register_unchanged", "load D #1\nend\n",
            R"("setup": {"registers": {"D": 9}}, "expect": {"registers": {"D": "unchanged"}})",
            "register D: expected 9 (unchanged), got 1"},
        CheckCase{"float_within_tolerance", "fload A #2.5\nfadd A #0.001\nend\n",
                  R"("expect": {"float_registers": {"FA": {"value": 2.5, "tolerance": 0.01}}})",
                  ""},
        CheckCase{"float_exact", "fload A #2.5\nfadd A #0.001\nend\n",
                  R"("expect": {"float_registers": {"FA": 2.5}})",
                  "register FA: expected 2.5, got 2.501"},
        CheckCase{"float_outside_tolerance", "fload A #2.5\nend\n",
                  R"("expect": {"float_registers": {"FA": {"value": 2, "tolerance": 0.25}}})",
                  "register FA: expected 2.0 (within 0.25), got 2.5"},
        CheckCase{"float_unchanged", "fadd B #1.0\nend\n",
                  R"("setup": {"float_registers": {"FB": 1.25}},
                     "expect": {"float_registers": {"FB": "unchanged"}})",
                  "register FB: expected 1.25 (unchanged), got 2.25"},
        CheckCase{"memory_integers", kCopyPlusOne,
                  R"("setup": {"memory": [{"at": ":src", "integers": [41, 5]}]},
                     "expect": {"memory": [{"at": ":dst", "integers": [42]}]})",
                  ""},
        CheckCase{"memory_integers_differ", kCopyPlusOne,
                  R"("setup": {"memory": [{"at": ":src", "integers": [41, 5]}]},
                     "expect": {"memory": [{"at": ":dst", "integers": [42, 6]}]})",
                  "memory at :dst+4: expected 6, got 0"},
        CheckCase{"memory_at_a_number", kCopyPlusOne,
                  R"("setup": {"memory": [{"at": 10000, "integers": [1]}]},
                     "expect": {"memory": [{"at": 10008, "integers": [3]}]})",
                  "memory at 10008: expected 3, got 2"},
        CheckCase{"memory_bytes", ":b\n#B 0\n#B 0\nload C #:b\nload A #65\nbstore A (C)\nend\n",
                  R"("expect": {"memory": [{"at": ":b", "bytes": [65, 66]}]})",
                  "byte at :b+1: expected 66, got 0"},
        CheckCase{"setup_bytes_and_floats", ":f\n#F 0\nload C #:f\nfload A (C)\nend\n",
                  R"("setup": {"memory": [{"at": ":f", "bytes": [0, 0, 192, 63]}]},
                     "expect": {"float_registers": {"FA": 1.5},
                                "memory": [{"at": ":f", "floats": [2]}]})",
                  "float at :f: expected 2.0, got 1.5"},
        CheckCase{"memory_floats_within_tolerance", ":f\n#F 0\nend\n",
                  R"("setup": {"memory": [{"at": ":f", "floats": [0.1]}]},
                     "expect": {"memory": [{"at": ":f", "floats": [0.1001], "tolerance": 0.001}]})",
                  ""},
        CheckCase{"memory_string", ":s\n#( 8\nload C #:s\nload A #72\nbstore A (C)\nend\n",
                  R"("setup": {"memory": [{"at": ":s", "string": "hi"}]},
                     "expect": {"memory": [{"at": ":s", "string": "Hi"}]})",
                  ""},
        CheckCase{"memory_string_differs", ":s\n#( 8\nend\n",
                  R"("setup": {"memory": [{"at": ":s", "string": "h\u00e9"}]},
                     "expect": {"memory": [{"at": ":s", "string": "he"}]})",
                  "string at :s: expected \"he\", got \"h\\xc3\\xa9\""},
        CheckCase{"memory_string_not_ended", ":s\n#( 8\nend\n",
                  R"("setup": {"memory": [{"at": ":s", "bytes": [104, 105, 33]}]},
                     "expect": {"memory": [{"at": ":s", "string": "hi"}]})",
                  "string at :s: expected \"hi\", got \"hi!\""},
        CheckCase{"memory_ascending", ":a\n#( 12\nend\n",
                  R"("setup": {"memory": [{"at": ":a", "integers": [3, 3, 8]}]},
                     "expect": {"memory": [{"at": ":a", "ascending": 3}]})",
                  ""},
        CheckCase{"memory_not_ascending", ":a\n#( 12\nend\n",
                  R"("setup": {"memory": [{"at": ":a", "integers": [3, 1, 2]}]},
                     "expect": {"memory": [{"at": ":a", "ascending": 3}]})",
                  "memory at :a+4: expected at least 3 (ascending order), got 1"},
        CheckCase{"screen_rows", "load A #72\nbstore A 80\nend\n",
                  R"("expect": {"screen_rows": {"1": "Hi"}})",
                  "screen row 1: expected \"Hi\", got \"H\""},
        CheckCase{"whole_screen", "load A #72\nbstore A 0\nend\n",
                  R"("expect": {"screen": ["H  "]})", ""},
        CheckCase{"whole_screen_blank_rows", "load A #72\nbstore A 80\nend\n",
                  R"("expect": {"screen": ["", ""]})", "screen row 1: expected \"\", got \"H\""},
        CheckCase{"ended_end_not_exit", "exit\nend\n", R"("expect": {"ended": "end"})",
                  "ended: expected the end instruction, got exit instruction"},
        CheckCase{"ended_exit", "exit\nend\n", R"("expect": {"ended": "exit"})", ""},
        CheckCase{"endless_loop", kLoop, R"("max_steps": 50, "expect": {"registers": {"A": 0}})",
                  "ended: expected the end or exit instruction, got step limit of 50 instructions "
                  "reached"},
        CheckCase{"step_limit_expected", kLoop,
                  R"("max_steps": 50, "expect": {"ended": "step_limit"})", ""},
        CheckCase{"machine_error_expected", "div A #0\nend\n", R"("expect": {"error_code": 3})",
                  ""},
        CheckCase{"machine_error_of_another_code", "div A #0\nend\n",
                  R"("expect": {"ended": "machine_error", "error_code": 1})",
                  "ended: expected machine error 1, got machine error 3 at pc 10000: Division by "
                  "zero"},
        CheckCase{"machine_error_unexpected", "div A #0\nend\n",
                  R"("expect": {"registers": {"A": 0}})",
                  "ended: expected the end or exit instruction, got machine error 3 at pc 10000: "
                  "Division by zero"},
        CheckCase{"subroutine_returns", kSubroutine,
                  R"("setup": {"start": ":sub", "registers": {"A": 1}},
                     "expect": {"ended": "return", "registers": {"A": 2}, "sp": "unchanged"})",
                  ""},
        CheckCase{"subroutine_reaches_end", "jmp :main\n:sub\nadd A #1\n:main\nend\n",
                  R"("setup": {"start": ":sub"}, "expect": {"registers": {"A": 1}})",
                  "ended: expected a return from the subroutine, got end instruction"},
        CheckCase{"sp_unchanged", "push #1\nend\n", R"("expect": {"sp": "unchanged"})",
                  "sp: expected 2000 (unchanged), got 2004"},
        CheckCase{"sp_exact", "push #1\nend\n", R"("expect": {"sp": 2004})", ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// An unknown label can only be noticed once a program is assembled, so the suite parses and the
// case itself reports the fault. The test covers a label in the setup and one among the
// expectations.
TEST(CaseChecks, ALabelTheProgramDoesNotDefineMakesTheCaseUnusable) {
  std::string error;
  const CaseOutcome outcome = grade_one(
      "end\n", R"("setup": {"start": ":max"}, "expect": {"registers": {"A": 1}})", &error);
  EXPECT_FALSE(outcome.passed);
  // The unusable flag sets this apart from a wrong answer by the program; passed is false in both
  // situations.
  EXPECT_TRUE(outcome.unusable);
  // The message gives the suite file, the case and the path of the key, so the entry can be found
  // in the JSON.
  EXPECT_EQ(outcome.failure, "s.json: case \"c\": setup.start: the program defines no label :max");
  // Here the label carries an offset. The message names :out without the +8, since the label is
  // what is undefined, and the path includes the index of the memory entry.
  const CaseOutcome expected =
      grade_one("end\n", R"("expect": {"memory": [{"at": ":out+8", "integers": [1]}]})", &error);
  EXPECT_EQ(expected.failure,
            "s.json: case \"c\": expect.memory[0].at: the program defines no label :out");
}

// The label exists, but its address plus the offset does not fit: 10000 + 1048000 = 1058000, and
// two integers need 8 bytes from there. The range has to be checked after the label is resolved
// and with the full length of the data, or the setup would write beyond the machine's memory.
TEST(CaseChecks, ALabelNearTheEndOfMemoryIsRefusedNotOverrun) {
  std::string error;
  const CaseOutcome outcome =
      grade_one(":d\n#I 0\nend\n",
                R"("setup": {"memory": [{"at": ":d+1048000", "integers": [1, 2]}]},
                   "expect": {"registers": {"A": 0}})",
                &error);
  EXPECT_TRUE(outcome.unusable);
  EXPECT_EQ(outcome.failure,
            "s.json: case \"c\": setup.memory[0].at: :d+1048000 (1058000) with its 8 bytes lies "
            "outside memory");
}

// The same seed fills the same bytes in every run; another seed other bytes.
TEST(CaseChecks, RandomFillIsReproducibleBySeed) {
  // The three buffers have the same length, so the comparisons below cover all 16 bytes and differ
  // in the seed alone.
  unsigned char first[16];
  unsigned char again[16];
  unsigned char other[16];
  random_bytes(7, first, sizeof first);
  random_bytes(7, again, sizeof again);
  random_bytes(8, other, sizeof other);
  EXPECT_EQ(std::memcmp(first, again, sizeof first), 0);
  EXPECT_NE(std::memcmp(first, other, sizeof first), 0);

  // Builds the JSON list of the first six bytes, such as "12, 200, 7". The bytes are unsigned, so
  // to_string writes numbers from 0 to 255, the form the bytes key takes.
  std::string bytes;
  for (int i = 0; i < 6; ++i) bytes += (i ? ", " : "") + std::to_string(first[i]);
  std::string error;
  // The text ends with a comma because the expect key is appended to it. Its length is 6 while the
  // direct call filled 16, so the test also requires that the first bytes for a seed do not depend
  // on the length asked for.
  const std::string fill = R"("setup": {"random_fill": [{"at": ":buf", "length": 6, "seed": 7}]},)";
  EXPECT_EQ(grade_one(":buf\n#( 8\nend\n",
                      fill + R"("expect": {"memory": [{"at": ":buf", "bytes": [)" + bytes + "]}]}",
                      &error)
                .failure,
            "");
  // Only the bytes asked for: the two after them stay as the program left them.
  EXPECT_EQ(grade_one(":buf\n#( 8\nend\n",
                      fill + R"("expect": {"memory": [{"at": ":buf+6", "bytes": [0, 0]}]})", &error)
                .failure,
            "");
}

// Every case starts from the program as assembled, whatever the case before it wrote.
TEST(CaseChecks, NoCaseSeesWhatTheCaseBeforeItLeft) {
  // The program adds 1 to the integer at :n, which starts as 0. Each case therefore expects 1; if
  // the second ran on the memory the first had changed, it would find 2.
  Suite suite;
  std::string error;
  ASSERT_TRUE(parse_suite(R"({"cases": [
      {"name": "first", "expect": {"memory": [{"at": ":n", "integers": [1]}]}},
      {"name": "second", "expect": {"memory": [{"at": ":n", "integers": [1]}]}}]})",
                          "s.json", &suite, &error));
  // Both cases must go through one grader and one GradeSource call, because memory carried over
  // between them is what the test looks for.
  ProgramGrader grader(suite);
  const ProgramGrade grade =
      grader.GradeSource("p.zib", ":n\n#I 0\nload C #:n\nload A (C)\nadd A #1\nstore A (C)\nend\n");
  EXPECT_TRUE(grade.cases[0].passed) << grade.cases[0].failure;
  EXPECT_TRUE(grade.cases[1].passed) << grade.cases[1].failure;
}

// The first case of a program runs in the memory its assembly left: nothing of the program graded
// before it, nor of that program's cases, is still there.
TEST(CaseChecks, NoProgramSeesWhatTheProgramBeforeItLeft) {
  // The case only asks that address 20000 holds 0. Neither program defines data there, so any
  // other value has to come from a store.
  Suite suite;
  std::string error;
  ASSERT_TRUE(parse_suite(R"({"cases": [
      {"name": "first", "expect": {"memory": [{"at": 20000, "integers": [0]}]}}]})",
                          "s.json", &suite, &error));
  // The same grader serves both programs on purpose; a new one for each could not show what is
  // left over.
  ProgramGrader grader(suite);
  const ProgramGrade writer = grader.GradeSource("w.zib", "load A #77\nstore A 20000\nend\n");
  // The failure proves that the 77 really reached address 20000. Without this check the second
  // program could pass merely because nothing had been written.
  EXPECT_FALSE(writer.cases[0].passed);
  const ProgramGrade reader = grader.GradeSource("r.zib", "load A #1\nend\n");
  EXPECT_TRUE(reader.cases[0].passed) << reader.cases[0].failure;
}

}  // namespace
