#pragma once

#include <string>
#include <vector>

// What one call of the runner printed, and its exit status.
struct RunnerOutput {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs zibrun in this process with the given arguments (without the program name).
RunnerOutput run_runner(const std::vector<std::string>& arguments);

// Writes text to a fresh file in a temporary folder of this test process; returns its path.
std::string write_temp_file(const std::string& name, const std::string& content);
std::string temp_folder();

std::string read_file(const std::string& path);

// Path of a file in the source tree, e.g. source_path("examples/hello.zib").
std::string source_path(const std::string& relative);
