#pragma once

#include <ostream>
#include <string>
#include <vector>

// One small program for each check of the machine, with what the run must report: the same
// table drives the runner's reports and the main window's explanation.
struct CheckProgram {
  std::string name;
  std::string source;
  int code;               // the machine error code
  std::string words;      // the check in words, as the runner reports it
  int error_pc;           // where the runner says the error arose
  std::string explained;  // the explanation the window shows
  int failing_line;       // the source line of the failing instruction
};

const std::vector<CheckProgram>& check_programs();

// For INSTANTIATE_TEST_SUITE_P's name generator.
std::string check_program_name(const CheckProgram& program);
// A failing case is printed by its name.
void PrintTo(const CheckProgram& program, std::ostream* out);
