#pragma once

#include <string>
#include <vector>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"
#include "runner/HeadlessRunner.h"

// Grades program files against one suite. Each program is assembled once; every case then
// starts from a copy of the assembled memory, so no case sees what another left behind.
class ProgramGrader {
 public:
  explicit ProgramGrader(const Suite& suite) : suite_(suite) {}

  ProgramGrade Grade(const std::string& path);
  // The same for a program's text already read.
  ProgramGrade GradeSource(const std::string& path, const std::string& source);

 private:
  CaseOutcome RunCase(const SuiteCase& one);

  const Suite& suite_;
  HeadlessRunner runner_;
  std::vector<unsigned char> image_;  // memory from the program's origin, as assembled
  // Whether memory is still exactly as the assembler left it: the first case needs no fresh copy.
  bool memory_as_assembled_ = false;
};
