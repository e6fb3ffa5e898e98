// zibgrade --merge: the JSON reports of a class graded in parts joined into the report the whole
// class gives, and reports that cannot be joined refused with the file named.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"

namespace {

// The parts have to come from the same suite, since a merge refuses reports whose suite, title or
// points differ.
const std::string kSuite = source_path("examples/grading/max_suite.json");

// The static list is filled on the first call, so the temporary files are written once per process
// and all tests see the same paths. The tests pick programs by index: 0 fails cases, while 1 and 4
// hold the text of right.zib under different paths. Keep the order when adding programs.
std::vector<std::string> class_programs() {
  static const std::vector<std::string> programs = {
      write_temp_file("Jürgen Müller.zib", read_file(source_path("examples/grading/wrong.zib"))),
      source_path("examples/grading/right.zib"), source_path("examples/grading/broken.zib"),
      write_temp_file("Zoë.zib", "load A #1\nend\n"),
      write_temp_file("Ana.zib", read_file(source_path("examples/grading/right.zib")))};
  return programs;
}

// The JSON report of these programs graded in one run.
std::string graded(const std::string& report, const std::vector<std::string>& programs,
                   const std::string& jobs = "1") {
  // Options come first, then the suite, then the programs, whose order is the order in the report.
  std::vector<std::string> arguments = {"-j", jobs, "--json", report, kSuite};
  arguments.insert(arguments.end(), programs.begin(), programs.end());
  // The exit status is ignored on purpose, since some of these programs are meant to fail. It
  // returns the report's path so that a call can stand where the path is needed.
  run_grader(arguments);
  return report;
}

// Grades the five programs once together and once as parts of two and three, then demands the same
// bytes from the merge. The parts are merged in class order, because the comparison also covers
// the order of the programs.
TEST(ReportMerge, GivesTheReportOfTheWholeClass) {
  const std::vector<std::string> programs = class_programs();
  const std::string whole = graded(temp_folder() + "/whole.json", programs);
  const std::string first = graded(temp_folder() + "/part1.json", {programs[0], programs[1]});
  const std::string second =
      graded(temp_folder() + "/part2.json", {programs[2], programs[3], programs[4]}, "2");
  const std::string merged = temp_folder() + "/merged.json";
  const GraderOutput output = run_grader({"--merge", "--json", merged, first, second});
  // The merge grades nothing itself, yet exits as a grading run would: a failed program inside a
  // part decides the status.
  EXPECT_EQ(output.status, kGradeSomeFailed) << output.err;
  EXPECT_EQ(output.out, "");
  // Without this, two empty files would pass the comparison that follows.
  EXPECT_FALSE(read_file(whole).empty());
  EXPECT_EQ(read_file(merged), read_file(whole));

  // With no --json the merged report goes to standard output, again byte for byte the report of
  // the whole class.
  const GraderOutput printed = run_grader({"--merge", first, second});
  EXPECT_EQ(printed.status, kGradeSomeFailed) << printed.err;
  EXPECT_EQ(printed.out, read_file(whole));
}

// Uses the two copies of the right program. They need different paths, because the same program in
// two parts is refused.
TEST(ReportMerge, ExitsWithZeroWhenEveryProgramOfEveryPartPassed) {
  const std::vector<std::string> programs = class_programs();
  const std::string first = graded(temp_folder() + "/right1.json", {programs[1]});
  const std::string second = graded(temp_folder() + "/right2.json", {programs[4]});
  const GraderOutput output = run_grader({"--merge", first, second});
  EXPECT_EQ(output.status, kGradeAllPassed) << output.err;
  EXPECT_NE(output.out.find("\"program\": " + std::string("\"") + programs[4] + "\""),
            std::string::npos);
}

// Arguments and message carry marks instead of paths, which with_paths fills in when the test
// runs. The name labels the test.
struct MergeRefusal {
  std::string name;
  std::vector<std::string> arguments;  // %PART% is a report of two programs, %RIGHT% of one
  int status;
  std::string err;  // %PART%, %RIGHT% and %OTHER% stand for the paths
};

void PrintTo(const MergeRefusal& one, std::ostream* out) {
  *out << one.name;
}

class ReportMergeRefusalTest : public ::testing::TestWithParam<MergeRefusal> {};

// Works on its own copy and replaces every occurrence of each mark, as a message may name two
// files. Text without marks comes back unchanged.
std::string with_paths(std::string text) {
  const std::vector<std::pair<std::string, std::string>> marks = {
      {"%PART%", temp_folder() + "/refusal_part.json"},
      {"%RIGHT%", temp_folder() + "/refusal_right.json"},
      {"%OTHER%", temp_folder() + "/other.json"}};
  for (const auto& [mark, path] : marks) {
    // Searches from the start again after each replacement, so the loop ends only because no path
    // contains its own mark.
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), path);
  }
  return text;
}

// Writes all the input reports for every case, whether the case uses them or not, so each case can
// run alone and in any order.
TEST_P(ReportMergeRefusalTest, NamesTheFileAndWritesNothing) {
  const std::vector<std::string> programs = class_programs();
  graded(with_paths("%PART%"), {programs[0], programs[1]});
  // right.zib is in the first report too, which is what the case program_in_two_parts needs.
  graded(with_paths("%RIGHT%"), {programs[1]});
  const std::string part = read_file(with_paths("%PART%"));
  write_temp_file("not_json.json", "zibgrade table\n");
  // Valid JSON, so it gets past the parser and is refused for lacking the list of programs.
  write_temp_file("no_programs.json", "{\"suite\": \"s.json\"}");
  std::string other = part;
  // Replaces seven characters, "The lar", so the title becomes "The longestgest number of a list".
  // It only has to differ; everything else stays equal, so the title alone causes the refusal. If
  // the suite's title changes, find returns npos and replace throws.
  other.replace(other.find("The largest number of a list"), 7, "The longest");
  write_temp_file("other.json", other);
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(with_paths(argument));
  const GraderOutput output = run_grader(arguments);
  EXPECT_EQ(output.status, GetParam().status);
  // Compares the whole error output, so a second message or a missing line end fails as well.
  EXPECT_EQ(output.err, with_paths(GetParam().err));
  EXPECT_EQ(output.out, "");
  // Matters most for merged_over_a_part, where --json names one of the inputs: the refusal must
  // come before that file is opened for writing.
  EXPECT_EQ(read_file(with_paths("%PART%")), part);
}

// Two kinds of refusal: a report that cannot be used gives kGradeSuiteUnusable and names the file,
// while a wrong command line gives kGradeUsage and adds the hint about --help. When two reports
// clash, the later one is named first and the earlier one as what it clashes with. In not_json,
// 1:1 is line and column, and 'z' is the first letter of the text written there.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportMergeRefusalTest,
    ::testing::Values(
        MergeRefusal{"missing_report",
                     {"--merge", "%PART%", "/nonexistent/part.json"},
                     kGradeSuiteUnusable,
                     "zibgrade: /nonexistent/part.json: No such file or directory\n"},
        MergeRefusal{
            "not_json",
            {"--merge", "%PART%", temp_folder() + "/not_json.json"},
            kGradeSuiteUnusable,
            "zibgrade: " + temp_folder() + "/not_json.json:1:1: expected a value, found 'z'\n"},
        MergeRefusal{"no_programs",
                     {"--merge", temp_folder() + "/no_programs.json", "%PART%"},
                     kGradeSuiteUnusable,
                     "zibgrade: " + temp_folder() +
                         "/no_programs.json: not a report of zibgrade --json (it has no list of "
                         "programs)\n"},
        MergeRefusal{"another_suite",
                     {"--merge", "%PART%", "%OTHER%"},
                     kGradeSuiteUnusable,
                     "zibgrade: %OTHER%: made from another suite than %PART% (its suite, title or "
                     "points differ)\n"},
        MergeRefusal{"program_in_two_parts",
                     {"--merge", "%PART%", "%RIGHT%"},
                     kGradeSuiteUnusable,
                     "zibgrade: %RIGHT%: the program " + source_path("examples/grading/right.zib") +
                         " was graded in %PART% too\n"},
        MergeRefusal{"merged_over_a_part",
                     {"--merge", "--json", "%PART%", "%RIGHT%", "%PART%"},
                     kGradeUsage,
                     "zibgrade: the merged report would replace the report %PART%; give it a "
                     "file of its own\nTry 'zibgrade --help'.\n"},
        MergeRefusal{"other_reports_asked_for",
                     {"--merge", "--csv", "points.csv", "%PART%"},
                     kGradeUsage,
                     "zibgrade: --merge writes only the merged JSON report (--json FILE, or "
                     "standard output)\nTry 'zibgrade --help'.\n"},
        MergeRefusal{"nothing_to_merge",
                     {"--merge"},
                     kGradeUsage,
                     "zibgrade: no reports given to merge\nTry 'zibgrade --help'.\n"}),
    [](const ::testing::TestParamInfo<MergeRefusal>& info) { return info.param.name; });

}  // namespace
