/*
 * Carries out one zibrun call from its arguments to its exit status. The arguments are parsed, the
 * source is read and assembled, the dumps are resolved against its labels, the program runs, and
 * the report is written as text or JSON. Each stage that fails returns its own status, and the
 * later ones do not run. Results go to out and diagnostics to err, which keeps out a single JSON
 * document under --json. run_zibrun wraps all this and has the last word on the status, because
 * output can fail as late as the flush.
 */
#include "runner/RunnerCommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "machine/CPU.h"
#include "runner/CheckedOutput.h"
#include "runner/CommandLineReader.h"
#include "runner/InstructionTracer.h"
#include "runner/JsonWriter.h"
#include "runner/RunReport.h"
#include "runner/SourceFile.h"

namespace {
// strtoll would skip a leading blank and accept a sign, so these are refused before it is called.
// Text behind the digits ("12x") and a number too large for long long are refused too, and count
// is then left alone. "0" is accepted.
bool read_count(const char* text, long long* count) {
  if (!*text || *text == '-' || *text == '+' || *text == ' ') return false;
  char* end;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look too large.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (*end || errno == ERANGE) return false;
  *count = value;
  return true;
}

void write_text(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

// zibrun's options; each takes its value into options.
CommandLineSyntax runner_syntax(RunnerOptions* options, long long* dumped_bytes) {
  // The option handlers built below keep the pointers options and dumped_bytes, so both objects
  // must outlive the syntax and any reading done with it.
  CommandLineSyntax syntax;
  syntax.program = "zibrun";
  syntax.help_before_options = formatted(
      "Usage: zibrun [OPTIONS] PROGRAM.zib\n"
      "\n"
      "Assembles a Zib assembly program and runs it without the window, on the same\n"
      "machine and assembler as the simulator, with no delay, from the program's start\n"
      "until its end or exit instruction, a machine error, or the step limit. Then it\n"
      "prints the video screen (25 lines, trailing blanks trimmed, a zero byte as a blank\n"
      "and any other unprintable byte as '%c'), the registers, pc, sp, the comparison,\n"
      "the number of instructions executed and how the run ended.\n"
      "\n"
      "Options:\n",
      kUnprintablePlaceholder);
  // A handler answers with an empty string when it has taken the value, and otherwise with the
  // reason for refusing it.
  const auto max_steps = [options](const std::string& value) {
    if (read_count(value.c_str(), &options->max_steps)) return std::string();
    return "the step limit must be a whole number of instructions, 0 or more, not '" + value + "'";
  };
  // Each use adds a dump in its parsed form only. Labels cannot be looked up yet, as no program
  // has been assembled; run_and_report resolves them later.
  const auto dump = [options, dumped_bytes](const std::string& value) {
    MemoryDump memory_dump;
    std::string error;
    if (!parse_memory_dump(value, &memory_dump, &error)) return error;
    options->dumps.push_back(memory_dump);
    // However many dumps are asked for, one run shows at most the whole memory.
    *dumped_bytes += memory_dump.length;
    // The lengths are added up without regard to overlap: asking twice for the same 16 bytes
    // counts as 32. The dump is already in the list when this refuses, so the options are of use
    // only if the whole parse succeeds.
    if (*dumped_bytes > CPU::kMemorySize) {
      return "the dumps of one run show at most the whole memory, " +
             with_thousands(CPU::kMemorySize) + " bytes in all";
    }
    return std::string();
  };
  // An empty step limit or dump is refused with the reason that names the value.
  CommandOption max_steps_option =
      value_option("-n", "--max-steps", "a number of instructions", max_steps,
                   "  -n, --max-steps N  stop after N instructions (default " +
                       std::to_string(HeadlessRunner::kDefaultMaxSteps) +
                       "), so that an\n"
                       "                     endless loop ends too\n");
  max_steps_option.value_may_be_empty = true;
  CommandOption dump_option = value_option(
      "-d", "--dump", "ADDRESS:LENGTH", dump,
      "  -d, --dump ADDRESS:LENGTH  also show LENGTH bytes of memory from ADDRESS, a number\n"
      "                     or a label with an offset (:data, :data+8, :a:b+8), in hex and\n"
      "                     decimal (LENGTH is behind the last colon);\n"
      "                     give it again for more, up to the whole memory in all\n");
  dump_option.value_may_be_empty = true;
  syntax.options = {
      max_steps_option,
      flag_option("-j", "--json", &options->json,
                  "  -j, --json         print the result as one JSON object\n"),
      flag_option(
          "-t", "--trace", &options->trace,
          "  -t, --trace        print each executed instruction: its address, the instruction\n"
          "                     as the source writes it, and what it wrote (with --json the\n"
          "                     trace goes to standard error)\n"),
      dump_option,
      flag_option("-s", "--symbols", &options->symbols,
                  "  -s, --symbols      also show the labels and their addresses\n"),
      help_option("  -h, --help         print this help\n"),
      version_option("  --version          print the version\n"),
  };
  // The arguments at the end must keep the order of the placeholders: five statuses, then
  // kMaxSourceLength for the %ld inside the fifth entry, then the last two statuses. A line of the
  // exit status list that is moved or added needs its argument moved or added as well.
  syntax.help_after_options = formatted(
      "\n"
      "The program file is the one file name; a second one is refused. An option given\n"
      "again takes its last value (--dump adds one more dump each time); -h, --help and\n"
      "--version answer at once, and -- ends the options.\n"
      "\n"
      "The assembler's messages go to standard error, one a line, as the window would\n"
      "show them, and so do its warnings, each with its line: a label operand that names\n"
      "no label or stands behind the first end (it holds no usable address), and text\n"
      "that assembles into something other than it looks, such as FA, loadB or words\n"
      "behind an operand. The program still runs as it was assembled.\n"
      "\n"
      "Exit status:\n"
      "  %d  the program ended: its end or exit instruction was reached\n"
      "  %d  machine error: a check failed (address out of range, illegal instruction,\n"
      "     division by zero, stack pointer misuse); the report says which, and where\n"
      "  %d  the assembly failed\n"
      "  %d  the step limit was reached before the program ended\n"
      "  %d  the program file cannot be read: missing, unreadable, not a regular file\n"
      "     (a directory, FIFO, socket or device), not text (a zero byte), or too long\n"
      "     (over %ld characters)\n"
      "  %d  the command line is wrong\n"
      "  %d  the report or the trace could not be written (a full disk, a closed\n"
      "     output); a traced run stops there, and its own outcome is lost\n",
      kStatusEnded, kStatusMachineError, kStatusAssemblyFailed, kStatusStepLimit,
      kStatusFileUnreadable, kMaxSourceLength, kStatusUsage, kStatusOutputFailed);
  return syntax;
}
}  // namespace

bool parse_runner_options(int argc, const char* const* argv, RunnerOptions* options,
                          std::string* error) {
  // Starts at 0 for each parse and is needed only while the arguments are read, so it is no part
  // of RunnerOptions.
  long long dumped_bytes = 0;
  const CommandLineReading reading =
      read_command_line(runner_syntax(options, &dumped_bytes), argc, argv);
  // Help, version and errors are settled before the check for a file, so "zibrun --help" works
  // without a program name.
  if (reading.answer != CommandLineReading::Answer::kGoOn)
    return settle_answer(reading, &options->help, &options->version, error);
  if (reading.files.empty()) {
    *error = "no program file given";
    return false;
  }
  options->program = reading.files.front();
  return true;
}

// The options here only give the syntax something to point to; their values are thrown away.
void write_runner_help(std::FILE* out) {
  RunnerOptions options;
  long long dumped_bytes = 0;
  write_text(out, command_line_help(runner_syntax(&options, &dumped_bytes)));
}

namespace {
// Everything the runner does, with the status of the run; run_zibrun adds the check that the
// report got through.
int run_and_report(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  RunnerOptions options;
  std::string error;
  // A usage error goes to err as text alone, even if --json was given, since the options were not
  // read to the end.
  if (!parse_runner_options(argc, argv, &options, &error)) {
    write_text(err, command_line_usage_error("zibrun", error));
    return kStatusUsage;
  }
  if (options.help) {
    write_runner_help(out);
    return kStatusEnded;
  }
  if (options.version) {
    write_text(out, command_line_version("zibrun"));
    return kStatusEnded;
  }

  const SourceFileResult file = read_source_file(options.program);
  if (!file.ok) {
    const std::string message = options.program + ": " + file.problem;
    std::fprintf(err, "zibrun: %s\n", message.c_str());
    // With --json the failure is also written to out as a document of its own, so that a program
    // reading out still gets JSON.
    if (options.json) write_text(out, json_file_problem(message));
    return kStatusFileUnreadable;
  }
  // Only a notice: the empty text still goes to the assembler, whose answer decides what happens
  // next.
  if (file.text.empty())
    std::fprintf(err, "zibrun: %s: the file is empty\n", options.program.c_str());

  HeadlessRunner runner;
  const bool assembled = runner.Assemble(file.text);
  // Printed before the result is looked at, so messages from a successful assembly are shown as
  // well.
  for (const std::string& message : runner.messages()) std::fprintf(err, "%s\n", message.c_str());
  if (!assembled) {
    if (options.json) write_text(out, json_assembly_failure(runner.messages()));
    return kStatusAssemblyFailed;
  }

  // Resolved after assembly, which defines the labels, and before the run, so that a mistyped
  // label is reported without waiting for the program to finish. The loop takes each dump by
  // reference because the address has to land in options.dumps, where the report writers read it.
  // A failure here counts as a wrong command line and writes nothing to out.
  for (MemoryDump& dump : options.dumps) {
    if (!resolve_memory_dump(runner.assembler(), &dump, &error)) {
      std::fprintf(err, "zibrun: %s\n", error.c_str());
      return kStatusUsage;
    }
  }

  // Warnings do not stop the run: the program runs as it was assembled.
  const std::vector<std::string> warnings = runner.warnings();
  for (const std::string& warning : warnings) std::fprintf(err, "%s\n", warning.c_str());

  // With --json the trace goes to err, as its lines in front of the object would make out
  // unreadable as JSON.
  InstructionTracer tracer(options.json ? err : out);
  // The tracer is always built but handed over only with --trace; otherwise Run gets a null
  // pointer.
  const RunResult result = runner.Run(options.max_steps, options.trace ? &tracer : nullptr);
  if (options.json) {
    JsonWriter json;
    json.BeginObject();
    // Both calls add members to the one object opened above, so a key added to either must not be
    // in use in the other.
    add_json_run_members(&json, runner.cpu(), result, options.max_steps, warnings);
    add_json_run_details(&json, runner.cpu(), runner.assembler(), runner.messages(), options.dumps,
                         options.symbols);
    json.EndObject();
    write_text(out, json.Text());
  } else {
    write_text_report(out, runner.cpu(), result, options.max_steps);
    // The dumps show memory as the run left it, not as it was assembled.
    write_text_dumps(out, runner.cpu(), options.dumps);
    if (options.symbols) write_text_symbols(out, runner.assembler());
  }
  return status_of(result.end);
}
}  // namespace

// Every way out of run_and_report passes through here, help and version included. A failure on out
// replaces whatever status the run had: a program that ended normally, status 0, gives 6 if its
// report did not get through. Only out is checked, and the reason goes to err.
int run_zibrun(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  const int status = run_and_report(argc, argv, out, err);
  const int error = flush_failure(out);
  if (error == 0) return status;
  std::fprintf(err, "zibrun: the report could not be written: %s\n", std::strerror(error));
  return kStatusOutputFailed;
}
