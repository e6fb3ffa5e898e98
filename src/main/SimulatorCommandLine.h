#pragma once

#include <cstdio>
#include <string>

// What the simulator's command line asks for.
struct SimulatorOptions {
  std::string program;  // the program file to open, "" for none
  int zoom = 0;         // the zoom asked for in percent, 0 for none
  std::string setup;    // "SUITE.json:CASE" of a graded case to replay, "" for none
  bool help = false;
  bool version = false;
};

// Reads the arguments (argv[0] is the program's name) by the rules zibrun and zibgrade follow
// (see runner/CommandLineReader.h). Returns false with the reason in error when they make no
// sense.
bool parse_simulator_options(int argc, const char* const* argv, SimulatorOptions* options,
                             std::string* error);

// Answers what needs no window: -h or --help prints the usage and --version the version (exit 0),
// a wrong command line gets the reason and a hint on err (exit status 2). Returns the exit
// status when the program should end here, or -1 to go on and start the window with options.
int answer_simulator_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                                  SimulatorOptions* options);

void write_simulator_help(std::FILE* out);
