#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The statuses zibgrade exits with.
enum GraderStatus {
  kGradeAllPassed = 0,      // every program passed every case
  kGradeSomeFailed = 1,     // some case failed, or some program could not be graded
  kGradeSuiteUnusable = 2,  // the suite file (or a report to merge) cannot be read or used
  kGradeUsage = 3,          // the command line is wrong
  kGradeOutputFailed = 4,   // a report could not be written
};

struct GraderOptions {
  std::string suite;
  std::vector<std::string> programs;
  int jobs = 0;  // 0: one worker per processor
  std::string csv;
  std::string json;
  std::string junit;
  std::string feedback;  // a folder for the students' feedback files
  // Course platforms' results files, for one submission.
  std::string gradescope;
  std::string prairielearn;
  // Grade this case alone and print what a student may see of it; the exit status is its
  // result (a step of an automated classroom).
  std::string case_name;
  // Merge the JSON reports of a class graded in parts instead of grading.
  bool merge = false;
  std::vector<std::string> reports;
  double time_limit = 0;  // seconds for each case without its own; 0: the suite's
  // A model solution graded first: the suite is refused unless it gets every point.
  std::string reference;
  bool help = false;
  bool version = false;
};

bool parse_grader_options(int argc, const char* const* argv, GraderOptions* options,
                          std::string* error);

void write_grader_help(std::FILE* out);

// The whole grader: reads the suite, grades every program, prints the table to out and writes
// the reports asked for; messages go to err. Returns the exit status (GraderStatus).
int run_zibgrade(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
