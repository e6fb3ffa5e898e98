// The grader's side of arbitrary input: a suite's text, a program's text and a line a grading
// worker might send back. The suite is read; when it is a suite, the program is graded against
// it (case setup, run, checks), the grade goes through the workers' hand-over and back, and every
// report is written. Checks what a teacher and a student rely on whatever the input: a refused
// suite says why; a grade has one outcome per case, in order, with points only for a passed case;
// the hand-over gives back the very grade; a worker's line that cannot be read is refused whole;
// the JSON reports read back as JSON, the JUnit report holds only characters XML allows, the
// CSV has one row per program with a cell per column and no cell a spreadsheet would run, and
// every report is UTF-8.
//
// An input is the suite's text, a zero byte, the program's text, a zero byte, the worker's line
// (fuzz/grader_seeds.py writes the seeds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/ProgramFile.h"
#include "grading/GradeReport.h"
#include "grading/JsonValue.h"
#include "grading/PlatformResults.h"
#include "grading/ProgramGrade.h"
#include "grading/ProgramGrader.h"
#include "grading/StudentFeedback.h"
#include "grading/Suite.h"
#include "runner/Utf8Text.h"

namespace {

// Runs stay short and few, so that an input costs what its text asks for and no more: the
// grader's promises hold for every case alike.
constexpr size_t kMaxCases = 4;
constexpr long long kMaxSteps = 300;
constexpr long long kMaxRandomFill = 4096;
constexpr size_t kMaxSuiteText = 16384;
constexpr size_t kMaxProgramText = 8192;
constexpr size_t kMaxWorkerLine = 8192;

const char kSuitePath[] = "suite.json";
const char kProgramPath[] = "program.zib";

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "the grader broke its promise: %s\n", what);
  std::abort();
}

// The part of the input up to the next zero byte (or its end), at most limit bytes of it.
std::string next_part(const uint8_t** data, const uint8_t* end, size_t limit) {
  const uint8_t* start = *data;
  const void* zero = std::memchr(start, '\0', static_cast<size_t>(end - start));
  const uint8_t* stop = zero ? static_cast<const uint8_t*>(zero) : end;
  *data = stop < end ? stop + 1 : end;
  const size_t length = static_cast<size_t>(stop - start);
  return std::string(reinterpret_cast<const char*>(start), length < limit ? length : limit);
}

void require_same_outcome(const CaseOutcome& a, const CaseOutcome& b) {
  require(a.name == b.name && a.points == b.points && a.max_points == b.max_points &&
              a.passed == b.passed && a.unusable == b.unusable && a.failure == b.failure &&
              a.check == b.check && a.expected == b.expected && a.got == b.got &&
              a.screen == b.screen && a.ended == b.ended && a.end_keyword == b.end_keyword &&
              a.instructions == b.instructions && a.seconds == b.seconds,
          "the hand-over gives back every field of every case");
}

void require_same_grade(const ProgramGrade& a, const ProgramGrade& b) {
  require(a.path == b.path && a.problem == b.problem && a.messages == b.messages &&
              a.cases.size() == b.cases.size(),
          "the hand-over gives back the program's fields");
  for (size_t i = 0; i < a.cases.size(); ++i) require_same_outcome(a.cases[i], b.cases[i]);
}

// A line a worker sends: read whole, or refused; what was read goes over again unchanged.
void check_worker_line(const std::string& line) {
  ProgramGrade grade;
  if (!decode_grade(line, &grade)) return;
  const std::string again = encode_grade(grade);
  require(again.find('\n') == again.size() - 1, "a grade goes over as one line");
  ProgramGrade back;
  require(decode_grade(again, &back), "a line written for a grade is read");
  require_same_grade(grade, back);
}

void check_grade(const Suite& suite, const ProgramGrade& grade) {
  require(grade.path == kProgramPath, "the grade names its program");
  require(grade.cases.size() == suite.cases.size(), "one outcome per case");
  for (size_t i = 0; i < grade.cases.size(); ++i) {
    const CaseOutcome& outcome = grade.cases[i];
    const SuiteCase& one = suite.cases[i];
    require(outcome.name == one.name, "outcomes in the suite's order");
    require(outcome.max_points == one.points, "a case is worth its points");
    require(outcome.points == (outcome.passed ? one.points : 0), "points only for a pass");
    require(outcome.passed == outcome.failure.empty(), "a case fails with a reason");
    require(!outcome.passed || grade.problem.empty(), "no pass for a program not graded");
    require(!outcome.unusable || !outcome.passed, "a case that cannot run does not pass");
    require(outcome.instructions >= 0 && outcome.instructions <= one.max_steps,
            "a run within its step limit");
    require(outcome.ended.empty() == outcome.end_keyword.empty(), "an ending in both forms");
  }
}

bool is_utf8(const std::string& text) {
  return first_invalid_utf8(text) == std::string::npos;
}

bool reads_as_json(const std::string& text) {
  JsonValue value;
  std::string error;
  return parse_json(text, &value, &error);
}

// Characters XML 1.0 allows: tab, line feed, carriage return, and the rest from U+0020 on but
// U+FFFE and U+FFFF.
bool xml_characters_only(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    unsigned code;
    if (!next_code_point(text, &at, &code)) return false;
    if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') return false;
    if (code == 0xFFFE || code == 0xFFFF) return false;
  }
  return true;
}

// The CSV's rows, each a list of cells, read as a spreadsheet reads them.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row(1);
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
    } else if (c == '\n') {
      rows.push_back(row);
      row.assign(1, "");
    } else if (c != '\r') {
      row.back() += c;
    }
  }
  require(!quoted, "every quoted CSV cell is closed");
  require(row.size() == 1 && row.front().empty(), "the CSV ends with a whole row");
  return rows;
}

bool is_number(const std::string& cell) {
  if (cell.empty()) return false;
  char* end;
  std::strtod(cell.c_str(), &end);
  return *end == '\0';
}

void check_csv(const std::string& csv) {
  require(is_utf8(csv), "the CSV is UTF-8");
  const std::vector<std::vector<std::string>> rows = csv_rows(csv);
  require(rows.size() == 2, "a header and one row per program");
  require(rows[0].size() == rows[1].size(), "a cell for every column");
  for (const std::vector<std::string>& row : rows) {
    for (const std::string& cell : row) {
      const bool formula = !cell.empty() && std::strchr("=+-@\t\r", cell[0]) != nullptr;
      require(!formula || is_number(cell), "no cell a spreadsheet would run as a formula");
    }
  }
}

void check_reports(const Suite& suite, const ProgramGrade& grade) {
  const std::vector<ProgramGrade> grades = {grade};
  const std::string table = grade_table(suite, grades);
  require(is_utf8(table), "the table is UTF-8");
  check_csv(grade_csv(suite, grades));
  require(reads_as_json(grade_json(suite, grades)), "the JSON report reads back");
  const std::string junit = grade_junit(suite, grades, "2026-12-16T00:00:00", "host");
  require(xml_characters_only(junit), "the JUnit report holds only what XML allows");
  require(is_utf8(feedback_markdown(suite, grade)), "the feedback is UTF-8");
  require(reads_as_json(gradescope_results(suite, grade)), "Gradescope's results read back");
  require(reads_as_json(prairielearn_results(suite, grade)), "PrairieLearn's results read back");
  require(is_utf8(case_run_text(suite, grade)), "a case's run for a student is UTF-8");
}

// The suite as far as this target runs it: its first cases, short runs, small random fills.
void bound(Suite* suite) {
  if (suite->cases.size() > kMaxCases) suite->cases.resize(kMaxCases);
  for (SuiteCase& one : suite->cases) {
    if (one.max_steps > kMaxSteps) one.max_steps = kMaxSteps;
    for (RandomFill& fill : one.setup.random_fill) {
      if (fill.length > kMaxRandomFill) fill.length = kMaxRandomFill;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One grader for the process, as a worker has: it holds the machine and the assembler, and
  // grades against whatever suite this holds.
  static Suite* suite = new Suite;
  static ProgramGrader* grader = new ProgramGrader(*suite);

  // The suite read from this input goes with it: what an input allocates it also frees, so that
  // libFuzzer's leak watch, which runs an input again whenever it ends holding more blocks than it
  // began with, does not run every other input twice.
  struct Forget {
    Suite* suite;
    ~Forget() { *suite = Suite(); }
  } forget{suite};

  const uint8_t* end = data + size;
  const std::string suite_text = next_part(&data, end, kMaxSuiteText);
  // The program as the grader reads its file: UTF-8, the one reading of a program's bytes (the
  // zero byte that ends the part is one a file could not hold).
  bool converted = false;
  const std::string program =
      utf8_from_file_text(next_part(&data, end, kMaxProgramText), &converted);
  const std::string line = next_part(&data, end, kMaxWorkerLine);

  check_worker_line(line);

  std::string error;
  const bool read = parse_suite(suite_text, kSuitePath, suite, &error);
  require(read == error.empty(), "a refused suite says why, and only a refused one");
  if (!read) {
    require(error.rfind(std::string(kSuitePath) + ":", 0) == 0, "the refusal names the file");
    return 0;
  }
  bound(suite);

  const ProgramGrade grade = grader->GradeSource(kProgramPath, program);
  check_grade(*suite, grade);
  ProgramGrade handed_over;
  require(decode_grade(encode_grade(grade), &handed_over), "a grade's line is read");
  require_same_grade(grade, handed_over);
  check_reports(*suite, grade);
  return 0;
}
