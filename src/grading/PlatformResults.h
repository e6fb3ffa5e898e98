#pragma once

#include <string>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

// Results files that course platforms read, in each platform's own field names, for one graded
// submission. Both show the student what the feedback files show: a hidden case's setup and
// values stay out.

// A Gradescope autograder's results.json: the score, and per case a test with its name, score,
// max_score, status, output and visibility.
std::string gradescope_results(const Suite& suite, const ProgramGrade& grade);

// A PrairieLearn external grader's results.json: gradable (false when the submission cannot be
// read or assembled), the score from 0 to 1, and per case a test with its name, description,
// points, max_points, message and output.
std::string prairielearn_results(const Suite& suite, const ProgramGrade& grade);

// The part of a submission's outcome that concerns the whole program, for a student: its points,
// why it could not be graded, the assembler's messages.
std::string program_text_for_student(const ProgramGrade& grade);

// What a student sees of a program graded on one case: the program's part, then the case's.
std::string case_run_text(const Suite& suite, const ProgramGrade& grade);
