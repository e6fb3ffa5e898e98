#pragma once

#include <string>
#include <vector>

// What one call of the grader printed, and its exit status.
struct GraderOutput {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs zibgrade in this process with the given arguments (without the program name).
GraderOutput run_grader(const std::vector<std::string>& arguments);

// Writes text to a fresh file in this test process's temporary folder; returns its path.
std::string write_temp_file(const std::string& name, const std::string& content);
std::string read_file(const std::string& path);
std::string temp_folder();

// Path of a file in the source tree, e.g. source_path("examples/grading/right.zib").
std::string source_path(const std::string& relative);
