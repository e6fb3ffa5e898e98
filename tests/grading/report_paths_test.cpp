// Report options that name one of the grader's inputs, as a teacher slips with them on the real
// command line: the input is left as it was and nothing is graded.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"

namespace {

namespace fs = std::filesystem;

// Has to be an absolute path, because the command changes into the class folder before it starts
// the program.
const std::string kZibgrade = std::string(ZIB_BINARY_DIR) + "/zibgrade";

// A status of -1 means that there was no normal exit, which keeps it apart from the exit codes of
// the grader.
struct GraderRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the real zibgrade in folder with the shell words given (a glob expands as a shell does).
GraderRun run_zibgrade_in(const std::string& folder, const std::string& words) {
  // The words stay unquoted so that the shell splits and expands them. The folder is in single
  // quotes and must not contain one, and the path of zibgrade is unquoted and must not contain
  // blanks. The output files have relative names, so they land in the class folder after the cd.
  const std::string command =
      "cd '" + folder + "' && " + kZibgrade + " " + words + " > zibgrade.out 2> zibgrade.err";
  const int result = std::system(command.c_str());
  GraderRun run;
  // std::system returns a wait status, not an exit code, so the code has to be taken out with the
  // wait macros.
  run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  run.out = read_file(folder + "/zibgrade.out");
  run.err = read_file(folder + "/zibgrade.err");
  return run;
}

// The name serves as test label and as folder name, so it must be unique and fit for both. The err
// field leaves out the "zibgrade: " in front and the --help hint behind, which the test adds.
struct SlipCase {
  std::string name;
  std::string words;     // after "zibgrade"
  std::string replaced;  // the input the report would have replaced
  std::string err;
};

// Shows the command line that was tried, which says more in a failure than the label.
void PrintTo(const SlipCase& slip, std::ostream* out) {
  *out << "zibgrade " << slip.words;
}

class ReportPathSlipTest : public ::testing::TestWithParam<SlipCase> {
 protected:
  // A class folder: the suite, two students' programs and last year's program not graded now.
  void SetUp() override {
    // Each case gets a folder of its own. copy_file without options throws if the target exists,
    // so two cases sharing a folder would fail here.
    folder_ = temp_folder() + "/" + GetParam().name;
    fs::create_directories(folder_);
    fs::copy_file(source_path("examples/grading/max_suite.json"), folder_ + "/suite.json");
    fs::copy_file(source_path("examples/grading/right.zib"), folder_ + "/alice.zib");
    fs::copy_file(source_path("examples/grading/wrong.zib"), folder_ + "/bob.zib");
    fs::copy_file(source_path("examples/grading/right.zib"), folder_ + "/old.zib");
    // A relative link target is resolved from the link's own folder, so this points to the
    // alice.zib beside it.
    fs::create_symlink("alice.zib", folder_ + "/alice-link.zib");
  }
  std::string folder_;
};

TEST_P(ReportPathSlipTest, RefusesBeforeWritingAnything) {
  ASSERT_TRUE(fs::exists(kZibgrade)) << "build the zibgrade target first";
  // Read before the run, as the file may be gone or changed afterwards. For the link case this is
  // the program behind the link.
  const std::string original = read_file(folder_ + "/" + GetParam().replaced);
  const GraderRun run = run_zibgrade_in(folder_, GetParam().words);
  EXPECT_EQ(run.status, kGradeUsage);
  EXPECT_EQ(run.err, "zibgrade: " + GetParam().err + "\nTry 'zibgrade --help'.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_file(folder_ + "/" + GetParam().replaced), original);
  // One case asks for a proper points.csv together with a bad --json. The good report must not
  // appear either, so all report paths have to be checked before the first one is written.
  EXPECT_FALSE(fs::exists(folder_ + "/points.csv"));
}

const std::string kOwnFile = "; give the report a file of its own";

// In the first case --csv swallows alice.zib as its report name, leaving bob.zib as the only
// program. The message therefore says "program file" for a file not being graded and "program" for
// one that is. The spelling "./bob.zib" and the link show that comparing names is not enough: both
// lead to an input under another name. The message repeats the path as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Slips, ReportPathSlipTest,
    ::testing::Values(
        SlipCase{"report_name_forgotten_before_a_glob", "suite.json --csv alice.zib bob.zib",
                 "alice.zib",
                 "the report of --csv would replace the program file alice.zib" + kOwnFile},
        SlipCase{"report_names_the_suite", "--json suite.json suite.json alice.zib", "suite.json",
                 "the report of --json would replace the suite suite.json" + kOwnFile},
        SlipCase{"report_names_a_graded_program_spelt_otherwise",
                 "--junit=./bob.zib suite.json alice.zib bob.zib", "bob.zib",
                 "the report of --junit would replace the program ./bob.zib" + kOwnFile},
        SlipCase{"report_names_a_link_to_a_graded_program",
                 "--csv points.csv --json alice-link.zib suite.json alice.zib", "alice.zib",
                 "the report of --json would replace the program alice-link.zib" + kOwnFile},
        SlipCase{"feedback_folder_names_the_suite", "suite.json --feedback suite.json bob.zib",
                 "suite.json",
                 "the report of --feedback would replace the suite suite.json" + kOwnFile},
        SlipCase{"platform_results_name_a_program_file",
                 "--prairielearn old.zib suite.json alice.zib", "old.zib",
                 "the report of --prairielearn would replace the program file old.zib" + kOwnFile},
        SlipCase{"report_names_a_program_file_not_graded", "--csv old.zib suite.json bob.zib",
                 "old.zib",
                 "the report of --csv would replace the program file old.zib" + kOwnFile},
        SlipCase{"platform_results_name_the_program", "--gradescope bob.zib suite.json bob.zib",
                 "bob.zib",
                 "the report of --gradescope would replace the program bob.zib" + kOwnFile},
        SlipCase{"platform_results_name_the_suite",
                 "--prairielearn=suite.json suite.json alice.zib", "suite.json",
                 "the report of --prairielearn would replace the suite suite.json" + kOwnFile}),
    [](const ::testing::TestParamInfo<SlipCase>& info) { return info.param.name; });

// A report that does not exist yet, or an old report in its place, is written as before.
TEST(ReportPaths, AReportOfItsOwnIsWritten) {
  // The counterpart to the refusals: a check that refused every existing file would pass all the
  // cases above and fail here.
  const std::string folder = temp_folder() + "/own_reports";
  fs::create_directories(folder);
  fs::copy_file(source_path("examples/grading/max_suite.json"), folder + "/suite.json");
  fs::copy_file(source_path("examples/grading/right.zib"), folder + "/alice.zib");
  // Needs the folder made above. The old report has the name --csv will write to, and it is
  // neither the suite nor a .zib file.
  write_temp_file("own_reports/points.csv", "old points\n");
  const GraderRun run =
      run_zibgrade_in(folder, "--csv points.csv --json new.json suite.json alice.zib");
  EXPECT_EQ(run.status, kGradeAllPassed) << run.err;
  // rfind with position 0 matches only at the very start, so this tests for a prefix. The old text
  // began with "old points", so the file really was replaced.
  EXPECT_EQ(read_file(folder + "/points.csv").rfind("program,", 0), 0u);
  EXPECT_TRUE(fs::exists(folder + "/new.json"));
}

}  // namespace
