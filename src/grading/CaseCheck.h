#pragma once

#include <string>

#include "grading/CaseSetup.h"
#include "grading/Suite.h"
#include "runner/HeadlessRunner.h"

// The first of the case's checks that the run did not pass, in words, e.g.
// "memory at :data+8: expected 3, got 7"; empty when it passed them all. The checks go in a
// fixed order: how the run ended, registers, float registers, sp, memory, screen.
std::string first_failed_check(const SuiteCase& one, const Assembler& assembler, const CPU& cpu,
                               const PreparedCase& prepared, const RunResult& result);
