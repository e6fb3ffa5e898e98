// The zibrun program on paths that are not what they seem, and on outputs that fail: each run
// ends at once with its words and a status of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostileFiles.h"
#include "PermissionOverride.h"
#include "RunnerTestSupport.h"
#include "runner/RunReport.h"
#include "runner/RunnerCommandLine.h"

namespace {

const std::string kZibrun = std::string(ZIB_BINARY_DIR) + "/zibrun";

struct Finished {
  int status = -1;  // -1 when killed: it did not end by itself
  std::string err;
};

// Runs a shell command line whose standard error is collected; a run that has not ended after
// ten seconds is killed, so a hang fails the test instead of stalling it.
Finished run_command(const std::string& prefix, const std::string& arguments,
                     const std::string& redirection) {
  const std::string err_path = temp_folder() + "/stderr.txt";
  const std::string command = prefix + "timeout -s KILL 10 " + kZibrun + " " + arguments + " " +
                              redirection + " 2> " + err_path;
  const int result = std::system(command.c_str());
  Finished finished;
  finished.status = WIFEXITED(result) && WEXITSTATUS(result) != 137 ? WEXITSTATUS(result) : -1;
  finished.err = read_file(err_path);
  return finished;
}

// A folder of its own for the hostile files, which replace each other.
std::string hostile_folder() {
  const std::string folder = temp_folder() + "/hostile";
  mkdir(folder.c_str(), 0755);
  return folder;
}

class ZibrunHostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ZibrunHostileFileTest, IsRefusedAtOnceWithItsWords) {
  const HostileCase& c = GetParam();
  const std::string path = make_hostile_file(c.kind, hostile_folder());
  // Root reads any file: the unreadable one is tried without that power.
  const std::string prefix =
      c.kind == Hostile::kUnreadable ? without_permission_override_prefix() : "";
  const Finished run = run_command(prefix, "'" + path + "'", "> /dev/null");
  EXPECT_EQ(run.status, kStatusFileUnreadable) << run.err;
  EXPECT_EQ(run.err, "zibrun: " + path + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, ZibrunHostileFileTest, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZibrunFiles, ALinkToAProgramRunsAsTheProgram) {
  const std::string link = hostile_folder() + "/link.zib";
  std::remove(link.c_str());
  ASSERT_EQ(symlink(source_path("examples/hello.zib").c_str(), link.c_str()), 0);
  const Finished run = run_command("", link, "> /dev/null");
  EXPECT_EQ(run.status, kStatusEnded) << run.err;
}

struct OutputCase {
  const char* name;
  std::string arguments;
  std::string redirection;
  std::string reason;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class ZibrunOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ZibrunOutputTest, AReportThatCannotBeWrittenIsAFailure) {
  const OutputCase& c = GetParam();
  const Finished run = run_command("", c.arguments, c.redirection);
  EXPECT_EQ(run.status, kStatusOutputFailed) << run.err;
  EXPECT_NE(run.err.find("zibrun: the report could not be written: " + c.reason + "\n"),
            std::string::npos)
      << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ZibrunOutputTest,
    ::testing::Values(
        OutputCase{"FullDisk", source_path("examples/count.zib"), "> /dev/full",
                   "No space left on device"},
        OutputCase{"ClosedOutput", source_path("examples/count.zib"), ">&-", "Bad file descriptor"},
        OutputCase{"JsonToAFullDisk", "--json " + source_path("examples/count.zib"), "> /dev/full",
                   "No space left on device"},
        OutputCase{"TraceToAClosedOutput", "--trace " + source_path("examples/hello.zib"), ">&-",
                   "Bad file descriptor"},
        // An endless program traced into a failed output stops at once instead of running on
        // to its hundred-millionth step.
        OutputCase{"EndlessTraceToAClosedOutput",
                   "--trace " + write_temp_file("endless.zib", ":l\nadd A #1\njmp :l\nend\n"),
                   ">&-", "Bad file descriptor"},
        OutputCase{"HelpToAFullDisk", "--help", "> /dev/full", "No space left on device"},
        // Even the words about an unreadable file are a report: that they are lost counts.
        OutputCase{"FileProblemAsJsonToAFullDisk", "--json /nonexistent.zib", "> /dev/full",
                   "No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

// Within the process, the report's stream is checked as it is handed in.
TEST(RunZibrunOutput, AFullDiskEndsWithTheOutputStatusAndSaysSo) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  const std::string program = source_path("examples/count.zib");
  const char* argv[] = {"zibrun", program.c_str()};
  EXPECT_EQ(run_zibrun(2, argv, full, err), kStatusOutputFailed);
  std::fclose(full);
  std::rewind(err);
  char line[200] = "";
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_STREQ(line, "zibrun: the report could not be written: No space left on device\n");
  std::fclose(err);
}

}  // namespace
