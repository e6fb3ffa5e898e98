#pragma once

#include <string>

#include "grading/CaseSetup.h"
#include "grading/Suite.h"
#include "runner/HeadlessRunner.h"

// A check that a run did not pass, in parts: what was checked ("register C", "screen row 3"),
// the value the case expected and the value the run left, each in words. A check that could not
// be made (an address outside memory) has only a problem.
struct FailedCheck {
  std::string check;
  std::string expected;
  std::string got;
  std::string problem;

  bool Failed() const { return !check.empty(); }
  // The whole in one line: "register C: expected 6, got 4".
  std::string Words() const;
};

// The first of the case's checks that the run did not pass; none when it passed them all. The
// checks go in a fixed order: how the run ended, registers, float registers, sp, memory, screen.
FailedCheck find_failed_check(const SuiteCase& one, const Assembler& assembler, const CPU& cpu,
                              const PreparedCase& prepared, const RunResult& result);
