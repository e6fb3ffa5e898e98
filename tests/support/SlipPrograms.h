#pragma once

#include <ostream>
#include <string>
#include <vector>

// One small program for each slip that assembles into something other than it looks, with the
// warnings the assembler gives for it: the same table drives the assembler, the runner's reports
// and the window's alert.
struct SlipProgram {
  std::string name;
  std::string source;
  std::vector<std::string> warnings;
  std::string read_as;  // the program written as the assembler reads it; empty when none can be
};

const std::vector<SlipProgram>& slip_programs();

// For INSTANTIATE_TEST_SUITE_P's name generator.
std::string slip_program_name(const SlipProgram& program);
// A failing case is printed by its name.
void PrintTo(const SlipProgram& program, std::ostream* out);
