/*
 * Describes the simulator's options as a table and lets the shared reader apply it. The same table
 * gives both the parsing and the help text, so the two are changed together here. Parsing fills a
 * SimulatorOptions through callbacks that hold a pointer to it; the answering function then either
 * prints something and returns an exit status, or returns -1 so that the window starts.
 */
#include "main/SimulatorCommandLine.h"

#include "main/ZoomStart.h"
#include "runner/CommandLineReader.h"

namespace {
constexpr int kUsageStatus = 2;

// zib-cpu's options; each takes its value into options.
CommandLineSyntax simulator_syntax(SimulatorOptions* options) {
  // The callbacks keep the options pointer, so options must live as long as the returned syntax is
  // used.
  CommandLineSyntax syntax;
  syntax.program = "zib-cpu";
  syntax.help_before_options =
      "Usage: zib-cpu [--zoom PERCENT] [PROGRAM.zib]\n"
      "       zib-cpu --setup SUITE.json:CASE PROGRAM.zib\n"
      "\n"
      "The Zib CPU simulator's window, with the program file, if one is given, open in\n"
      "its editor. With --setup, a graded case's setup is applied to the program,\n"
      "stopped at its start, as the grader's replay command asks.\n"
      "\n"
      "Options:\n";
  const std::string zoom_steps = "75, 90, 100, 125, 150, 200, 250 or 300";
  // Captures zoom_steps by copy, because the callback runs after this function has returned. An
  // empty string means the value is accepted; parse_zoom's 0 for a value that is no step becomes
  // the error.
  const auto zoom = [options, zoom_steps](const std::string& value) {
    options->zoom = parse_zoom(value.c_str());
    return options->zoom ? std::string() : "--zoom takes one of " + zoom_steps;
  };
  const auto setup = [options](const std::string& value) {
    options->setup = value;
    return std::string();
  };
  // The empty help text keeps --setup out of the list of options; the usage lines above it show
  // the option instead.
  CommandOption setup_option = value_option("", "--setup", "SUITE.json:CASE", setup, "");
  syntax.options = {
      value_option(
          "", "--zoom", "one of " + zoom_steps, zoom,
          "  --zoom PERCENT     start at this zoom: 75, 90, 100, 125, 150, 200, 250 or 300\n"),
      setup_option,
      help_option("  -h, --help         print this help\n"),
      version_option("  --version          print the version\n"),
  };
  syntax.help_after_options =
      "\n"
      "The program file is the one file name; a second one is refused. An option given\n"
      "again takes its last value; -h, --help and --version answer at once, and -- ends\n"
      "the options.\n";
  return syntax;
}
}  // namespace

// Callbacks write into options while the arguments are still being read, so after a refusal
// options may already hold earlier values.
bool parse_simulator_options(int argc, const char* const* argv, SimulatorOptions* options,
                             std::string* error) {
  const CommandLineReading reading = read_command_line(simulator_syntax(options), argc, argv);
  // Help, version and errors leave here, before the check on --setup: "--setup S:C --help" prints
  // the help although no program is given.
  if (reading.answer != CommandLineReading::Answer::kGoOn)
    return settle_answer(reading, &options->help, &options->version, error);
  if (!reading.files.empty()) options->program = reading.files.front();
  if (!options->setup.empty() && options->program.empty()) {
    *error = "--setup replays a case on a program: give the program file too";
    return false;
  }
  return true;
}

void write_simulator_help(std::FILE* out) {
  // Only gives the callbacks something to point to; building the help text runs none of them.
  SimulatorOptions options;
  const std::string help = command_line_help(simulator_syntax(&options));
  std::fwrite(help.data(), 1, help.size(), out);
}

int answer_simulator_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                                  SimulatorOptions* options) {
  std::string error;
  if (!parse_simulator_options(argc, argv, options, &error)) {
    std::fputs(command_line_usage_error("zib-cpu", error).c_str(), err);
    return kUsageStatus;
  }
  if (!options->help && !options->version) return -1;
  if (options->help) {
    write_simulator_help(out);
  } else {
    std::fputs(command_line_version("zib-cpu").c_str(), out);
  }
  // Output is buffered, so a full disk may show up only at the flush; then the status is 2
  // although the command line was right.
  return std::fflush(out) == 0 && !std::ferror(out) ? 0 : kUsageStatus;
}
