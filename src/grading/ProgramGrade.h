#pragma once

#include <string>
#include <vector>

struct Suite;

// What one case gave for one program.
struct CaseOutcome {
  std::string name;
  double points = 0;
  double max_points = 0;
  bool passed = false;
  // The case could not be run on this program as the suite writes it (a label the program does
  // not define): a fault of the pairing, not a failed check.
  bool unusable = false;
  std::string failure;  // the first failed check in words, or why the case could not run
  // The failed check in parts, for the student's feedback: what was checked, the value expected
  // and the value the run left; empty when the case passed or could not run.
  std::string check;
  std::string expected;
  std::string got;
  // The screen the run left (25 rows, trailing blanks trimmed) when a screen check failed.
  std::vector<std::string> screen;
  std::string ended;  // how the run ended, in words; empty when it did not run
  // The same as a keyword, the words a suite's expect.ended uses ("end", "return",
  // "step_limit", ...) or "time_limit"
  std::string end_keyword;
  long long instructions = 0;
  double seconds = 0;
};

// The grade of one program file against a whole suite.
struct ProgramGrade {
  std::string path;
  // Why no case could run: the file cannot be read, or it does not assemble. Every case then
  // has 0 points and this as its failure.
  std::string problem;
  std::vector<CaseOutcome> cases;
  // The assembler's messages with their lines: its errors when the program does not assemble,
  // else its warnings.
  std::vector<std::string> messages;
  double Points() const;
  double MaxPoints() const;
  bool AllPassed() const;
};

// The grade of a program no case could run for: every case of the suite 0 points, with the
// problem as its failure.
ProgramGrade ungraded_program(const Suite& suite, const std::string& path,
                              const std::string& problem,
                              const std::vector<std::string>& messages = {});

// One line of text for a grade, and back: how grading workers hand their results over.
std::string encode_grade(const ProgramGrade& grade);
bool decode_grade(const std::string& line, ProgramGrade* grade);
