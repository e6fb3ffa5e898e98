#pragma once

#include <string>

#include "grading/GraderCommandLine.h"

// A report written over one of the grader's inputs destroys it: a report option whose file is the
// suite, a program being graded or any existing program file (.zib) is a slip of the hand, most
// often a forgotten report name before a list of programs. Returns the words that say which
// option names which input, or "" when every report has a file of its own. Nothing is written.
std::string report_path_conflict(const GraderOptions& options);
