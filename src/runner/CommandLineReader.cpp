/*
 * Reads a command line from a table of options, so that programs share one set of rules.
 * read_command_line goes through the arguments from left to right, collects file names and passes
 * each option's value to its take callback at once. The first error, help or version option ends
 * the reading, and nothing after it is looked at. settle_answer turns the result into a caller's
 * flags and error text, and the remaining functions build table entries and messages.
 */
#include "runner/CommandLineReader.h"

#include <utility>

namespace {
bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The option an argument names, with its joined value if any; null when none does.
const CommandOption* find_option(const std::vector<CommandOption>& options,
                                 const std::string& argument, std::string* written,
                                 std::string* joined_value, bool* joined) {
  for (const CommandOption& option : options) {
    // A non-empty needs is what marks an option as taking a value; the same text completes the
    // "needs ..." error.
    const bool takes_value = !option.needs.empty();
    for (const std::string& name : {option.long_name, option.short_name}) {
      if (name.empty()) continue;
      if (argument == name) {
        *written = name;
        *joined = false;
        return &option;
      }
      // Options without a value match only when written exactly, so "--help=1" and "-hx" end up as
      // unknown options.
      if (!takes_value || !starts_with(argument, name)) continue;
      // "--jobs=4" and "-j4": a long option's value after "=", a short option's right behind it.
      const bool is_long = name.size() > 2;
      // The index is in range: the argument starts with the name but isn't equal to it, so it is
      // longer. "--jobsx" fails here and the search goes on.
      if (is_long && argument[name.size()] != '=') continue;
      *written = name;
      *joined_value = argument.substr(name.size() + (is_long ? 1 : 0));
      *joined = true;
      return &option;
    }
  }
  return nullptr;
}
}  // namespace

CommandOption flag_option(std::string short_name, std::string long_name, bool* flag,
                          std::string help) {
  CommandOption option;
  option.short_name = std::move(short_name);
  option.long_name = std::move(long_name);
  option.help = std::move(help);
  // The flag is written when the option is read, so the pointer must stay valid until then.
  option.take = [flag](const std::string&) {
    *flag = true;
    return std::string();
  };
  return option;
}

CommandOption value_option(std::string short_name, std::string long_name, std::string needs,
                           CommandOption::Take take, std::string help) {
  CommandOption option;
  option.short_name = std::move(short_name);
  option.long_name = std::move(long_name);
  option.needs = std::move(needs);
  option.take = std::move(take);
  option.help = std::move(help);
  return option;
}

// No take is set: the reader answers by kind and returns before it would call one.
CommandOption help_option(std::string help) {
  CommandOption option;
  option.kind = CommandOption::Kind::kHelp;
  option.short_name = "-h";
  option.long_name = "--help";
  option.help = std::move(help);
  return option;
}

// The short name stays empty, which find_option skips; otherwise an empty name would count as a
// prefix of any argument.
CommandOption version_option(std::string help) {
  CommandOption option;
  option.kind = CommandOption::Kind::kVersion;
  option.long_name = "--version";
  option.help = std::move(help);
  return option;
}

CommandLineReading read_command_line(const CommandLineSyntax& syntax, int argc,
                                     const char* const* argv) {
  using Answer = CommandLineReading::Answer;
  CommandLineReading reading;
  const auto refuse = [&reading](std::string reason) {
    reading.answer = Answer::kUsageError;
    reading.error = std::move(reason);
    return reading;
  };
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An empty argument and a lone "-" count as file names, as does everything after "--", even if
    // it begins with a dash.
    if (options_done || argument.size() < 2 || argument[0] != '-') {
      if (reading.files.size() == syntax.most_files)
        return refuse(syntax.too_many_files + " (also got " + argument + ")");
      reading.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_done = true;
      continue;
    }
    std::string written, value;
    bool joined = false;
    const CommandOption* option = find_option(syntax.options, argument, &written, &value, &joined);
    if (!option) return refuse("unknown option " + argument);
    if (option->kind == CommandOption::Kind::kHelp) {
      reading.answer = Answer::kHelp;
      return reading;
    }
    if (option->kind == CommandOption::Kind::kVersion) {
      reading.answer = Answer::kVersion;
      return reading;
    }
    if (!option->needs.empty() && !joined) {
      if (i + 1 >= argc) return refuse("option " + written + " needs " + option->needs);
      // The next argument is taken as it stands, even if it looks like an option: "--zoom --help"
      // gives --zoom the value "--help".
      value = argv[++i];
    }
    // Catches "--jobs=" as well as a separate empty argument, unless the option allows an empty
    // value.
    if (!option->needs.empty() && value.empty() && !option->value_may_be_empty)
      return refuse("option " + written + " needs " + option->needs);
    // An option given twice calls take twice, so a callback that assigns keeps the last value.
    // Values taken before a refusal are not undone.
    const std::string problem = option->take(value);
    if (!problem.empty()) return refuse(problem);
  }
  return reading;
}

// True covers help and version as well as going on, so a caller must look at the flags before it
// starts its work. Whatever the answer doesn't concern is left untouched, so the caller sets the
// flags to false beforehand.
bool settle_answer(const CommandLineReading& reading, bool* help, bool* version,
                   std::string* error) {
  switch (reading.answer) {
    case CommandLineReading::Answer::kUsageError:
      *error = reading.error;
      return false;
    case CommandLineReading::Answer::kHelp:
      *help = true;
      return true;
    case CommandLineReading::Answer::kVersion:
      *version = true;
      return true;
    case CommandLineReading::Answer::kGoOn:
      break;
  }
  return true;
}

// The options' help texts are joined in table order with nothing between them, so each must bring
// its own line break.
std::string command_line_help(const CommandLineSyntax& syntax) {
  std::string text = syntax.help_before_options;
  for (const CommandOption& option : syntax.options) text += option.help;
  return text + syntax.help_after_options;
}

std::string command_line_version(const std::string& program) {
  return program + " " + ZIB_VERSION + "\n";
}

// For "zib-cpu" and "unknown option -x" the first line is "zib-cpu: unknown option -x", and the
// second points to --help.
std::string command_line_usage_error(const std::string& program, const std::string& reason) {
  return program + ": " + reason + "\nTry '" + program + " --help'.\n";
}
