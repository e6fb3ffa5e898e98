/*
 * Totals a program's grade from its case outcomes and turns a grade into one line of text and
 * back. encode_grade writes five program fields and then a fixed run of fields per case, and
 * decode_grade reads them by position, so the two must change together, along with the field
 * counts they share. Escaping keeps tabs and line breaks inside a field from being taken for
 * separators. Lists of lines travel as one field, joined on the way out and split on the way in.
 */
#include "grading/ProgramGrade.h"

#include <cstdio>
#include <cstdlib>

#include "grading/Suite.h"

double ProgramGrade::Points() const {
  double total = 0;
  for (const CaseOutcome& outcome : cases) total += outcome.points;
  return rounded_points(total);
}

double ProgramGrade::MaxPoints() const {
  double total = 0;
  for (const CaseOutcome& outcome : cases) total += outcome.max_points;
  return rounded_points(total);
}

// A problem counts as not passed even when the suite has no cases; without a problem, an empty
// list of cases counts as all passed.
bool ProgramGrade::AllPassed() const {
  if (!problem.empty()) return false;
  for (const CaseOutcome& outcome : cases) {
    if (!outcome.passed) return false;
  }
  return true;
}

// Outcomes are added in the suite's order, since feedback_markdown pairs them with the suite's
// cases by index. Points stay at their default of 0 while max_points is filled in, so the program
// is still marked out of the suite's full total.
ProgramGrade ungraded_program(const Suite& suite, const std::string& path,
                              const std::string& problem,
                              const std::vector<std::string>& messages) {
  ProgramGrade grade;
  grade.messages = messages;
  grade.path = path;
  grade.problem = problem;
  for (const SuiteCase& one : suite.cases) {
    CaseOutcome outcome;
    outcome.name = one.name;
    outcome.max_points = one.points;
    outcome.failure = problem;
    grade.cases.push_back(outcome);
  }
  return grade;
}

namespace {
// Fields are separated by tabs; a field's own tabs, line breaks and backslashes are escaped.
void add_field(std::string* line, const std::string& field) {
  // The separator depends on the line being non-empty, so the first field must not be empty:
  // encode_grade starts with "grade", and later empty fields still get their tab.
  if (!line->empty()) *line += '\t';
  for (const char c : field) {
    if (c == '\\') {
      *line += "\\\\";
    } else if (c == '\t') {
      *line += "\\t";
    } else if (c == '\n') {
      *line += "\\n";
    } else {
      *line += c;
    }
  }
}

// Seventeen significant digits are enough for strtod to give back the same double, so points do
// not drift on the way through the line.
std::string number_field(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Undoes add_field: a bare tab starts a new field, while a backslash takes the next character with
// it. The text a\tb, with a backslash and a t, therefore stays one field holding a real tab. A
// lone backslash at the very end is kept as it is.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Several lines in one field, a line break between two.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  // Without this an empty list, which is joined to an empty text, would come back as a list of one
  // empty line.
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t newline; (newline = text.find('\n', start)) != std::string::npos;
       start = newline + 1) {
    lines.push_back(text.substr(start, newline - start));
  }
  // What follows the last line break is a line even when empty: "a\n" gives "a" and "", the two
  // lines that joined_lines made it from.
  lines.push_back(text.substr(start));
  return lines;
}

// These count the fields encode_grade writes before the cases and for each case; a field added
// there needs the count raised and the indexes in decode_grade adjusted.
constexpr size_t kProgramFields = 5;
constexpr size_t kCaseFields = 14;
}  // namespace

std::string encode_grade(const ProgramGrade& grade) {
  std::string line;
  add_field(&line, "grade");
  add_field(&line, grade.path);
  add_field(&line, grade.problem);
  add_field(&line, joined_lines(grade.messages));
  add_field(&line, std::to_string(grade.cases.size()));
  for (const CaseOutcome& outcome : grade.cases) {
    add_field(&line, outcome.name);
    add_field(&line, number_field(outcome.points));
    add_field(&line, number_field(outcome.max_points));
    add_field(&line, outcome.passed ? "1" : "0");
    add_field(&line, outcome.unusable ? "1" : "0");
    add_field(&line, outcome.failure);
    add_field(&line, outcome.ended);
    add_field(&line, std::to_string(outcome.instructions));
    add_field(&line, number_field(outcome.seconds));
    add_field(&line, outcome.check);
    add_field(&line, outcome.expected);
    add_field(&line, outcome.got);
    add_field(&line, joined_lines(outcome.screen));
    add_field(&line, outcome.end_keyword);
  }
  return line + "\n";
}

bool decode_grade(const std::string& line, ProgramGrade* grade) {
  std::string text = line;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const std::vector<std::string> fields = split_fields(text);
  // All checks come before the grade is reset, so a refused line leaves the caller's grade
  // untouched.
  if (fields.size() < kProgramFields || fields[0] != "grade") return false;
  // The count is checked against the fields there are before it is multiplied: a huge one would
  // wrap round to a product that matches, and the cases would be read from past the line.
  const std::string& count_text = fields[4];
  if (count_text.empty() || count_text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // For 33 fields this is 28, which divides into two cases of 14, so the count field must read
  // exactly "2". A line cut short within its cases fails one of the two tests.
  const size_t case_fields = fields.size() - kProgramFields;
  if (case_fields % kCaseFields != 0 || count_text != std::to_string(case_fields / kCaseFields))
    return false;
  const size_t count = case_fields / kCaseFields;
  *grade = ProgramGrade();
  grade->path = fields[1];
  grade->problem = fields[2];
  grade->messages = split_lines(fields[3]);
  for (size_t i = 0; i < count; ++i) {
    // Points at the first field of case i: case 0 starts at field 5, case 1 at field 19.
    const std::string* field = &fields[kProgramFields + i * kCaseFields];
    CaseOutcome outcome;
    outcome.name = field[0];
    outcome.points = std::strtod(field[1].c_str(), nullptr);
    outcome.max_points = std::strtod(field[2].c_str(), nullptr);
    outcome.passed = field[3] == "1";
    outcome.unusable = field[4] == "1";
    outcome.failure = field[5];
    outcome.ended = field[6];
    outcome.instructions = std::strtoll(field[7].c_str(), nullptr, 10);
    outcome.seconds = std::strtod(field[8].c_str(), nullptr);
    outcome.check = field[9];
    outcome.expected = field[10];
    outcome.got = field[11];
    outcome.screen = split_lines(field[12]);
    outcome.end_keyword = field[13];
    grade->cases.push_back(outcome);
  }
  return true;
}
