#pragma once

#include <string>
#include <vector>

#include "grading/Suite.h"

// What the suite asks of the programs to grade, checked before any case runs: a typing slip in a
// label (":strln") or an offset (":text+99999999") would otherwise look like the whole class
// failing.
struct SuiteCheck {
  // An address whose label no program that assembles defines, or that lies outside memory in
  // every one of them: the suite's fault. Each names the file, line, column, case and key.
  std::vector<std::string> errors;
  // The same for some of the programs only: worth a line above the table.
  std::vector<std::string> warnings;
};

// Assembles the programs (those that cannot be read or assembled are left out) and checks every
// label address of the suite against them. Nothing is said when no program assembles.
SuiteCheck check_suite_with_programs(const Suite& suite, const std::vector<std::string>& paths);

// Grades the model solution. Empty when it gets every point; else the words that refuse the
// suite, one line for each case it fails, each ending in a line break.
std::string reference_refusal(const Suite& suite, const std::string& reference);
