// The ready-made course platform files under packaging/autograder: each entry script run against
// a folder laid out as its platform lays one out, and the results file read back field by field;
// the example classroom workflow's commands run in a checkout of a student's repository.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GradeReport.h"
#include "grading/JsonValue.h"
#include "grading/Suite.h"
#include "runner/JsonWriter.h"

namespace fs = std::filesystem;

namespace {

// Relative to the source tree. The expected results below rely on its seven cases being worth 9
// points together.
const std::string kMaxSuite = "examples/grading/max_suite.json";

// A suite of one hidden case that the wrong solution fails.
const std::string kHiddenSuite = R"({"cases": [{"name": "verdeckt", "hidden": true,
    "description": "Nur negative Zahlen", "points": 2,
    "setup": {"memory": [{"at": ":list", "integers": [-7, -3, -12]}],
              "registers": {"A": ":list", "B": 3}, "start": ":max"},
    "expect": {"registers": {"C": -3}}}]})";

// system returns a wait status, not an exit status: a command that ends with exit 2 is unpacked to
// 2 here. A shell killed by a signal gives -1, which no exit status can equal.
int run_shell(const std::string& command) {
  const int result = std::system(command.c_str());
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

// The program in the path environment where the platforms' images install it.
std::string with_zibgrade(const std::string& command) {
  // The build folder goes in front of the existing PATH, so zibgrade is looked for there first and
  // other tools are still found. As a prefix the assignment holds for one simple command only: in
  // "cd folder && command" it has to stand behind the &&.
  return "PATH=" + shell_quoted(ZIB_BINARY_DIR) + ":\"$PATH\" " + command;
}

// The value at a path such as "tests.3.status" as compact JSON, or "(missing)".
std::string field(const JsonValue& root, const std::string& path) {
  const JsonValue* value = &root;
  size_t start = 0;
  // Follows one part of the path per round. For "tests.3.status" these are tests, 3 and status,
  // with 3 read as an index because the value reached by then is an array. The last part has no
  // dot behind it, so dot becomes the path's length and start ends one above it, which stops the
  // loop.
  while (start <= path.size()) {
    const size_t dot = std::min(path.find('.', start), path.size());
    const std::string part = path.substr(start, dot - start);
    if (value->type == JsonValue::Type::kArray) {
      const size_t index = std::stoul(part);
      if (index >= value->items.size()) return "(missing)";
      value = &value->items[index];
    } else {
      value = value->Find(part);
      if (!value) return "(missing)";
    }
    start = dot + 1;
  }
  // Strings come back in quotes, so the number 9 and the string "9" stay distinct; this is why
  // expected strings in the tables carry escaped quotes. An array gives just its number of items,
  // as in "[7 items]".
  switch (value->type) {
    case JsonValue::Type::kNull:
      return "null";
    case JsonValue::Type::kBool:
      return value->boolean ? "true" : "false";
    case JsonValue::Type::kNumber:
      return json_number(value->number);
    case JsonValue::Type::kString:
      return json_string(value->text);
    case JsonValue::Type::kArray:
      return "[" + std::to_string(value->items.size()) + " items]";
    case JsonValue::Type::kObject:
      return "{object}";
  }
  return "";
}

struct Submission {
  std::string file;    // where it lies in the submission folder
  std::string source;  // a file of the source tree it is copied from
};

// One submission and what its results must say. The name also becomes part of a folder name and of
// the test's name, so it must be unique within a platform and keep to letters, digits and
// underscores.
struct EntryCase {
  std::string name;
  std::string suite;  // a suite file of the source tree, or the suite's text when it starts with {
  std::vector<Submission> files;
  // A path and its value as compact JSON; %ROOT% stands for the platform's root folder.
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::string> hidden;  // texts that no string of the results may hold
};

void PrintTo(const EntryCase& one, std::ostream* out) {
  *out << one.name;
}

struct Platform {
  std::string script;         // in packaging/autograder
  std::string root_variable;  // stands for the platform's root folder
  std::string suite_folder;   // where the suite lies under the root
  std::string submission;     // where the student's files lie under the root
  std::string results;        // where the results file is expected under the root
  std::string run_as;         // where the platform runs the script from, under the root
};

const Platform kGradescope = {
    "gradescope/run_autograder", "AUTOGRADER_ROOT", "source", "submission",
    "results/results.json",      "run_autograder"};
const Platform kPrairieLearn = {"prairielearn/run.sh",  "GRADE_ROOT",  "tests", "student",
                                "results/results.json", "tests/run.sh"};

// Gathers the string values at every depth, one per line; the line feed keeps the end of one and
// the start of the next from forming a text that neither holds. Numbers and member names are left
// out, so hidden texts are looked for in string values only.
void collect_strings(const JsonValue& value, std::string* all) {
  if (value.type == JsonValue::Type::kString) *all += value.text + "\n";
  for (const JsonValue& item : value.items) collect_strings(item, all);
  for (const auto& member : value.members) collect_strings(member.second, all);
}

// Lays out the platform's folders, runs a copy of the entry script there and compares the results
// file with the case. It must return void, because a failing ASSERT_TRUE leaves it with a plain
// return; that ends this function only, so a caller with further steps would carry on.
void check_entry_script(const Platform& platform, const EntryCase& one) {
  // The variable's name keeps the platforms apart: both have a case "right", which gives
  // AUTOGRADER_ROOT_right and GRADE_ROOT_right. A shared folder would fail, since copy_file
  // without options refuses to overwrite an existing file.
  const fs::path root = fs::path(temp_folder()) / (platform.root_variable + "_" + one.name);
  fs::create_directories(root / platform.suite_folder);
  fs::create_directories(root / platform.submission);
  fs::create_directories((root / platform.run_as).parent_path());
  // front() needs a suite that is not an empty string. Either way the file is stored as
  // suite.json, the name that the expected replay command shows.
  if (one.suite.front() == '{') {
    std::ofstream(root / platform.suite_folder / "suite.json") << one.suite;
  } else {
    fs::copy_file(source_path(one.suite), root / platform.suite_folder / "suite.json");
  }
  for (const Submission& file : one.files) {
    fs::create_directories((root / platform.submission / file.file).parent_path());
    fs::copy_file(source_path(file.source), root / platform.submission / file.file);
  }
  // The copy takes over the file's permissions and is started by its path, so the script in the
  // source tree must be executable.
  fs::copy_file(source_path("packaging/autograder/" + platform.script), root / platform.run_as);
  // Gives a command of the form PATH=... AUTOGRADER_ROOT='root' 'root/run_autograder' > 'root/log'
  // 2>&1. Both assignments reach the script's environment, and 2>&1 has to follow the redirection
  // so that error messages go to the log as well.
  const int status =
      run_shell(with_zibgrade(platform.root_variable + "=" + shell_quoted(root.string()) + " " +
                              shell_quoted((root / platform.run_as).string())) +
                " > " + shell_quoted((root / "log").string()) + " 2>&1");
  // The script must end with 0 even when the program fails its cases or zibgrade ends with 2,
  // since the outcome belongs in the results file. A wrong status does not stop the check, so the
  // file is still compared.
  EXPECT_EQ(status, 0) << read_file((root / "log").string());
  JsonValue results;
  std::string error;
  ASSERT_TRUE(parse_json(read_file((root / platform.results).string()), &results, &error))
      << error << "\n"
      << read_file((root / "log").string());
  // The pair is copied because one.fields is const and %ROOT% has to be replaced in the value.
  // Only the first %ROOT% is replaced, and the folder goes into the JSON text unescaped, so its
  // path must not hold quotes or backslashes.
  for (auto [path, value] : one.fields) {
    const size_t root_at = value.find("%ROOT%");
    if (root_at != std::string::npos) value.replace(root_at, 6, root.string());
    EXPECT_EQ(field(results, path), value) << path;
  }
  std::string strings;
  collect_strings(results, &strings);
  for (const std::string& text : one.hidden) {
    EXPECT_EQ(strings.find(text), std::string::npos) << "shown: " << text << "\n" << strings;
  }
}

class GradescopeEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(GradescopeEntryTest, WritesTheResultsFile) {
  check_entry_script(kGradescope, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Submissions, GradescopeEntryTest,
    ::testing::Values(
        EntryCase{"right",
                  kMaxSuite,
                  {{"max.zib", "examples/grading/right.zib"}},
                  {{"score", "9"},
                   {"output", "\"max.zib: 9 of 9 points\\n\""},
                   {"tests", "[7 items]"},
                   {"tests.0.name", "\"one number\""},
                   {"tests.3.name", "\"only negative numbers\""},
                   {"tests.3.score", "2"},
                   {"tests.3.max_score", "2"},
                   {"tests.3.status", "\"passed\""},
                   {"tests.3.output", "\"only negative numbers: passed\\n\""},
                   {"tests.3.visibility", "\"visible\""}},
                  {}},
        EntryCase{"wrong_in_a_folder_with_accents",
                  kMaxSuite,
                  {{"Abgabe/Jürgen Müller.zib", "examples/grading/wrong.zib"}},
                  {{"score", "5"},
                   {"output", "\"Abgabe/Jürgen Müller.zib: 5 of 9 points\\n\""},
                   {"tests.2.status", "\"passed\""},
                   {"tests.3.score", "0"},
                   {"tests.3.max_score", "2"},
                   {"tests.3.status", "\"failed\""},
                   {"tests.3.output",
                    json_string("only negative numbers: failed\nfailed check: register C\n"
                                "expected: -3\ngot:      0\nReplay it in the simulator:\n"
                                "    zib-cpu --setup '%ROOT%/source/suite.json:only negative "
                                "numbers' 'Abgabe/Jürgen Müller.zib'\n")},
                   {"tests.5.status", "\"failed\""},
                   {"tests.6.status", "\"passed\""}},
                  {}},
        EntryCase{"not_assembling",
                  kMaxSuite,
                  {{"max.zib", "examples/grading/broken.zib"}},
                  {{"score", "0"},
                   {"output",
                    json_string("max.zib: 0 of 9 points\nThe program could not be graded: "
                                "does not assemble: Error: Illegal instruction error on line 8: "
                                "lod C (A).\nThe assembler's messages:\n    Error: Illegal "
                                "instruction error on line 8: lod C (A).\n    Error: No end "
                                "instruction found.\n")},
                   {"tests.0.status", "\"failed\""},
                   {"tests.0.output", "\"one number: not run\\n\""}},
                  {}},
        EntryCase{"hidden_case",
                  kHiddenSuite,
                  {{"max.zib", "examples/grading/wrong.zib"}},
                  {{"score", "0"},
                   {"tests.0.name", "\"verdeckt\""},
                   {"tests.0.max_score", "2"},
                   {"tests.0.status", "\"failed\""},
                   {"tests.0.output",
                    "\"verdeckt: failed\\nNur negative Zahlen\\nfailed check: register C\\n\""}},
                  {"-3", "-12", "zib-cpu", ":list"}},
        EntryCase{
            "no_program",
            kMaxSuite,
            {{"notes.txt", "README.md"}},
            {{"score", "0"},
             {"output", "\"No .zib file was found in the submission: submit one Zib program.\""},
             {"tests", "[0 items]"}},
            {}},
        EntryCase{
            "two_programs",
            kMaxSuite,
            {{"a.zib", "examples/grading/right.zib"}, {"b.zib", "examples/grading/wrong.zib"}},
            {{"score", "0"},
             {"output", "\"The submission holds 2 .zib files: submit exactly one Zib program.\""}},
            {}},
        EntryCase{"unusable_suite",
                  "examples/hello.zib",
                  {{"max.zib", "examples/grading/right.zib"}},
                  {{"score", "0"},
                   {"output",
                    "\"The autograder could not grade the submission (zibgrade exit status 2); "
                    "the course staff can read why in the autograder's log.\""}},
                  {}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

class PrairieLearnEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PrairieLearnEntryTest, WritesTheResultsFile) {
  check_entry_script(kPrairieLearn, GetParam());
}

// Here the score is a share of the points: 9 of 9 gives 1, and 5 of 9 gives 5.0 / 9, written by
// json_number so that its digits match those field returns. gradable separates a wrong program
// from one that could not be graded: a failed hidden case is gradable with score 0, while a
// program that does not assemble, a missing program and an unusable suite are not. no_program
// copies no file, so its submission folder is empty.
INSTANTIATE_TEST_SUITE_P(
    Submissions, PrairieLearnEntryTest,
    ::testing::Values(
        EntryCase{"right",
                  kMaxSuite,
                  {{"max.zib", "examples/grading/right.zib"}},
                  {{"gradable", "true"},
                   {"score", "1"},
                   {"message", "\"9 of 9 points\""},
                   {"tests", "[7 items]"},
                   {"tests.5.name", "\"registers and stack kept\""},
                   {"tests.5.points", "2"},
                   {"tests.5.max_points", "2"},
                   {"tests.5.message", "\"passed\""},
                   {"tests.5.output", "\"registers and stack kept: passed\\n\""}},
                  {}},
        EntryCase{"wrong_with_accents",
                  kMaxSuite,
                  {{"Jürgen Müller.zib", "examples/grading/wrong.zib"}},
                  {{"gradable", "true"},
                   {"score", json_number(5.0 / 9)},
                   {"message", "\"5 of 9 points\""},
                   {"output", "\"Jürgen Müller.zib: 5 of 9 points\\n\""},
                   {"tests.3.points", "0"},
                   {"tests.3.max_points", "2"},
                   {"tests.3.message", "\"failed: register C\""},
                   {"tests.3.description", "\"\""},
                   {"tests.5.message", "\"failed: register D\""}},
                  {}},
        EntryCase{
            "not_assembling",
            kMaxSuite,
            {{"max.zib", "examples/grading/broken.zib"}},
            {{"gradable", "false"},
             {"score", "0"},
             {"message", json_string("The program could not be graded: does not assemble: Error: "
                                     "Illegal instruction error on line 8: lod C (A).")},
             {"tests.0.message", "\"not run\""}},
            {}},
        EntryCase{"hidden_case",
                  kHiddenSuite,
                  {{"max.zib", "examples/grading/wrong.zib"}},
                  {{"gradable", "true"},
                   {"score", "0"},
                   {"tests.0.name", "\"verdeckt\""},
                   {"tests.0.description", "\"Nur negative Zahlen\""},
                   {"tests.0.points", "0"},
                   {"tests.0.max_points", "2"},
                   {"tests.0.message", "\"failed: register C\""}},
                  {"-3", "-12", "zib-cpu", ":list"}},
        EntryCase{
            "no_program",
            kMaxSuite,
            {},
            {{"gradable", "false"},
             {"message", "\"No .zib file was found in the submission: submit one Zib program.\""}},
            {}},
        EntryCase{"unusable_suite",
                  "examples/hello.zib",
                  {{"max.zib", "examples/grading/right.zib"}},
                  {{"gradable", "false"},
                   {"message",
                    "\"The grader could not grade the submission (zibgrade exit status 2); the "
                    "course staff can read why in the grading job's log.\""}},
                  {}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// One autograding test of the example workflow: its name, command and points.
struct WorkflowTest {
  std::string id;
  std::string name;
  std::string command;
  double max_score = 0;
};

// Reads the steps from the workflow as plain text, not as YAML. A step must have the pattern's
// lines in the same order and indentation, or it is passed over; the caller's comparison with the
// number of cases in the suite then shows the gap. runners stays as the caller set it when its
// line is not found.
std::vector<WorkflowTest> workflow_tests(const std::string& text, std::string* runners) {
  std::vector<WorkflowTest> tests;
  std::smatch match;
  std::string::const_iterator from = text.begin();
  const std::regex step(
      "      id: (\\S+)\n      uses: classroom-resources/autograding-command-grader@v1\n"
      "      with:\n        test-name: (.+)\n        setup-command: ''\n"
      "        command: (.+)\n        timeout: \\d+\n        max-score: (\\d+)\n");
  while (std::regex_search(from, text.end(), match, step)) {
    tests.push_back({match[1], match[2], match[3], std::stod(match[4])});
    from = match.suffix().first;
  }
  if (std::regex_search(text, match, std::regex("\n        runners: (\\S+)\n")))
    *runners = match[1];
  return tests;
}

struct ClassroomCase {
  std::string name;
  std::string program;               // copied to max.zib at the top of the repository
  std::vector<std::string> failing;  // the tests whose command fails
};

void PrintTo(const ClassroomCase& one, std::ostream* out) {
  *out << one.name;
}

class ClassroomWorkflowTest : public ::testing::TestWithParam<ClassroomCase> {};

TEST_P(ClassroomWorkflowTest, EachTestPassesWhenItsCasePasses) {
  const std::string workflow =
      read_file(source_path("packaging/autograder/github-classroom/classroom.yml"));
  std::string runners;
  const std::vector<WorkflowTest> tests = workflow_tests(workflow, &runners);
  Suite suite;
  std::string error;
  ASSERT_TRUE(load_suite(source_path(kMaxSuite), &suite, &error)) << error;
  // The loop indexes both lists with the same i, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(tests.size(), suite.cases.size());
  std::string ids;
  for (size_t i = 0; i < tests.size(); ++i) {
    // Joins the ids in the order of the steps, "a" and "b" to "a,b"; the workflow's runners entry
    // must list the same ids in that order, without blanks.
    ids += (i ? "," : "") + tests[i].id;
    EXPECT_EQ(tests[i].name, suite.cases[i].name);
    EXPECT_EQ(tests[i].max_score, suite.cases[i].points) << tests[i].name;
    EXPECT_NE(workflow.find("\"${{steps." + tests[i].id + ".outputs.result}}\""), std::string::npos)
        << tests[i].id;
  }
  EXPECT_EQ(runners, ids);

  const fs::path repository = fs::path(temp_folder()) / ("classroom_" + GetParam().name);
  fs::create_directories(repository / ".github" / "zib");
  fs::copy_file(source_path(kMaxSuite), repository / ".github" / "zib" / "max_suite.json");
  fs::copy_file(source_path(GetParam().program), repository / "max.zib");
  for (const WorkflowTest& test : tests) {
    bool fails = false;
    for (const std::string& name : GetParam().failing) fails = fails || name == test.name;
    const int status = run_shell("cd " + shell_quoted(repository.string()) + " && " +
                                 with_zibgrade(test.command) + " > /dev/null 2>&1");
    // A failed case must give exactly 1: another status, such as the 2 for an unusable suite,
    // counts as wrong here. A program that does not assemble is expected to give 1 as well.
    EXPECT_EQ(status, fails ? 1 : 0) << test.command;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClassroomWorkflowTest,
    ::testing::Values(ClassroomCase{"right", "examples/grading/right.zib", {}},
                      ClassroomCase{"wrong",
                                    "examples/grading/wrong.zib",
                                    {"only negative numbers", "registers and stack kept"}},
                      ClassroomCase{"broken",
                                    "examples/grading/broken.zib",
                                    {"one number", "largest first", "largest last",
                                     "only negative numbers", "the list stays as it was",
                                     "registers and stack kept", "the whole program"}}),
    [](const ::testing::TestParamInfo<ClassroomCase>& info) { return info.param.name; });

}  // namespace
