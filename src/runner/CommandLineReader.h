#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The command line as zib-cpu, zibrun and zibgrade all read it, each from a table of its options.
// The rules are the same for the three programs:
//   - an option is spelt whole (no abbreviations); its value follows as the next argument, or
//     joined: "--jobs=4", "-j4";
//   - -h/--help and --version answer as soon as they are read: what follows them is not read;
//   - an option given again takes its last value (an option that collects, such as zibrun's
//     --dump, adds one more each time);
//   - "--" ends the options, and "-" alone is a file name;
//   - more file names than the program takes is a usage error that names the first one too many.

// One option of a program, as its table lists it.
struct CommandOption {
  enum class Kind { kSetting, kHelp, kVersion };

  // Takes the option's value ("" for a flag) and returns "" when it is accepted, else the reason
  // it is not.
  using Take = std::function<std::string(const std::string& value)>;

  Kind kind = Kind::kSetting;
  std::string short_name;  // "-j", or "" for none
  std::string long_name;   // "--jobs", or "" for none
  // What the value is, as in "option --jobs needs a value"; "" for an option without one.
  std::string needs;
  bool value_may_be_empty = false;  // else an empty value is a missing one
  std::string help;                 // its lines in the help text, exactly as printed
  Take take;
};

// An option without a value that sets *flag.
CommandOption flag_option(std::string short_name, std::string long_name, bool* flag,
                          std::string help);
// An option with a value; needs says what the value is ("a value", "ADDRESS:LENGTH").
CommandOption value_option(std::string short_name, std::string long_name, std::string needs,
                           CommandOption::Take take, std::string help);
// -h and --help, and --version.
CommandOption help_option(std::string help);
CommandOption version_option(std::string help);

// A program's command line: its name, its options and the help text around them.
struct CommandLineSyntax {
  std::string program;  // "zibrun"
  std::string help_before_options;
  std::vector<CommandOption> options;
  std::string help_after_options;
  size_t most_files = 1;
  // The reason given for a file name too many, before "(also got NAME)".
  std::string too_many_files = "only one program file, please";
};

struct CommandLineReading {
  enum class Answer { kGoOn, kHelp, kVersion, kUsageError };
  Answer answer = Answer::kGoOn;
  std::vector<std::string> files;  // in the order given
  std::string error;               // why the command line is wrong
};

// Reads the arguments (argv[0] is the program's name) by the rules above.
CommandLineReading read_command_line(const CommandLineSyntax& syntax, int argc,
                                     const char* const* argv);

// Settles a reading whose answer is not kGoOn as the three programs all do: a usage error puts its
// reason into *error and gives false; -h/--help sets *help and --version *version, and give true,
// the command line read. A program whose reading goes on reads its files itself.
bool settle_answer(const CommandLineReading& reading, bool* help, bool* version,
                   std::string* error);

// The help text: the text before the options, each option's lines, the text after them.
std::string command_line_help(const CommandLineSyntax& syntax);

// "zibrun 1.0.0\n": the program's name and the project's version, the same for all three.
std::string command_line_version(const std::string& program);

// "zibrun: REASON\nTry 'zibrun --help'.\n"
std::string command_line_usage_error(const std::string& program, const std::string& reason);

// printf's text as a string, for help texts with numbers in them.
template <typename... Values>
std::string formatted(const char* format, Values... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(&text[0], text.size() + 1, format, values...);
  return text;
}
