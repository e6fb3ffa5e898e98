// The grader as a teacher runs it: the example class, a batch with bad programs, the reports
// and the exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"
#include "grading/GradingWorkers.h"
#include "grading/JsonValue.h"
#include "grading/Suite.h"

namespace {

// Runs the grader through its command line with run_grader and checks the exit status, the printed
// table, the messages on standard error and the CSV and JSON reports. The example suite meets a
// right, a wrong and an unassemblable program, and small files written to the temporary folder add
// endless loops, machine errors and missing files. A table of command lines covers the refusals.
// The last test calls grade_programs directly in this process, so that a forked watcher can find
// the workers among this process's children and kill one while it runs a program.
const std::string kSuite = source_path("examples/grading/max_suite.json");
const std::string kRight = source_path("examples/grading/right.zib");
const std::string kWrong = source_path("examples/grading/wrong.zib");
const std::string kBroken = source_path("examples/grading/broken.zib");

// The table's line that starts with this program or case cell and ends in this result.
bool has_row(const std::string& table, const std::string& cell, const std::string& points,
             const std::string& result) {
  // The cell text may also occur in other places, such as a replay command, so every occurrence is
  // tried until one is followed by the right points and result.
  size_t at = 0;
  while ((at = table.find(cell, at)) != std::string::npos) {
    // On a last line without a newline, end is npos: substr then takes the rest of the table, and
    // the next find starts at npos and ends the loop.
    const size_t end = table.find('\n', at);
    const std::string line = table.substr(at, end - at);
    // From here to the end of the loop body, cell is the position of the points and hides the
    // parameter of the same name.
    const size_t cell = line.find(" " + points);
    const size_t after = cell + points.size() + 1;
    // The points must end at a space or at the line's end, so 1/1 does not match 1/10. The npos
    // test comes first because after means nothing when the points were not found. An empty result
    // matches every line ending, which leaves only the points to be checked.
    if (cell != std::string::npos && (after == line.size() || line[after] == ' ') &&
        line.size() >= result.size() &&
        line.compare(line.size() - result.size(), result.size(), result) == 0)
      return true;
    at = end;
  }
  return false;
}

// The wrong program fails two cases worth 2 points each, so its total is 9 - 2 - 2 = 5. The broken
// one loses all 9.
TEST(Grader, GradesTheExampleClass) {
  const GraderOutput output = run_grader({"-j", "2", kSuite, kRight, kWrong, kBroken});
  EXPECT_EQ(output.status, kGradeSomeFailed);
  // Programs that fail or do not assemble are results, not errors of the grader, so they show up
  // in the table and standard error stays empty.
  EXPECT_EQ(output.err, "");
  const std::string& table = output.out;
  EXPECT_TRUE(has_row(table, "one number", "1/1", "passed")) << table;
  EXPECT_TRUE(has_row(table, "only negative numbers", "0/2", "register C: expected -3, got 0"))
      << table;
  EXPECT_TRUE(has_row(table, "registers and stack kept", "0/2",
                      "register D: expected 1111 (unchanged), got 6"))
      << table;
  // The two totals tell the programs apart: 9/9 belongs to the right one and 5/9 to the wrong one.
  // The broken program is looked up by its path, with the reason on that same line.
  EXPECT_TRUE(has_row(table, "total", "9/9", "")) << table;
  EXPECT_TRUE(has_row(table, "total", "5/9", "")) << table;
  EXPECT_TRUE(has_row(table, kBroken, "0/9",
                      "does not assemble: Error: Illegal instruction error on line 8: lod C (A)."))
      << table;
  // The case name contains spaces, so the suite and case are put in single quotes and the command
  // can be pasted into a shell. A path without special characters stays bare.
  EXPECT_NE(table.find("  replay: zib-cpu --setup '" + kSuite + ":only negative numbers' " +
                       kWrong + "\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("3 programs graded against 7 cases: 1 passed every case.\n"),
            std::string::npos);
}

// The same path given twice is graded twice; a repeated file is no error and does not change the
// status.
TEST(Grader, ExitsWithZeroWhenEveryProgramPassed) {
  EXPECT_EQ(run_grader({kSuite, kRight, kRight}).status, kGradeAllPassed);
}

// Programs that cannot be graded get 0 with the reason, in their place; the others are graded,
// with one worker and with several.
TEST(Grader, GradesTheRestOfABatchWithBadPrograms) {
  // The low max_steps makes the endless program stop after 1000 instructions, so its case fails
  // quickly with the step limit as the reason.
  const std::string suite = write_temp_file("batch.json", R"({"max_steps": 1000, "cases": [
      {"name": "sets A", "points": 3, "expect": {"registers": {"A": 5}}}]})");
  const std::string good = write_temp_file("good.zib", "load A #5\nend\n");
  const std::string no_end = write_temp_file("no_end.zib", "load A #5\n");
  const std::string loop = write_temp_file("loop.zib", ":l\nadd A #1\njmp :l\nend\n");
  const std::string crash = write_temp_file("crash.zib", "div A #0\nend\n");
  // This file is never written, which gives the batch a path that cannot be opened.
  const std::string missing = temp_folder() + "/missing.zib";
  for (const std::string jobs : {"1", "3"}) {
    // The good program appears second and last, so programs behind the bad ones have to be graded
    // too, and the repeated path needs a row for each time it was given.
    const GraderOutput output = run_grader({"-j", jobs, "--csv", temp_folder() + "/batch.csv",
                                            suite, no_end, good, loop, crash, missing, good});
    EXPECT_EQ(output.status, kGradeSomeFailed);
    const std::string& table = output.out;
    EXPECT_TRUE(
        has_row(table, no_end, "0/3", "does not assemble: Error: No end instruction found."))
        << table;
    EXPECT_TRUE(has_row(table, "sets A", "0/3",
                        "ended: expected the end or exit instruction, got step limit of 1000 "
                        "instructions reached"))
        << table;
    EXPECT_TRUE(has_row(table, "sets A", "0/3",
                        "ended: expected the end or exit instruction, got machine error 3 at pc "
                        "10000: Division by zero"))
        << table;
    EXPECT_TRUE(has_row(table, missing, "0/3", "cannot be read: No such file or directory"))
        << table;
    // The whole file is compared, so rows have to follow the order of the arguments, whichever
    // worker finishes first. Programs that could not be graded have 0 in the case column and the
    // total, not blanks.
    EXPECT_EQ(read_file(temp_folder() + "/batch.csv"),
              "program,sets A,total,max\n" + no_end + ",0,0,3\n" + good + ",3,3,3\n" + loop +
                  ",0,0,3\n" + crash + ",0,0,3\n" + missing + ",0,0,3\n" + good + ",3,3,3\n");
  }
}

TEST(Grader, WritesAJsonReportThatReadsBack) {
  const std::string path = temp_folder() + "/report.json";
  ASSERT_EQ(run_grader({"--json", path, kSuite, kWrong, kBroken}).status, kGradeSomeFailed);
  JsonValue report;
  std::string error;
  // This has to stop the test on failure, since the lines below follow the pointers Find returns
  // without checking them.
  ASSERT_TRUE(parse_json(read_file(path), &report, &error)) << error;
  EXPECT_EQ(report.Find("suite")->text, kSuite);
  EXPECT_EQ(report.Find("max_points")->number, 9);
  const JsonValue& programs = *report.Find("programs");
  // Checked with ASSERT because the items are indexed right after it.
  ASSERT_EQ(programs.items.size(), 2u);
  const JsonValue& wrong = programs.items[0];
  EXPECT_EQ(wrong.Find("program")->text, kWrong);
  EXPECT_EQ(wrong.Find("points")->number, 5);
  // A program that was graded has a JSON null here, not an empty string, even though it failed
  // some of its cases.
  EXPECT_EQ(wrong.Find("problem")->type, JsonValue::Type::kNull);
  // Index 3 is the fourth case of the example suite, and the name check below guards against a
  // change in the suite's order.
  const JsonValue& negative = wrong.Find("cases")->items[3];
  EXPECT_EQ(negative.Find("name")->text, "only negative numbers");
  EXPECT_EQ(negative.Find("failure")->text, "register C: expected -3, got 0");
  // The report gives the ending twice: as the word that the suite's ended key also takes, and as a
  // phrase for readers.
  EXPECT_EQ(negative.Find("ended")->text, "return");
  EXPECT_EQ(negative.Find("ended_in_words")->text, "return from the subroutine");
  EXPECT_GT(negative.Find("instructions")->integer, 5);
  EXPECT_EQ(negative.Find("replay")->text,
            "zib-cpu --setup '" + kSuite + ":only negative numbers' " + kWrong);
  const JsonValue& broken = programs.items[1];
  EXPECT_EQ(broken.Find("problem")->text,
            "does not assemble: Error: Illegal instruction error on line 8: lod C (A).");
  // A program that does not assemble still lists its cases, but there is nothing to run again, so
  // the replay is null.
  EXPECT_EQ(broken.Find("cases")->items[0].Find("replay")->type, JsonValue::Type::kNull);
}

// Accented names, as every class has them, come back from the JSON as they were written; a
// name that is no UTF-8 comes back marked, never as other letters.
TEST(Grader, AccentedNamesComeBackIntactFromTheJson) {
  const std::string suite = write_temp_file("akzent.json", R"({"cases": [
      {"name": "Gr\u00f6\u00dfe pr\u00fcfen", "points": 2.5,
       "expect": {"registers": {"A": 5}}}]})");
  // The program loads 4 where the suite expects 5, so its case fails and the report has a replay
  // command to check. The file name holds two-byte UTF-8 letters and a space.
  const std::string juergen =
      write_temp_file("J\xC3\xBCrgen M\xC3\xBCller.zib", "load A #4\nend\n");
  // The single byte E9 is an accented e in Latin-1, but followed by a dot it is not valid UTF-8.
  const std::string latin1 = write_temp_file("Andr\xE9.zib", "load A #5\nend\n");
  const std::string path = temp_folder() + "/akzent-report.json";
  ASSERT_EQ(run_grader({"--json", path, suite, juergen, latin1}).status, kGradeSomeFailed);
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(read_file(path), &report, &error)) << error;
  const JsonValue& programs = *report.Find("programs");
  ASSERT_EQ(programs.items.size(), 2u);
  const JsonValue& first = programs.items[0];
  EXPECT_EQ(first.Find("program")->text, juergen);
  const JsonValue& check = first.Find("cases")->items[0];
  // The literal is split because a hexadecimal escape takes every hex digit that follows it: \x9F
  // directly before the letter e, or \xBC before the f, would be read as one longer escape.
  EXPECT_EQ(check.Find("name")->text,
            "Gr\xC3\xB6\xC3\x9F"
            "e pr\xC3\xBC"
            "fen");
  // Fractional points have to survive the report without being rounded.
  EXPECT_EQ(check.Find("max_points")->number, 2.5);
  // The path contains a space, so it is quoted here, unlike the plain path of the example program
  // above.
  EXPECT_EQ(check.Find("replay")->text, "zib-cpu --setup '" + suite +
                                            ":Gr\xC3\xB6\xC3\x9F"
                                            "e pr\xC3\xBC"
                                            "fen' '" +
                                            juergen + "'");
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, and stands in for the one
  // invalid byte. The rest of the path is unchanged.
  EXPECT_EQ(programs.items[1].Find("program")->text, temp_folder() + "/Andr\xEF\xBF\xBD.zib");
}

// One command line with its exact exit status and the exact text expected on standard error, so
// any change in the wording of a message has to be made here as well.
struct UsageCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string err;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class GraderUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(GraderUsageTest, SaysWhatIsWrong) {
  const GraderOutput output = run_grader(GetParam().arguments);
  EXPECT_EQ(output.status, GetParam().status);
  EXPECT_EQ(output.err, GetParam().err);
}

// Mistakes in the form of the command line end with the hint to --help; an unreadable suite, an
// unknown case name and an unwritable report do not. A value may be glued to the short option
// only, so --jobs5 is an unknown option. 1e3 is refused although it would read as a number. Two
// programs with --gradescope give the usage status even though the report path could not be
// written, so that check comes before any writing.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, GraderUsageTest,
    ::testing::Values(
        UsageCase{
            "nothing", {}, kGradeUsage, "zibgrade: no suite file given\nTry 'zibgrade --help'.\n"},
        UsageCase{"no_program",
                  {kSuite},
                  kGradeUsage,
                  "zibgrade: no program files given\nTry 'zibgrade --help'.\n"},
        UsageCase{"jobs_zero",
                  {"-j", "0", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: the number of jobs must be a whole number from 1 to 256, not '0'\n"
                  "Try 'zibgrade --help'.\n"},
        UsageCase{"jobs_missing",
                  {kSuite, kRight, "--jobs"},
                  kGradeUsage,
                  "zibgrade: option --jobs needs a value\nTry 'zibgrade --help'.\n"},
        UsageCase{"jobs_glued_to_the_long_option",
                  {"--jobs5", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: unknown option --jobs5\nTry 'zibgrade --help'.\n"},
        UsageCase{"jobs_with_a_longer_name",
                  {"--jobsfoo", "2", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: unknown option --jobsfoo\nTry 'zibgrade --help'.\n"},
        UsageCase{"time_limit_zero",
                  {"--time-limit", "0", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: the time limit must be a number of seconds, more than 0 and at most "
                  "3600, not '0'\nTry 'zibgrade --help'.\n"},
        UsageCase{"time_limit_words",
                  {"--time-limit=1e3", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: the time limit must be a number of seconds, more than 0 and at most "
                  "3600, not '1e3'\nTry 'zibgrade --help'.\n"},
        UsageCase{"unknown_option",
                  {"--points", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: unknown option --points\nTry 'zibgrade --help'.\n"},
        UsageCase{"suite_missing",
                  {"/nonexistent.json", kRight},
                  kGradeSuiteUnusable,
                  "zibgrade: /nonexistent.json: No such file or directory\n"},
        UsageCase{"gradescope_for_two_programs",
                  {"--gradescope", "/nonexistent/results.json", kSuite, kRight, kRight},
                  kGradeUsage,
                  "zibgrade: a course platform's results are those of one submission: give one "
                  "program file with --gradescope\nTry 'zibgrade --help'.\n"},
        UsageCase{"prairielearn_missing_file",
                  {kSuite, kRight, "--prairielearn"},
                  kGradeUsage,
                  "zibgrade: option --prairielearn needs a value\nTry 'zibgrade --help'.\n"},
        UsageCase{"case_not_in_the_suite",
                  {"--case", "größte", kSuite, kRight},
                  kGradeUsage,
                  "zibgrade: " + kSuite + " has no case named \"größte\"\n"},
        UsageCase{"report_unwritable",
                  {"--junit", "/nonexistent/dir/r.xml", kSuite, kRight},
                  kGradeOutputFailed,
                  "zibgrade: /nonexistent/dir/r.xml: cannot write the report: No such file or "
                  "directory\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(Grader, ABadSuiteIsNamedAndNothingIsGraded) {
  const std::string suite = write_temp_file("bad_suite.json",
                                            "{\"cases\": [{\"name\": \"x\",\n"
                                            "  \"expect\": {\"regs\": {}}}]}");
  const GraderOutput output = run_grader({suite, kRight});
  EXPECT_EQ(output.status, kGradeSuiteUnusable);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "zibgrade: " + suite +
                            ":2:22: case \"x\": expect.regs: unknown key (expected registers, "
                            "float_registers, memory, screen, screen_rows, ended, error_code or "
                            "sp)\n");
}

}  // namespace

namespace {

// The processes that process `parent` has started.
std::vector<pid_t> child_processes(pid_t parent) {
  std::vector<pid_t> children;
  const std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
  // Linux lists children for each thread of a process, so every task folder has to be read to find
  // them all. The iterator throws if the parent no longer exists.
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream list(task.path() / "children");
    pid_t pid;
    while (list >> pid) children.push_back(pid);
  }
  return children;
}

// The processor time a process has used so far, user and system; 0 when it is gone.
double processor_seconds(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  // The second field is the process name in parentheses, which may itself contain spaces and
  // parentheses. Only the last closing one reliably marks where the plain fields begin.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  // After the name: state, then ten fields up to utime and stime, the 14th and 15th of the line.
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  // Eleven reads skip the state and the ten fields after it, fields 3 to 13, and leave the stream
  // at field 14.
  for (int i = 0; i < 11; ++i) fields >> field;
  long user = 0, system = 0;
  fields >> user >> system;
  // The kernel counts in clock ticks: at 100 ticks a second, 130 user and 20 system ticks make 1.5
  // seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Kills the grader's worker that has used a second of processor time (the one with the endless
// loop: the other grades its short programs in far less, however slowly it was started). It is a
// process of its own, so the grader forks its workers from a process with one thread; a worker
// forked while another thread held a lock of the allocator could wait for it for ever. Exits
// with 1 if no worker loops within two minutes, after killing them all so the grading ends.
[[noreturn]] void kill_the_looping_worker(pid_t grader) {
  // 12000 rounds with a pause of 10 milliseconds come to 120 seconds, plus the time the scans
  // take.
  for (int tries = 0; tries < 12000; ++tries) {
    for (pid_t child : child_processes(grader)) {
      // The watcher was forked by the grader too, so it is in the list itself and must be left out
      // here and in the loop below.
      if (child != getpid() && processor_seconds(child) >= 1.0) {
        kill(child, SIGKILL);
        // _exit ends the forked copy at once, without running exit handlers or flushing output
        // buffers it inherited from the test process.
        _exit(0);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (pid_t child : child_processes(grader))
    if (child != getpid()) kill(child, SIGKILL);
  _exit(1);
}

// A worker killed while it runs a program: that program gets 0 with the reason, the files
// queued behind it go to a new worker, and the rest of the class is graded.
TEST(Grader, AWorkerThatDiesCostsOnlyItsProgram) {
  Suite suite;
  std::string error;
  // The step limit is set so high that the endless program keeps running until it is killed; a
  // normal limit would end it as an ordinary failed case.
  ASSERT_TRUE(parse_suite(R"({"max_steps": 1000000000000, "cases": [
      {"name": "sets A", "expect": {"registers": {"A": 5}}}]})",
                          "s.json", &suite, &error));
  // The endless program comes first, so its grade is expected at index 0 and the five good ones at
  // 1 to 5.
  std::vector<std::string> paths = {write_temp_file("forever.zib", ":l\njmp :l\nend\n")};
  for (int i = 0; i < 5; ++i) {
    paths.push_back(write_temp_file("good" + std::to_string(i) + ".zib", "load A #5\nend\n"));
  }
  // Read before the fork, because in the child getpid() would give the watcher's own number.
  const pid_t grader = getpid();
  // The watcher must be running before the grading starts, since grade_programs only returns once
  // every program has a grade.
  const pid_t watcher = fork();
  ASSERT_GE(watcher, 0);
  if (watcher == 0) kill_the_looping_worker(grader);
  const std::vector<ProgramGrade> grades = grade_programs(suite, paths, 2);
  int watched = 0;
  ASSERT_EQ(waitpid(watcher, &watched, 0), watcher);
  // Separates a watcher that found no looping worker from a grader that handled the killing
  // wrongly, and stops before the grades are judged.
  ASSERT_TRUE(WIFEXITED(watched) && WEXITSTATUS(watched) == 0) << "no worker looped";
  ASSERT_EQ(grades.size(), paths.size());
  // Signal 9 is the SIGKILL sent by the watcher, and the text shows that the death is charged to
  // the program that was running.
  EXPECT_EQ(grades[0].problem, "the grader's worker stopped while running this program (signal 9)");
  EXPECT_EQ(grades[0].Points(), 0);
  for (size_t i = 1; i < grades.size(); ++i) {
    EXPECT_TRUE(grades[i].AllPassed()) << paths[i] << ": " << grades[i].problem;
  }
}

}  // namespace
