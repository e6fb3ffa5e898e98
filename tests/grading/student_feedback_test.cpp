// The students' feedback files: one Markdown file per program with each case's description,
// result, expected and got values, the screen a failed screen case left, the assembler's
// warnings or errors and the replay command; hidden cases keep their values to the teacher.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/FeedbackFiles.h"
#include "grading/StudentFeedback.h"
#include "grading/Suite.h"
#include "runner/Utf8Text.h"

namespace {

// Builds small suites from one template, runs the grader over them and compares the feedback
// files, the text printed for a single case and the exit status with what a student may see.
// Tables of rows drive the parameterized tests; where programs are run, a row's name also names
// its folder or suite file, so rows of one table cannot share a name. Two tests leave the grader
// out and call feedback_markdown and feedback_file_names directly. The tests near the end cover
// feedback that cannot be written and names or programs that are awkward to show as UTF-8.
const std::string kSubroutineCase = R"({"name": "%NAME%", "description": "Die größte Zahl: -3",
    %HIDDEN% "points": 2,
    "setup": {"memory": [{"at": ":list", "integers": [-7, -3, -12]}],
              "registers": {"A": ":list", "B": 3}, "start": ":max"},
    "expect": {"registers": {"C": -3}}})";

// Fills in the template and wraps it in a titled suite. Each mark stands once in the template, so
// a single replace over its 6 or 8 characters is enough. The name goes in without JSON escaping
// and so must hold no quote or backslash. A visible case gets no hidden key at all; the comma
// belongs to the inserted text, which keeps the JSON valid either way.
std::string suite_with(const std::string& name, bool hidden) {
  std::string text = kSubroutineCase;
  text.replace(text.find("%NAME%"), 6, name);
  text.replace(text.find("%HIDDEN%"), 8, hidden ? "\"hidden\": true," : "");
  return "{\"title\": \"Größte Zahl\", \"cases\": [" + text + "]}";
}

// One row: a suite, one program, and the texts its feedback file must and must not hold. The name
// becomes part of the test's name, where GoogleTest takes only ASCII letters, digits and
// underscores; program_name is free to hold blanks and umlauts.
struct FeedbackCase {
  std::string name;
  std::string suite;
  std::string program_name;
  std::string program;             // a file of the examples, or the program's text after "text:"
  // A newline at the front ties a text to the start of a line, one at the back to its end.
  // Backslashes are the Markdown escapes found in the file itself, as in \-3 for -3.
  std::vector<std::string> shown;  // lines or parts of lines the file holds
  std::vector<std::string> kept;   // texts it must not hold
};

// GoogleTest finds this overload through the argument's namespace; without it a failing row would
// be printed as the raw bytes of the struct.
void PrintTo(const FeedbackCase& one, std::ostream* out) {
  *out << one.name;
}

class FeedbackFileTest : public ::testing::TestWithParam<FeedbackCase> {};

// Puts the suite and the program in a folder of their own, runs the grader with --feedback and
// searches the one file it wrote. The program keeps the row's program_name even when copied from
// an example, because the feedback's heading, replay command and file name are all taken from it.
TEST_P(FeedbackFileTest, HoldsWhatTheStudentMaySee) {
  const FeedbackCase& one = GetParam();
  const std::string folder = temp_folder() + "/" + one.name;
  std::filesystem::create_directories(folder);
  const std::string suite = folder + "/suite.json";
  write_temp_file(one.name + "/suite.json", one.suite);
  const std::string program = folder + "/" + one.program_name;
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with "text:"; substr(5) then drops those five characters.
  if (one.program.rfind("text:", 0) == 0) {
    write_temp_file(one.name + "/" + one.program_name, one.program.substr(5));
  } else {
    // copy_file without options throws when the target exists, so the row's folder must not
    // already hold this program.
    std::filesystem::copy_file(source_path(one.program), program);
  }
  const GraderOutput output = run_grader({"--feedback", folder + "/feedback", suite, program});
  // Both 0 and 1 are fine here, since the table mixes rows that pass with rows that fail. A higher
  // status, such as the 4 for output that could not be written, stops the test before it looks for
  // the file.
  ASSERT_LE(output.status, 1) << output.err;
  const std::string file = folder + "/feedback/" + one.program_name + ".md";
  ASSERT_TRUE(std::filesystem::exists(file)) << output.err;
  const std::string text = read_file(file);
  for (const std::string& shown : one.shown) {
    EXPECT_NE(text.find(shown), std::string::npos) << "missing: " << shown << "\nin:\n" << text;
  }
  // The kept texts are searched for in the whole file, so they also catch a value that leaks
  // through a heading, a message or the replay command.
  for (const std::string& kept : one.kept) {
    EXPECT_EQ(text.find(kept), std::string::npos) << "shown: " << kept << "\nin:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FeedbackFileTest,
    ::testing::Values(
        FeedbackCase{
            "failed_case",
            suite_with("nur negative Zahlen", false),
            "Jürgen Müller.zib",
            "examples/grading/wrong.zib",
            {"Jürgen Müller\\.zib: 0 of 2 points\n", "\nGrößte Zahl\n", "\nCases passed: 0 of 1.\n",
             "\n### nur negative Zahlen: failed, 0 of 2 points\n", "\nDie größte Zahl: \\-3\n",
             "\nFailed check: register C\n", "\n- expected: `-3`\n- got: `0`\n",
             "\n```sh\nzib-cpu --setup '", "suite.json:nur negative Zahlen' '",
             "Jürgen Müller.zib'\n```\n"},
            {"hidden"}},
        FeedbackCase{"hidden_case",
                     suite_with("verdeckt", true),
                     "Jürgen Müller.zib",
                     "examples/grading/wrong.zib",
                     {"\n### verdeckt: failed, 0 of 2 points\n", "\nDie größte Zahl: \\-3\n",
                      "\nThis case is hidden: its setup and expected values are not shown.\n",
                      "\nFailed check: register C\n"},
                     {"- expected", "- got", "zib-cpu", "-12", ":list"}},
        FeedbackCase{"passed_case",
                     suite_with("größte", false),
                     "right.zib",
                     "examples/grading/right.zib",
                     {"right\\.zib: 2 of 2 points\n", "\n### größte: passed, 2 of 2 points\n"},
                     {"Failed check", "zib-cpu", "warnings"}},
        FeedbackCase{
            "failed_screen_case",
            R"({"cases": [{"name": "Grüße", "expect": {"screen_rows": {"12": "Hallo"}}}]})",
            "hello.zib",
            "examples/hello.zib",
            {"\nFailed check: screen row 12\n", "\n- expected: `\"Hallo\"`\n",
             "\n- got: `\"                                 Hello, world!\"`\n",
             "\nThe screen the program left:\n\n```text\n 0 |\n 1 |\n",
             "\n11 |\n12 |                                  Hello, world!\n13 |\n",
             "\n24 |\n```\n"},
            {}},
        FeedbackCase{"assembler_warnings",
                     R"({"cases": [{"name": "end", "expect": {"registers": {"A": 1}}}]})",
                     "warnt.zib",
                     "text:load A #1\ncmp A #2\nifeq :nirgendwo\nend\n",
                     {"\n## The assembler's warnings\n\n"
                      "- Warning: label :nirgendwo is not defined \\(line 3\\)\n",
                      "\n### end: passed, 1 of 1 point\n"},
                     {"could not be graded"}},
        FeedbackCase{"slip_and_unfilled_label",
                     R"({"cases": [{"name": "end", "expect": {"registers": {"B": 1}}}]})",
                     "vertippt.zib",
                     "text:loadB #1\njmp :nirgendwo\nend\n",
                     {"\n## The assembler's warnings\n\n"
                      "- Warning: loadB is read as load B \\(line 1\\): put a blank behind the "
                      "mnemonic\n"
                      "- Warning: label :nirgendwo is not defined \\(line 2\\)\n",
                      "Program counter outside memory: address -2147483634 is the placeholder of "
                      "label :nirgendwo (line 2), which is not defined`\n"},
                     {"could not be graded"}},
        FeedbackCase{"not_assembling",
                     suite_with("größte", false),
                     "broken.zib",
                     "examples/grading/broken.zib",
                     {"\nThe program could not be graded: does not assemble: Error: Illegal "
                      "instruction error on line 8: lod C \\(A\\)\\.\n",
                      "\n## The assembler's messages\n\n"
                      "- Error: Illegal instruction error on line 8: lod C \\(A\\)\\.\n"
                      "- Error: No end instruction found\\.\n",
                      "\n### größte: not run, 0 of 2 points\n"},
                     {"zib-cpu"}}),
    [](const ::testing::TestParamInfo<FeedbackCase>& info) { return info.param.name; });

// The teacher's table keeps what a hidden case hides from the student.
TEST(Feedback, TheTableKeepsAHiddenCasesValues) {
  const std::string suite = write_temp_file("hidden_suite.json", suite_with("verdeckt", true));
  const GraderOutput output = run_grader({"--feedback", temp_folder() + "/hidden_table", suite,
                                          source_path("examples/grading/wrong.zib")});
  EXPECT_EQ(output.status, 1) << output.err;
  // The values and the replay command looked for here are the very ones the hidden_case row
  // forbids in the student's file, so hiding must happen in the feedback and not in the grading
  // result.
  EXPECT_NE(output.out.find("register C: expected -3, got 0"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("replay: zib-cpu --setup"), std::string::npos) << output.out;
}

// Worker processes hand every part of the feedback back: the files are the same with one job
// and with two.
TEST(Feedback, IsTheSameWithOneJobOrTwo) {
  const std::string suite = source_path("examples/grading/max_suite.json");
  std::vector<std::string> programs;
  for (const char* name : {"right.zib", "wrong.zib", "broken.zib"})
    programs.push_back(source_path(std::string("examples/grading/") + name));
  // This program assembles with a warning, which adds warnings to the passed, failed and not
  // assembling results of the three examples.
  programs.push_back(write_temp_file("Zoë.zib", "load A #1\nifeq :weg\nend\n"));
  std::vector<std::string> folders;
  // The two runs differ only in the number of jobs and in the folder, so any difference between
  // the files comes from the way the work is split.
  for (const char* jobs : {"1", "2"}) {
    folders.push_back(temp_folder() + "/jobs" + jobs);
    std::vector<std::string> arguments = {"-j", jobs, "--feedback", folders.back(), suite};
    arguments.insert(arguments.end(), programs.begin(), programs.end());
    // Status 1 is expected in both runs because wrong.zib and broken.zib lose points.
    ASSERT_EQ(run_grader(arguments).status, 1);
  }
  for (const char* name : {"right.zib.md", "wrong.zib.md", "broken.zib.md", "Zoë.zib.md"}) {
    const std::string one = read_file(folders[0] + "/" + name);
    // Two empty texts would compare equal, so the file of the first run must hold something for
    // the comparison to mean anything.
    EXPECT_FALSE(one.empty()) << name;
    EXPECT_EQ(one, read_file(folders[1] + "/" + name)) << name;
  }
  // Equal files could still both lack the warning, so it is looked for by itself in the folder
  // written with two jobs.
  EXPECT_NE(read_file(folders[1] + "/Zoë.zib.md").find("label :weg is not defined \\(line 2\\)"),
            std::string::npos);
}

// One run of --case: whether the template's case is hidden, the example program to grade, and the
// exact status and standard output expected.
struct CaseOptionCase {
  std::string name;
  bool hidden;
  std::string program;
  int status;
  std::string out;  // %SUITE% and %PROGRAM% stand for the paths
};

void PrintTo(const CaseOptionCase& one, std::ostream* out) {
  *out << one.name;
}

class CaseOptionTest : public ::testing::TestWithParam<CaseOptionCase> {};

// `--case NAME` grades that case alone, prints what a student may see of it in place of the
// table, and exits with 0 only when it passed: one test of an automated classroom.
TEST_P(CaseOptionTest, PrintsWhatTheStudentMaySeeAndExitsWithTheResult) {
  const CaseOptionCase& one = GetParam();
  // The row's name in the file name keeps the rows from overwriting each other's suites. The path
  // is kept because the replay command prints it.
  const std::string suite =
      write_temp_file("case_option_" + one.name + ".json", suite_with("größte", one.hidden));
  const std::string program = source_path(one.program);
  // The name must match the one given to suite_with above, since it picks the case to grade.
  const GraderOutput output = run_grader({"--case", "größte", suite, program});
  EXPECT_EQ(output.status, one.status) << output.err;
  std::string expected = one.out;
  for (const auto& [mark, path] : {std::pair<std::string, std::string>{"%SUITE%", suite},
                                   std::pair<std::string, std::string>{"%PROGRAM%", program}}) {
    // Replaces each occurrence, not just the first: in the "failed" row %PROGRAM% stands in the
    // heading and again in the replay command. The search starts over from the front each time, so
    // the loop ends only because a path does not contain its own mark.
    for (size_t at; (at = expected.find(mark)) != std::string::npos;)
      expected.replace(at, mark.size(), path);
  }
  // The whole output is compared, so an extra line fails the test too. This is plain text, without
  // the backslashes of the Markdown files.
  EXPECT_EQ(output.out, expected);
}

// Only the passed row exits with 0. The hidden row differs from the failed one by losing the
// expected and got lines and the replay command, while its description and the name of the failed
// check stay. A program that does not assemble exits with 1 as well, its case marked "not run"
// below the assembler's messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseOptionTest,
    ::testing::Values(
        CaseOptionCase{"passed", false, "examples/grading/right.zib", 0,
                       "%PROGRAM%: 2 of 2 points\ngrößte: passed\nDie größte Zahl: -3\n"},
        CaseOptionCase{"failed", false, "examples/grading/wrong.zib", 1,
                       "%PROGRAM%: 0 of 2 points\ngrößte: failed\nDie größte Zahl: -3\n"
                       "failed check: register C\nexpected: -3\ngot:      0\n"
                       "Replay it in the simulator:\n"
                       "    zib-cpu --setup '%SUITE%:größte' %PROGRAM%\n"},
        CaseOptionCase{"hidden_and_failed", true, "examples/grading/wrong.zib", 1,
                       "%PROGRAM%: 0 of 2 points\ngrößte: failed\nDie größte Zahl: -3\n"
                       "failed check: register C\n"},
        CaseOptionCase{"not_assembling", false, "examples/grading/broken.zib", 1,
                       "%PROGRAM%: 0 of 2 points\nThe program could not be graded: does not "
                       "assemble: Error: Illegal instruction error on line 8: lod C (A).\n"
                       "The assembler's messages:\n"
                       "    Error: Illegal instruction error on line 8: lod C (A).\n"
                       "    Error: No end instruction found.\n"
                       "größte: not run\nDie größte Zahl: -3\n"}),
    [](const ::testing::TestParamInfo<CaseOptionCase>& info) { return info.param.name; });

// A program the grader could not finish (its worker died) is named so, without a case's values.
TEST(Feedback, SaysWhyAProgramWasNotGraded) {
  Suite suite;
  std::string error;
  // Only the text is parsed; "s.json" is a name for error messages and no such file is needed.
  ASSERT_TRUE(parse_suite(suite_with("größte", false), "s.json", &suite, &error)) << error;
  ProgramGrade grade;
  grade.path = "Zoë.zib";
  // The grade is put together by hand, so the wording for a stopped worker is tested without
  // having to kill one.
  grade.problem = "the grader's worker stopped while running this program (signal 9)";
  CaseOutcome outcome;
  outcome.name = "größte";
  outcome.max_points = 2;
  // The reason is set both for the program and for its case, yet the expected text below gives it
  // once, under the heading, and the case says only "not run".
  outcome.failure = grade.problem;
  grade.cases.push_back(outcome);
  // Compares the complete file, which also pins the blank lines, the escapes and the points: none
  // were set as earned, so it reads 0 of 2.
  EXPECT_EQ(feedback_markdown(suite, grade),
            "# Zoë\\.zib: 0 of 2 points\n\nGrößte Zahl\n\nCases passed: 0 of 1.\n\n"
            "The program could not be graded: the grader's worker stopped while running this "
            "program \\(signal 9\\)\n\n## Cases\n\n### größte: not run, 0 of 2 points\n\n"
            "Die größte Zahl: \\-3\n");
}

// The names are expected in the order of the paths: files[i] belongs to paths[i].
struct NamesCase {
  std::string name;
  std::vector<std::string> paths;
  std::vector<std::string> files;
};

void PrintTo(const NamesCase& one, std::ostream* out) {
  *out << one.name;
}

class FeedbackNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FeedbackNamesTest, OneFilePerProgram) {
  EXPECT_EQ(feedback_file_names(GetParam().paths), GetParam().files);
}

// Folders are dropped, so anna/main.zib, ben/main.zib and main.zib collide. The first keeps the
// plain name and the later ones are numbered from 2 in front of ".md"; x.zib is not affected.
INSTANTIATE_TEST_SUITE_P(
    Paths, FeedbackNamesTest,
    ::testing::Values(NamesCase{"file_name_with_md",
                                {"a/Jürgen Müller.zib", "b.zib"},
                                {"Jürgen Müller.zib.md", "b.zib.md"}},
                      NamesCase{"same_name_in_two_folders",
                                {"anna/main.zib", "ben/main.zib", "main.zib", "x.zib"},
                                {"main.zib.md", "main.zib (2).md", "main.zib (3).md", "x.zib.md"}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

// Feedback for "lösung.zib" would be "lösung.zib.md": when that is a program being graded, it
// stays as it was.
TEST(Feedback, NeverReplacesAProgram) {
  const std::string folder = temp_folder() + "/replacing";
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/lösung.zib";
  std::filesystem::copy_file(source_path("examples/grading/right.zib"), program);
  // The second program sits exactly where the first one's feedback would go, because the programs'
  // folder is given as the feedback folder too.
  std::filesystem::copy_file(source_path("examples/grading/wrong.zib"), program + ".md");
  const std::string before = read_file(program + ".md");
  const GraderOutput output =
      run_grader({"--feedback", folder, source_path("examples/grading/max_suite.json"), program,
                  program + ".md"});
  // One file that could not be written is enough for status 4, whatever points the programs got.
  EXPECT_EQ(output.status, 4);
  EXPECT_NE(output.err.find("zibgrade: " + program +
                            ".md: not written: the feedback would replace an input file"),
            std::string::npos)
      << output.err;
  EXPECT_EQ(read_file(program + ".md"), before);
  // Refusing one file does not stop the others: the second program's own feedback, with ".md"
  // added once more, is still written.
  EXPECT_NE(read_file(program + ".md.md").find("lösung\\.zib\\.md: 5 of 9 points"),
            std::string::npos);
}

// A file name saved in another encoding (Latin-1 "é") and a program whose long accented
// statement the assembler quotes cut short: the student's file is UTF-8 all the same, the byte
// that is no UTF-8 shown as U+FFFD, as in every report.
TEST(Feedback, IsUTF8WhateverTheFileNameAndTheProgramHold) {
  const std::string folder = temp_folder() + "/latin1";
  std::filesystem::create_directories(folder);
  // The lone byte E9 is no valid UTF-8. The dot behind it ends the hex escape, and the file system
  // must accept such a name.
  const std::string program = folder + "/Ren\xE9.zib";
  std::filesystem::copy_file(source_path("examples/grading/right.zib"), program);
  // One byte for x and two for each accented letter make 401 bytes. The x shifts the letters to
  // odd offsets, so a cut after an even number of bytes, say 100, falls in the middle of a letter.
  std::string statement = "x";
  for (int i = 0; i < 200; ++i) statement += "\u00e9";
  const std::string broken = write_temp_file("broken-accents.zib", statement + "\nend\n");
  const GraderOutput output =
      run_grader({"--feedback", folder + "/feedback",
                  source_path("examples/grading/max_suite.json"), program, broken});
  EXPECT_EQ(output.status, 1) << output.err;
  // On disk the feedback keeps the raw byte in its name; only the text inside shows U+FFFD.
  const std::string renamed = read_file(folder + "/feedback/Ren\xE9.zib.md");
  EXPECT_NE(renamed.find("/Ren\uFFFD\\.zib: 9 of 9 points\n"), std::string::npos) << renamed;
  EXPECT_EQ(first_invalid_utf8(renamed), std::string::npos);
  const std::string quoted = read_file(folder + "/feedback/broken-accents.zib.md");
  // Only the start of the quoted statement is checked, so the test does not depend on where the
  // assembler cuts it; the check below covers the cut itself.
  EXPECT_NE(quoted.find("Illegal instruction error on line 1: x\u00e9\u00e9"), std::string::npos)
      << quoted;
  EXPECT_EQ(first_invalid_utf8(quoted), std::string::npos) << quoted;

  // What a classroom's test prints of one case is UTF-8 too.
  const GraderOutput one_case =
      run_grader({"--case", "one number", source_path("examples/grading/max_suite.json"), program});
  EXPECT_EQ(one_case.status, 0) << one_case.err;
  EXPECT_NE(one_case.out.find("/Ren\uFFFD.zib: 1 of 1 point\n"), std::string::npos) << one_case.out;
  EXPECT_EQ(first_invalid_utf8(one_case.out), std::string::npos) << one_case.out;
}

TEST(Feedback, AFolderThatCannotBeMadeIsNamed) {
  // A plain file used as a parent folder makes creation fail for every user, while a folder
  // without write permission would not stop root.
  const std::string blocker = write_temp_file("plain_file", "x");
  const GraderOutput output = run_grader({"--feedback", blocker + "/feedback",
                                          source_path("examples/grading/max_suite.json"),
                                          source_path("examples/grading/right.zib")});
  EXPECT_EQ(output.status, 4);
  EXPECT_NE(output.err.find("zibgrade: " + blocker + "/feedback: cannot make the feedback folder"),
            std::string::npos)
      << output.err;
}

}  // namespace
