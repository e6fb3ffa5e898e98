#include "grading/ProgramGrade.h"

#include <cstdio>
#include <cstdlib>

double ProgramGrade::Points() const {
  double total = 0;
  for (const CaseOutcome& outcome : cases) total += outcome.points;
  return total;
}

double ProgramGrade::MaxPoints() const {
  double total = 0;
  for (const CaseOutcome& outcome : cases) total += outcome.max_points;
  return total;
}

bool ProgramGrade::AllPassed() const {
  if (!problem.empty()) return false;
  for (const CaseOutcome& outcome : cases) {
    if (!outcome.passed) return false;
  }
  return true;
}

namespace {
// Fields are separated by tabs; a field's own tabs, line breaks and backslashes are escaped.
void add_field(std::string* line, const std::string& field) {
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

std::string number_field(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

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

constexpr size_t kCaseFields = 9;
}  // namespace

std::string encode_grade(const ProgramGrade& grade) {
  std::string line;
  add_field(&line, "grade");
  add_field(&line, grade.path);
  add_field(&line, grade.problem);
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
  }
  return line + "\n";
}

bool decode_grade(const std::string& line, ProgramGrade* grade) {
  std::string text = line;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const std::vector<std::string> fields = split_fields(text);
  if (fields.size() < 4 || fields[0] != "grade") return false;
  const size_t count = std::strtoul(fields[3].c_str(), nullptr, 10);
  if (fields.size() != 4 + count * kCaseFields) return false;
  *grade = ProgramGrade();
  grade->path = fields[1];
  grade->problem = fields[2];
  for (size_t i = 0; i < count; ++i) {
    const std::string* field = &fields[4 + i * kCaseFields];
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
    grade->cases.push_back(outcome);
  }
  return true;
}
