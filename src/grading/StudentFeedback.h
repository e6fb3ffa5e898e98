#pragma once

#include <string>
#include <vector>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

// What a student may see of one case's outcome. A hidden case shows only whether it passed and
// which check failed: its setup, expected values, the values the run left, the screen and the
// replay command stay with the teacher.
struct CaseForStudent {
  std::string result;    // "passed", "failed" or "not run"
  std::string check;     // what the failed check checked: "register C", "screen row 3"
  std::string message;   // the failed check in words when it has no parts, or why it did not run
  std::string expected;  // the value the case expected, in words; empty when not shown
  std::string got;       // the value the run left
  std::vector<std::string> screen;  // for a failed screen check: the screen the program left
  std::string replay;               // the command that replays a failed case
};

CaseForStudent case_for_student(const Suite& suite, const SuiteCase& one,
                                const CaseOutcome& outcome, const ProgramGrade& grade);

// A case's outcome as plain text for a student: the result, the description, expected and got,
// the screen and the replay command, as far as the case shows them.
std::string case_text_for_student(const SuiteCase& one, const CaseForStudent& view);

// The program's whole feedback as Markdown: its points, the assembler's warnings or errors with
// their lines, and each case with its description and outcome.
std::string feedback_markdown(const Suite& suite, const ProgramGrade& grade);

// "3 of 5 points", "1 of 1 point".
std::string points_of(double points, double max_points);
