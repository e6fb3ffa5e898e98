// Every example program, run as the runner's user would, against its checked-in expected output
// (examples/expected; scripts/regenerate-golden.sh rewrites them on purpose).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"

namespace {

// Runs each .zib program found in the examples folder and compares its reports byte for byte with
// the files kept under examples/expected. The folder listing supplies the test parameters, so a
// new program becomes a test by being there and fails until its expected output exists. The exit
// status is not stored on its own: status_in reads it from the expected JSON report. Two more
// tests check which examples exist and how their sources begin.
std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(source_path("examples"))) {
    if (entry.path().extension() == ".zib") names.push_back(entry.path().stem().string());
  }
  // The order of a directory listing is unspecified; sorting gives the tests a stable one.
  std::sort(names.begin(), names.end());
  return names;
}

std::string expected(const std::string& name, const std::string& extension) {
  return source_path("examples/expected/" + name + extension);
}

// The exit status the JSON report names.
int status_in(const std::string& json) {
  const std::string key = "\"exit_status\": ";
  const size_t at = json.find(key);
  // stoi stops at the first character after the number, so a value written as "1," gives 1; -1
  // means the key is absent.
  return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size()));
}

class GoldenExampleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenExampleTest, PrintsItsExpectedReport) {
  const std::string& name = GetParam();
  const std::string program = source_path("examples/" + name + ".zib");
  ASSERT_TRUE(std::filesystem::exists(expected(name, ".out")))
      << "no expected output: run scripts/regenerate-golden.sh";
  const std::string json = read_file(expected(name, ".json"));

  const RunnerOutput text = run_runner({program});
  EXPECT_EQ(text.out, read_file(expected(name, ".out")));
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, status_in(json));

  const RunnerOutput as_json = run_runner({"--json", program});
  EXPECT_EQ(as_json.out, json);
  EXPECT_EQ(as_json.status, status_in(json));

  // A trace is compared only for examples that have a .trace file; --json is added so that the
  // trace goes to standard error, apart from the report.
  if (std::filesystem::exists(expected(name, ".trace"))) {
    const RunnerOutput traced = run_runner({"--json", "--trace", program});
    EXPECT_EQ(traced.err, read_file(expected(name, ".trace")));
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, GoldenExampleTest, ::testing::ValuesIn(example_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // The stem becomes the test's name, so example files may use only
                           // letters, digits and underscores.
                           return info.param;
                         });

TEST(Examples, CoverWhatAStudentLearnsFrom) {
  const std::vector<std::string> names = example_names();
  EXPECT_GE(names.size(), 10u);
  for (const char* name : {"hello", "count", "subroutine", "save_registers", "float", "strcopy",
                           "sort", "sieve", "bounce", "error"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The one that fails on purpose does fail, with a machine error.
  EXPECT_EQ(status_in(read_file(expected("error", ".json"))), 1);
}

TEST(Examples, EachBeginsWithACommentHeaderSayingWhatItShows) {
  for (const std::string& name : example_names()) {
    const std::string source = read_file(source_path("examples/" + name + ".zib"));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(source.rfind("; " + name + ".zib - ", 0), 0u) << name;
    EXPECT_NE(source.find("; Shows: "), std::string::npos) << name;
  }
}

}  // namespace
