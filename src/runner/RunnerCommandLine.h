#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runner/HeadlessRunner.h"
#include "runner/RunDetails.h"

// What the command line asks for.
struct RunnerOptions {
  std::string program;
  long long max_steps = HeadlessRunner::kDefaultMaxSteps;
  bool json = false;
  bool trace = false;
  std::vector<MemoryDump> dumps;  // --dump, in the order given
  bool symbols = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments (argv[0] is the program's name). Returns false with a message in error
// when they make no sense.
bool parse_runner_options(int argc, const char* const* argv, RunnerOptions* options,
                          std::string* error);

void write_runner_help(std::FILE* out);

// The whole runner: reads, assembles and runs the program, writes the report to out and
// messages to err, and returns the exit status (RunnerStatus).
int run_zibrun(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
