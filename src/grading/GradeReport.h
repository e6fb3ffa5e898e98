#pragma once

#include <string>
#include <vector>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

// The reports of a graded class: every function returns the whole text, for the terminal or a
// file.

// The command that opens the simulator with the program and the case's setup applied.
std::string replay_command(const std::string& suite_path, const std::string& case_name,
                           const std::string& program_path);

// A word or a quoted word for a POSIX shell.
std::string shell_quoted(const std::string& word);

// The table for the terminal: program, case, points, and "passed" or the first failed check,
// with a replay command under each failed case and a total per program.
std::string grade_table(const Suite& suite, const std::vector<ProgramGrade>& grades);

// Points per program and case, one row per program, for a spreadsheet.
std::string grade_csv(const Suite& suite, const std::vector<ProgramGrade>& grades);

// Everything: each program's cases with points, the failed check, how the run ended, the
// number of instructions and the replay command.
std::string grade_json(const Suite& suite, const std::vector<ProgramGrade>& grades);

// JUnit XML: one testsuite per program, one testcase per case; a failed check is a failure,
// a program that could not be graded (unreadable, not assembling, a label missing) an error.
// timestamp is "YYYY-MM-DDTHH:MM:SS", hostname the machine's name.
std::string grade_junit(const Suite& suite, const std::vector<ProgramGrade>& grades,
                        const std::string& timestamp, const std::string& hostname);
