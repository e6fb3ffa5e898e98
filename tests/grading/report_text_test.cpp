// Text in the grader's reports: CSV cells a spreadsheet takes as text, the table's columns lined
// up by characters, and a file name that is no UTF-8 or holds a line break shown the same way in
// every report.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GraderCommandLine.h"
#include "grading/JsonValue.h"
#include "grading/ReportText.h"
#include "runner/Utf8Text.h"

namespace {

const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD

// The cell is the complete CSV form, with the surrounding quotes where there are any.
struct CellCase {
  std::string name;
  std::string text;
  std::string cell;
};

void PrintTo(const CellCase& c, std::ostream* out) {
  *out << c.name;
}

class CsvCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CsvCellTest, IsTextASpreadsheetShowsAsItIs) {
  EXPECT_EQ(csv_field(GetParam().text), GetParam().cell);
}

// A leading '=', '+', '-', '@' or tab gets an apostrophe so that a spreadsheet does not take the
// cell for a formula; an '=' further in is left alone. Commas, quotes and line breaks put the cell
// in quotes, with inner quotes doubled. The Formula case needs both, and its apostrophe stands
// inside the quotes: it belongs to the text, not to the CSV syntax.
INSTANTIATE_TEST_SUITE_P(
    Cells, CsvCellTest,
    ::testing::Values(
        CellCase{"Plain", "count.zib", "count.zib"},
        CellCase{"Accented", "J\xC3\xBCrgen M\xC3\xBCller.zib", "J\xC3\xBCrgen M\xC3\xBCller.zib"},
        CellCase{"Formula", "=HYPERLINK(\"http://x\",\"y\").zib",
                 "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\").zib\""},
        CellCase{"Plus", "+1.zib", "'+1.zib"}, CellCase{"Minus", "-2+3.zib", "'-2+3.zib"},
        CellCase{"At", "@SUM(A1).zib", "'@SUM(A1).zib"}, CellCase{"Tab", "\t=1.zib", "'\t=1.zib"},
        CellCase{"EqualsInsideIsText", "a=b.zib", "a=b.zib"},
        CellCase{"Comma", "a,b.zib", "\"a,b.zib\""},
        CellCase{"LineBreak", "a\nb.zib", "\"a\nb.zib\""},
        CellCase{"NoUtf8", "Andr\xE9.zib", "Andr" + kMark + ".zib"}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// The table's line that starts with this text.
std::string line_starting(const std::string& table, const std::string& start) {
  // Looks for a line break before the text, so the first line of a table is found only if the
  // caller puts "\n" in front. In "\nab\ncd\n" the start "cd" is found at 3 and the next break at
  // 6, which gives 6 - 3 - 1 = 2 characters.
  const size_t at = table.find("\n" + start);
  if (at == std::string::npos) return "";
  return table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

// Where the case column starts on a line, in characters.
size_t case_column(const std::string& line, const std::string& case_name) {
  // Measures everything before the first match, so the case name must not occur in the program's
  // path. If it is missing, the result is the width of the whole line.
  return displayed_columns(line.substr(0, line.find(case_name)));
}

class ReportTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both cases want 5 in register A, so a program loading 5 passes both and one loading 4 fails
    // both. The points are 0.1 and 0.2 because their sum in binary floating point is not exactly
    // 0.3, while the reports must say 0.3.
    suite_ = write_temp_file("text_suite.json", R"({"cases": [
        {"name": "Gr\u00f6\u00dfe", "points": 0.1, "expect": {"registers": {"A": 5}}},
        {"name": "zwei", "points": 0.2, "expect": {"registers": {"A": 5}}}]})");
  }
  std::string suite_;
};

TEST_F(ReportTextTest, AFileNameThatIsNoUtf8ReadsTheSameInEveryReport) {
  // 0xE9 is an accented e in Latin-1. Before a full stop it starts no valid UTF-8 sequence, so
  // this one byte becomes one mark.
  const std::string latin1 = write_temp_file("Andr\xE9.zib", "load A #5\nend\n");
  const std::string shown = temp_folder() + "/Andr" + kMark + ".zib";
  const std::string csv = temp_folder() + "/text.csv";
  const std::string json = temp_folder() + "/text.json";
  const std::string junit = temp_folder() + "/text.xml";
  const GraderOutput output =
      run_grader({"--csv", csv, "--json", json, "--junit", junit, suite_, latin1});
  ASSERT_EQ(output.status, kGradeAllPassed) << output.err;
  // Checks the whole table, so a raw byte slipping through in another column would be found too.
  EXPECT_EQ(first_invalid_utf8(output.out), std::string::npos);
  EXPECT_NE(output.out.find(shown + "  Gr\xC3\xB6\xC3\x9F"
                                    "e"),
            std::string::npos)
      << output.out;
  EXPECT_EQ(read_file(csv),
            "program,Gr\xC3\xB6\xC3\x9F"
            "e,zwei,total,max\n" +
                shown + ",0.1,0.2,0.3,0.3\n");
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(read_file(json), &report, &error)) << error;
  EXPECT_EQ(report.Find("programs")->items[0].Find("program")->text, shown);
  // Compares the number as spelt in the file: a parsed value would hide a spelling such as
  // 0.30000000000000004.
  EXPECT_EQ(report.Find("max_points")->written, "0.3");
  EXPECT_NE(read_file(junit).find("<testsuite name=\"" + shown + "\""), std::string::npos);
}

// "J\xC3\xBCrgen.zib" has 11 bytes but 10 characters, as many as "Jurgen.zib". Padding by bytes
// would shift the two rows against each other by one column.
TEST_F(ReportTextTest, ColumnsLineUpByCharactersNotBytes) {
  const std::string accented = write_temp_file("J\xC3\xBCrgen.zib", "load A #5\nend\n");
  const std::string plain = write_temp_file("Jurgen.zib", "load A #5\nend\n");
  const GraderOutput output = run_grader({suite_, accented, plain});
  // The added line break lets line_starting find a row even at the very top of the output.
  const std::string first = line_starting("\n" + output.out, accented);
  const std::string second = line_starting("\n" + output.out, plain);
  ASSERT_FALSE(first.empty()) << output.out;
  ASSERT_FALSE(second.empty()) << output.out;
  EXPECT_EQ(case_column(first, "Gr"), case_column(second, "Gr")) << output.out;
  const std::string header = line_starting("\n" + output.out, "program");
  EXPECT_EQ(case_column(header, "case"), case_column(first, "Gr")) << output.out;
  // The points column lines up after an accented case name too.
  const std::string next_case =
      line_starting(output.out, std::string(case_column(first, "Gr"), ' ') + "zwei");
  EXPECT_EQ(displayed_columns(first.substr(0, first.find("0.1/0.1"))),
            displayed_columns(next_case.substr(0, next_case.find("0.2/0.2"))))
      << output.out;
}

// The program loads 4 where 5 is expected, so its row carries a failure message that can be looked
// for on the same line.
TEST_F(ReportTextTest, AFileNameWithALineBreakStaysOnItsRow) {
  const std::string broken = write_temp_file("two\nlines.zib", "load A #4\nend\n");
  const GraderOutput output = run_grader({suite_, broken});
  EXPECT_EQ(output.status, kGradeSomeFailed);
  // E2 90 8A is U+240A, the visible symbol for a line feed, which takes the place of the break.
  const std::string shown = temp_folder() + "/two\xE2\x90\x8Alines.zib";
  const std::string row = line_starting("\n" + output.out, shown);
  EXPECT_NE(row.find("register A: expected 5, got 4"), std::string::npos) << output.out;
  // Had the break been printed as it is, the rest of the name would start a line of its own.
  EXPECT_EQ(output.out.find("\nlines.zib"), std::string::npos) << output.out;
}

}  // namespace
