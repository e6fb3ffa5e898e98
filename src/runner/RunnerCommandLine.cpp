#include "runner/RunnerCommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "machine/CPU.h"
#include "runner/CheckedOutput.h"
#include "runner/InstructionTracer.h"
#include "runner/JsonWriter.h"
#include "runner/RunReport.h"
#include "runner/SourceFile.h"

namespace {
bool read_count(const char* text, long long* count) {
  if (!*text || *text == '-' || *text == '+' || *text == ' ') return false;
  char* end;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (*end || errno == ERANGE) return false;
  *count = value;
  return true;
}

void write_text(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
}
}  // namespace

bool parse_runner_options(int argc, const char* const* argv, RunnerOptions* options,
                          std::string* error) {
  bool options_done = false;
  long long dumped_bytes = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_done && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        options_done = true;
      } else if (argument == "-h" || argument == "--help") {
        options->help = true;
      } else if (argument == "-j" || argument == "--json") {
        options->json = true;
      } else if (argument == "-t" || argument == "--trace") {
        options->trace = true;
      } else if (argument == "-s" || argument == "--symbols") {
        options->symbols = true;
      } else if (argument == "-d" || argument == "--dump" || argument.rfind("--dump=", 0) == 0) {
        const bool inline_value = argument.size() > 6 && argument[6] == '=';
        if (!inline_value && i + 1 >= argc) {
          *error = "option " + argument + " needs ADDRESS:LENGTH";
          return false;
        }
        MemoryDump dump;
        if (!parse_memory_dump(inline_value ? argument.substr(7) : argv[++i], &dump, error))
          return false;
        options->dumps.push_back(dump);
        // However many dumps are asked for, one run shows at most the whole memory.
        dumped_bytes += dump.length;
        if (dumped_bytes > CPU::kMemorySize) {
          *error = "the dumps of one run show at most the whole memory, " +
                   with_thousands(CPU::kMemorySize) + " bytes in all";
          return false;
        }
      } else if (argument == "-n" || argument == "--max-steps" ||
                 argument.rfind("--max-steps=", 0) == 0) {
        const bool inline_value = argument.size() > 11 && argument[11] == '=';
        if (!inline_value && i + 1 >= argc) {
          *error = "option " + argument + " needs a number of instructions";
          return false;
        }
        const char* value = inline_value ? argv[i] + 12 : argv[++i];
        if (!read_count(value, &options->max_steps)) {
          *error = "the step limit must be a whole number of instructions, 0 or more, not '" +
                   std::string(value) + "'";
          return false;
        }
      } else {
        *error = "unknown option " + argument;
        return false;
      }
    } else if (options->program.empty()) {
      options->program = argument;
    } else {
      *error = "only one program file, please (also got " + argument + ")";
      return false;
    }
  }
  if (options->program.empty() && !options->help) {
    *error = "no program file given";
    return false;
  }
  return true;
}

void write_runner_help(std::FILE* out) {
  std::fprintf(
      out,
      "Usage: zibrun [OPTIONS] PROGRAM.zib\n"
      "\n"
      "Assembles a Zib assembly program and runs it without the window, on the same\n"
      "machine and assembler as the simulator, with no delay, from the program's start\n"
      "until its end or exit instruction, a machine error, or the step limit. Then it\n"
      "prints the video screen (25 lines, trailing blanks trimmed, a zero byte as a blank\n"
      "and any other unprintable byte as '%c'), the registers, pc, sp, the comparison,\n"
      "the number of instructions executed and how the run ended.\n"
      "\n"
      "Options:\n"
      "  -n, --max-steps N  stop after N instructions (default %lld), so that an\n"
      "                     endless loop ends too\n"
      "  -j, --json         print the result as one JSON object\n"
      "  -t, --trace        print each executed instruction: its address, the instruction\n"
      "                     as the source writes it, and what it wrote (with --json the\n"
      "                     trace goes to standard error)\n"
      "  -d, --dump ADDRESS:LENGTH  also show LENGTH bytes of memory from ADDRESS, a number\n"
      "                     or a label with an offset (:data, :data+8, :a:b+8), in hex and\n"
      "                     decimal (LENGTH is behind the last colon);\n"
      "                     give it again for more, up to the whole memory in all\n"
      "  -s, --symbols      also show the labels and their addresses\n"
      "  -h, --help         print this help\n"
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
      kUnprintablePlaceholder, HeadlessRunner::kDefaultMaxSteps, kStatusEnded, kStatusMachineError,
      kStatusAssemblyFailed, kStatusStepLimit, kStatusFileUnreadable, kMaxSourceLength,
      kStatusUsage, kStatusOutputFailed);
}

namespace {
// Everything the runner does, with the status of the run; run_zibrun adds the check that the
// report got through.
int run_and_report(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  RunnerOptions options;
  std::string error;
  if (!parse_runner_options(argc, argv, &options, &error)) {
    std::fprintf(err, "zibrun: %s\nTry 'zibrun --help'.\n", error.c_str());
    return kStatusUsage;
  }
  if (options.help) {
    write_runner_help(out);
    return kStatusEnded;
  }

  const SourceFileResult file = read_source_file(options.program);
  if (!file.ok) {
    const std::string message = options.program + ": " + file.problem;
    std::fprintf(err, "zibrun: %s\n", message.c_str());
    if (options.json) write_text(out, json_file_problem(message));
    return kStatusFileUnreadable;
  }
  if (file.text.empty())
    std::fprintf(err, "zibrun: %s: the file is empty\n", options.program.c_str());

  HeadlessRunner runner;
  const bool assembled = runner.Assemble(file.text);
  for (const std::string& message : runner.messages()) std::fprintf(err, "%s\n", message.c_str());
  if (!assembled) {
    if (options.json) write_text(out, json_assembly_failure(runner.messages()));
    return kStatusAssemblyFailed;
  }

  for (MemoryDump& dump : options.dumps) {
    if (!resolve_memory_dump(runner.assembler(), &dump, &error)) {
      std::fprintf(err, "zibrun: %s\n", error.c_str());
      return kStatusUsage;
    }
  }

  // Warnings do not stop the run: the program runs as it was assembled.
  const std::vector<std::string> warnings = runner.warnings();
  for (const std::string& warning : warnings) std::fprintf(err, "%s\n", warning.c_str());

  InstructionTracer tracer(options.json ? err : out);
  const RunResult result = runner.Run(options.max_steps, options.trace ? &tracer : nullptr);
  if (options.json) {
    JsonWriter json;
    json.BeginObject();
    add_json_run_members(&json, runner.cpu(), result, options.max_steps, warnings);
    add_json_run_details(&json, runner.cpu(), runner.assembler(), runner.messages(), options.dumps,
                         options.symbols);
    json.EndObject();
    write_text(out, json.Text());
  } else {
    write_text_report(out, runner.cpu(), result, options.max_steps);
    write_text_dumps(out, runner.cpu(), options.dumps);
    if (options.symbols) write_text_symbols(out, runner.assembler());
  }
  return status_of(result.end);
}
}  // namespace

int run_zibrun(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  const int status = run_and_report(argc, argv, out, err);
  const int error = flush_failure(out);
  if (error == 0) return status;
  std::fprintf(err, "zibrun: the report could not be written: %s\n", std::strerror(error));
  return kStatusOutputFailed;
}
