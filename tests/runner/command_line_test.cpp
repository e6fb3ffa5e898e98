// The runner's command line: options, help, exit statuses, and bad input of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "runner/RunReport.h"
#include "runner/RunnerCommandLine.h"
#include "runner/SourceFile.h"

namespace {

// Checks the runner's command line on two levels. The option cases call parse_runner_options
// directly and look at the filled RunnerOptions or at the error text; most other tests go through
// run_runner and compare exit status, standard output and standard error. Each table row becomes
// one test through TEST_P, and rows that need a program get it from write_temp_file just before
// the run. The JSON failure tests hold whole reports as text, so a change of spacing or key order
// in a report breaks them. The last test calls json_string without a run.
struct OptionsCase {
  std::vector<std::string> arguments;
  bool valid;
  std::string program;
  long long max_steps;
  bool json;
  bool trace;
  std::string error;  // part of the message for invalid ones
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter in a failure; without it the struct would appear as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) {
  *os << "arguments " << ::testing::PrintToString(c.arguments) << ", valid "
      << ::testing::PrintToString(c.valid) << ", program " << ::testing::PrintToString(c.program)
      << ", max_steps " << ::testing::PrintToString(c.max_steps) << ", json "
      << ::testing::PrintToString(c.json) << ", trace " << ::testing::PrintToString(c.trace)
      << ", error " << ::testing::PrintToString(c.error);
}

class ParseOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, ReadsTheArguments) {
  const OptionsCase& c = GetParam();
  // argv[0] is the program's name, as main would get it. The pointers stay good because the
  // strings belong to the test parameter, which outlives the call.
  std::vector<const char*> argv = {"zibrun"};
  for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
  RunnerOptions options;
  std::string error;
  ASSERT_EQ(parse_runner_options(static_cast<int>(argv.size()), argv.data(), &options, &error),
            c.valid)
      << error;
  // For a rejected command line only part of the message is compared; the other expected fields in
  // those rows are fillers, and options is not looked at.
  if (!c.valid) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(options.program, c.program);
  EXPECT_EQ(options.max_steps, c.max_steps);
  EXPECT_EQ(options.json, c.json);
  EXPECT_EQ(options.trace, c.trace);
}

// Rows without -n or --max-steps expect this value, so they follow the runner's default if it
// changes; the help test below spells it out as 100000000 and would have to be edited.
constexpr long long kDefault = HeadlessRunner::kDefaultMaxSteps;

// The rows fix some borders: 0 is an accepted limit; -- ends the options, so -odd-name.zib is a
// file; -n takes the next argument even when it begins with a dash, so -5 is refused as a number
// and not as an unknown option. 99999999999999999999 has twenty digits, more than a 64-bit long
// long can hold (its largest value, 9223372036854775807, has nineteen), and must be refused rather
// than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseOptionsTest,
    ::testing::Values(
        OptionsCase{{"a.zib"}, true, "a.zib", kDefault, false, false, ""},
        OptionsCase{{"-j", "-t", "a.zib"}, true, "a.zib", kDefault, true, true, ""},
        OptionsCase{{"a.zib", "--json", "--trace"}, true, "a.zib", kDefault, true, true, ""},
        OptionsCase{{"-n", "500", "a.zib"}, true, "a.zib", 500, false, false, ""},
        OptionsCase{{"--max-steps", "0", "a.zib"}, true, "a.zib", 0, false, false, ""},
        OptionsCase{{"--max-steps=42", "a.zib"}, true, "a.zib", 42, false, false, ""},
        OptionsCase{{"--", "-odd-name.zib"}, true, "-odd-name.zib", kDefault, false, false, ""},
        OptionsCase{{}, false, "", 0, false, false, "no program file"},
        OptionsCase{{"a.zib", "b.zib"}, false, "", 0, false, false, "only one program"},
        OptionsCase{{"--fast", "a.zib"}, false, "", 0, false, false, "unknown option --fast"},
        OptionsCase{{"a.zib", "-n"}, false, "", 0, false, false, "needs a number"},
        OptionsCase{{"-n", "-5", "a.zib"}, false, "", 0, false, false, "'-5'"},
        OptionsCase{{"-n", "12x", "a.zib"}, false, "", 0, false, false, "'12x'"},
        OptionsCase{{"-n", "", "a.zib"}, false, "", 0, false, false, "whole number"},
        OptionsCase{
            {"-n", "99999999999999999999", "a.zib"}, false, "", 0, false, false, "whole number"}));

TEST(RunnerHelp, NamesTheOptionsAndEveryExitStatus) {
  const RunnerOutput result = run_runner({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The blanks before each digit tie the text to a row of the status list; a bare digit would also
  // match elsewhere, such as in the default limit.
  for (const char* text :
       {"Usage: zibrun [OPTIONS] PROGRAM.zib", "--max-steps N", "(default 100000000)", "--json",
        "--trace", "  0  the program ended", "  1  machine error", "  2  the assembly failed",
        "  3  the step limit", "  4  the program file cannot be read",
        "  5  the command line is wrong"}) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

TEST(RunnerUsage, AWrongCommandLineSaysWhyAndExitsWithItsOwnStatus) {
  // No a.zib is written for this test: the unknown option must end the run before the file
  // matters, or the status would be the one for an unreadable file.
  const RunnerOutput result = run_runner({"--fast", "a.zib"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "zibrun: unknown option --fast\nTry 'zibrun --help'.\n");
}

// --- Bad input ---

struct BadInputCase {
  // Serves as the test's name and, for written files, as the stem of the file name, so it may hold
  // only letters, digits and underscores and must be unique in the table.
  std::string name;
  std::string file;  // written to a temporary file unless it names a path itself
  bool write;
  std::vector<std::string> extra_arguments;
  int status;
  std::vector<std::string> err;  // each must appear in standard error
  std::string out_line;          // must appear in standard output ("" = no output at all)
};

// Prints the name alone, since the file text can be huge: 1,000,002 characters in the too_long
// row.
void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, GivesAClearMessageAndItsStatus) {
  const BadInputCase& c = GetParam();
  const std::string path = c.write ? write_temp_file(c.name + ".zib", c.file) : c.file;
  std::vector<std::string> arguments = c.extra_arguments;
  arguments.push_back(path);
  const RunnerOutput result = run_runner(arguments);
  EXPECT_EQ(result.status, c.status);
  // With an empty list, as in endless and division, standard error is not compared.
  for (const std::string& text : c.err) {
    EXPECT_NE(result.err.find(text), std::string::npos) << "stderr: " << result.err;
  }
  if (c.out_line.empty()) {
    EXPECT_EQ(result.out, "");
  } else {
    // The added newline makes the text reach the end of its line, so a longer message that merely
    // begins the same way fails.
    EXPECT_NE(result.out.find(c.out_line + "\n"), std::string::npos) << result.out;
  }
}

// The length is given because the text holds zero bytes, at which a plain C string would end.
// Seven bytes come before the first of them, hence byte 7, counted from 0, in the expected
// message. The literal is split after \x7f because E is a hex digit and would be read as part of
// the escape.
std::string binary_content() {
  return std::string(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\0end\n",
      15);
}

// The first four rows are refused while the file is read, the next three by the assembler; the
// last two run, so their message is in the report on standard output. In too_long,
// kMaxSourceLength + 1 newlines and the three letters of end make 1,000,002 characters, four over
// the limit of 999,998. In division, load takes seven bytes from 10000, which puts the failing div
// at 10007. The endless row passes its own limit, as the default would let it run for 100000000
// instructions.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadInputCase{"missing",
                     "/nonexistent/folder/program.zib",
                     false,
                     {},
                     kStatusFileUnreadable,
                     {"zibrun: /nonexistent/folder/program.zib: No such file or directory"},
                     ""},
        BadInputCase{"directory",
                     "/tmp",
                     false,
                     {},
                     kStatusFileUnreadable,
                     {"zibrun: /tmp: Not a regular file (a directory)"},
                     ""},
        BadInputCase{"binary",
                     binary_content(),
                     true,
                     {},
                     kStatusFileUnreadable,
                     {"binary.zib: Not a text file (byte 7 is a zero byte)"},
                     ""},
        BadInputCase{
            "too_long",
            std::string(kMaxSourceLength + 1, '\n') + "end",
            true,
            {},
            kStatusFileUnreadable,
            {"too_long.zib: Too long: it holds 1,000,002 characters and a program holds at most "
             "999,998\n"},
            ""},
        BadInputCase{"empty",
                     "",
                     true,
                     {},
                     kStatusAssemblyFailed,
                     {"empty.zib: the file is empty\n", "Error: No end instruction found.\n"},
                     ""},
        BadInputCase{"no_end",
                     "load A #1\nadd A #2\n",
                     true,
                     {},
                     kStatusAssemblyFailed,
                     {"Error: No end instruction found.\n"},
                     ""},
        BadInputCase{"bad_register",
                     "load a #1\nend\n",
                     true,
                     {},
                     kStatusAssemblyFailed,
                     {"Error: Illegal register number\nError: No end instruction found.\n"},
                     ""},
        BadInputCase{"endless",
                     ":loop\njmp :loop\nend\n",
                     true,
                     {"-n", "1000"},
                     kStatusStepLimit,
                     {},
                     "ended: step limit of 1000 instructions reached"},
        BadInputCase{"division",
                     "load A #1\ndiv A #0\nend\n",
                     true,
                     {},
                     kStatusMachineError,
                     {},
                     "ended: machine error 3 at pc 10007: Division by zero"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST(BadInput, AFileAtTheLengthLimitStillRuns) {
  // Three letters plus kMaxSourceLength - 3 newlines give exactly the limit, so this fails if the
  // check refuses the limit itself.
  const std::string path =
      write_temp_file("at_limit.zib", "end" + std::string(kMaxSourceLength - 3, '\n'));
  const RunnerOutput result = run_runner({path});
  EXPECT_EQ(result.status, kStatusEnded) << result.err;
  EXPECT_NE(result.out.find("ended: end instruction\n"), std::string::npos);
}

// The assembler's errors go to both streams: as strings in messages on standard output and as
// plain lines on standard error.
TEST(JsonOutput, AnAssemblyFailureIsReportedAsJsonToo) {
  const std::string path = write_temp_file("bad.zib", "load A #1\nbogus\nend\n");
  const RunnerOutput result = run_runner({"--json", path});
  EXPECT_EQ(result.status, kStatusAssemblyFailed);
  EXPECT_EQ(result.out,
            "{\n"
            "  \"ended\": \"assembly_failed\",\n"
            "  \"exit_status\": 2,\n"
            "  \"messages\": [\n"
            "    \"Error: Illegal instruction error on line 2: bogus.\",\n"
            "    \"Error: No end instruction found.\"\n"
            "  ]\n"
            "}\n");
  EXPECT_EQ(result.err,
            "Error: Illegal instruction error on line 2: bogus.\n"
            "Error: No end instruction found.\n");
}

// The message lacks the "zibrun: " prefix that the same kind of failure carries on standard error
// without --json.
TEST(JsonOutput, AnUnreadableFileIsReportedAsJsonToo) {
  const RunnerOutput result = run_runner({"--json", "/nonexistent/x.zib"});
  EXPECT_EQ(result.status, kStatusFileUnreadable);
  EXPECT_EQ(result.out,
            "{\n"
            "  \"ended\": \"file_unreadable\",\n"
            "  \"exit_status\": 4,\n"
            "  \"message\": \"/nonexistent/x.zib: No such file or directory\"\n"
            "}\n");
}

TEST(JsonOutput, TextIsEscaped) {
  EXPECT_EQ(json_string("say \"hi\" \\ now"), "\"say \\\"hi\\\" \\\\ now\"");
  EXPECT_EQ(json_string(std::string("tab\there\x01\xe9")), "\"tab\\there\\u0001\xEF\xBF\xBD\"");
}

}  // namespace
