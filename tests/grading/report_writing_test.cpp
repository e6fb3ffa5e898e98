// Reports that cannot be written whole, from the real zibgrade: the old reports stay exactly as
// they were, the exit status says the output failed, and the reason is the system's own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"

namespace {

namespace fs = std::filesystem;

const std::string kZibgrade = std::string(ZIB_BINARY_DIR) + "/zibgrade";

// While it lives, no process started from this one may make a file larger than bytes (as on a
// disk with that much room left); writes past it fail with "File too large" instead of ending
// the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  struct rlimit old_;
  void (*old_handler_)(int);
};

struct RegradeCase {
  std::string name;
  std::string report_options;  // in the class folder
  std::string table_to;        // where the table goes
  long file_limit;             // bytes, 0 for none: below the new reports, above the messages
  std::string err;
};

void PrintTo(const RegradeCase& c, std::ostream* out) {
  *out << "zibgrade " << c.report_options << " suite.json *.zib " << c.table_to;
}

class ReportWritingTest : public ::testing::TestWithParam<RegradeCase> {
 protected:
  // A class graded before: its suite, programs and last grading's reports.
  void SetUp() override {
    folder_ = temp_folder() + "/" + GetParam().name;
    fs::create_directories(folder_);
    fs::copy_file(source_path("examples/grading/max_suite.json"), folder_ + "/suite.json");
    for (const char* name : {"right", "wrong", "broken"})
      fs::copy_file(source_path(std::string("examples/grading/") + name + ".zib"),
                    folder_ + "/" + name + ".zib");
    old_csv_ = "program,case,points\n" + std::string(300, '7') + "\n";
    old_json_ = "{\"programs\": [" + std::string(300, ' ') + "]}\n";
    write_temp_file(GetParam().name + "/points.csv", old_csv_);
    write_temp_file(GetParam().name + "/report.json", old_json_);
  }

  int Regrade() {
    const std::string command = "cd '" + folder_ + "' && " + kZibgrade + " " +
                                GetParam().report_options + " suite.json *.zib " +
                                GetParam().table_to + " 2> '" + temp_folder() + "/" +
                                GetParam().name + ".err'";
    int result;
    if (GetParam().file_limit > 0) {
      FileSizeLimit limit(static_cast<rlim_t>(GetParam().file_limit));
      result = std::system(command.c_str());
    } else {
      result = std::system(command.c_str());
    }
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  }

  std::string folder_;
  std::string old_csv_;
  std::string old_json_;
};

TEST_P(ReportWritingTest, OldReportsStayWholeAndTheReasonIsTheSystems) {
  ASSERT_TRUE(fs::exists(kZibgrade)) << "build the zibgrade target first";
  EXPECT_EQ(Regrade(), kGradeOutputFailed);
  EXPECT_EQ(read_file(temp_folder() + "/" + GetParam().name + ".err"), GetParam().err);
  EXPECT_EQ(read_file(folder_ + "/points.csv"), old_csv_);
  EXPECT_EQ(read_file(folder_ + "/report.json"), old_json_);
  // Nothing half-written is left beside them.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportWritingTest,
    ::testing::Values(
        RegradeCase{"reports_on_a_full_disk", "--csv points.csv --json report.json", "> /dev/null",
                    200,
                    "zibgrade: points.csv: cannot write the report: File too large\n"
                    "zibgrade: report.json: cannot write the report: File too large\n"},
        RegradeCase{"report_to_a_full_device", "--csv /dev/full --json report.json", "> /dev/null",
                    200,
                    "zibgrade: /dev/full: cannot write the report: No space left on device\n"
                    "zibgrade: report.json: cannot write the report: File too large\n"},
        RegradeCase{"table_to_a_closed_output", "--csv /dev/full", ">&-", 0,
                    "zibgrade: standard output: the report could not be written: Bad file "
                    "descriptor\n"
                    "zibgrade: /dev/full: cannot write the report: No space left on device\n"}),
    [](const ::testing::TestParamInfo<RegradeCase>& info) { return info.param.name; });

}  // namespace
