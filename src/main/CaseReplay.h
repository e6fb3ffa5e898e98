#pragma once

#include <string>

class MainWindow;

// Replays a graded case in the window: the program in the editor is assembled and the case's
// setup applied (random fills, memory, registers, a subroutine's return address, pc at the
// start), and the machine waits, stopped, for Step or Resume. The argument is
// "SUITE.json:CASE", as the grader's replay command writes it.
//
// Returns false after an alert that says why when the suite cannot be read, has no such case,
// or the program does not assemble or lacks a label the case names; the program then stays
// loaded as it is.
bool replay_case(MainWindow* window, const std::string& argument);

// Splits "SUITE.json:CASE" at the colon after the suite's name (the first ".json:", else the
// first colon), so that a case name may hold colons. False when there is no colon.
bool split_replay_argument(const std::string& argument, std::string* suite_path,
                           std::string* case_name);
