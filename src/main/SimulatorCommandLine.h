#pragma once

#include <cstdio>

// The simulator's command line read as zibrun and zibgrade read theirs: -h or --help prints the
// usage and exits 0, --version prints the version and exits 0, an unknown option or a second
// program file is a usage error (exit status 2) with the reason and a hint, and a repeated
// --zoom takes the last value. Call after the zoom options were taken out and when the command
// line is no case replay ("--setup ..."). Returns the exit status when the program should end
// here, or -1 to go on and start the window.
int answer_simulator_command_line(int argc, char** argv, std::FILE* out, std::FILE* err);

void write_simulator_help(std::FILE* out);
