#pragma once

#include <string>
#include <vector>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

// Grades the program files against the suite with up to `workers` worker processes, each
// assembling and running one program at a time with a grader of its own and taking the next
// file when it is done. Grades come back in the order of paths. A worker that dies leaves its
// program graded 0 with the reason; a new worker takes over the rest. With one worker, or one
// file, everything runs in this process.
std::vector<ProgramGrade> grade_programs(const Suite& suite, const std::vector<std::string>& paths,
                                         int workers);

// The grade a worker's result line gives for the program at path; when the line cannot be read
// whole, or is another program's, that program is graded 0 in every case with the reason.
ProgramGrade received_grade(const std::string& line, const Suite& suite, const std::string& path);

// The number of processors online: the default number of workers.
int processor_count();
