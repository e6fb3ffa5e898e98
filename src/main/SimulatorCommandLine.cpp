#include "main/SimulatorCommandLine.h"

#include <string>

namespace {
constexpr int kUsageStatus = 2;

int usage_error(std::FILE* err, const std::string& reason) {
  std::fprintf(err, "zib-cpu: %s\nTry 'zib-cpu --help'.\n", reason.c_str());
  return kUsageStatus;
}
}  // namespace

void write_simulator_help(std::FILE* out) {
  std::fprintf(out,
               "Usage: zib-cpu [--zoom PERCENT] [PROGRAM.zib]\n"
               "       zib-cpu --setup SUITE.json:CASE PROGRAM.zib\n"
               "\n"
               "The Zib CPU simulator's window, with the program file, if one is given, open in\n"
               "its editor. With --setup, a graded case's setup is applied to the program,\n"
               "stopped at its start, as the grader's replay command asks.\n"
               "\n"
               "Options:\n"
               "  --zoom PERCENT     start at this zoom: 75, 90, 100, 125, 150, 200, 250 or 300\n"
               "  -h, --help         print this help\n"
               "  --version          print the version\n");
}

int answer_simulator_command_line(int argc, char** argv, std::FILE* out, std::FILE* err) {
  bool options_done = false;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_done && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        options_done = true;
      } else if (argument == "-h" || argument == "--help") {
        write_simulator_help(out);
        return std::fflush(out) == 0 && !std::ferror(out) ? 0 : kUsageStatus;
      } else if (argument == "--version") {
        std::fprintf(out, "zib-cpu %s\n", ZIB_VERSION);
        return std::fflush(out) == 0 && !std::ferror(out) ? 0 : kUsageStatus;
      } else {
        return usage_error(err, "unknown option " + argument);
      }
    } else if (program.empty()) {
      program = argument;
    } else {
      return usage_error(err, "only one program file, please (also got " + argument + ")");
    }
  }
  return -1;
}
