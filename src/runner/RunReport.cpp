/*
 * Puts the outcome of a run into words, into an exit status and into the text or JSON report. The
 * RunEnd in the result selects the keyword, the sentence and the status through three separate
 * switches, so a new kind of end needs a case in each. Both report forms share end_sentence and
 * screen_lines and therefore agree on these, while floats are rounded in the text and exact in
 * JSON. The two functions for runs that never started build a whole document; add_json_run_members
 * only adds to an object that the caller has open.
 */
#include "runner/RunReport.h"

#include <cmath>

#include "machine/VideoMemory.h"
#include "runner/InstructionText.h"
#include "runner/InstructionTracer.h"
#include "runner/JsonWriter.h"

namespace {
constexpr int kScreenRows = video_memory::kRows;
constexpr int kScreenColumns = video_memory::kColumns;

// Indexed by register number up to CPU::kRegisterCount, so there must be a name for each register.
// The float registers use the same letters behind an "F".
const char* const kRegisterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
}  // namespace

const char* end_name(RunEnd end) {
  switch (end) {
    case RunEnd::kEndInstruction:
      return "end";
    case RunEnd::kExitInstruction:
      return "exit";
    case RunEnd::kMachineError:
      return "machine_error";
    case RunEnd::kStepLimit:
      return "step_limit";
    case RunEnd::kReturn:
      return "return";
    case RunEnd::kOutputFailed:
      return "output_failed";
    case RunEnd::kTimeLimit:
      return "time_limit";
  }
  // Reached only by a value that no case lists.
  return "";
}

// max_steps matters for the step limit alone; the other numbers come from the result.
std::string end_sentence(const RunResult& result, long long max_steps) {
  switch (result.end) {
    case RunEnd::kEndInstruction:
      return "end instruction";
    case RunEnd::kExitInstruction:
      return "exit instruction";
    case RunEnd::kMachineError:
      return "machine error " + std::to_string(result.error_code) + " at pc " +
             std::to_string(result.error_pc) + ": " + result.error_check;
    case RunEnd::kStepLimit:
      return "step limit of " + std::to_string(max_steps) + " instructions reached";
    case RunEnd::kReturn:
      return "return from the subroutine";
    case RunEnd::kOutputFailed:
      return "the trace could not be written";
    case RunEnd::kTimeLimit:
      // json_number gives the shortest form, so a limit of 2.5 reads "2.5 s" where std::to_string
      // would give "2.500000".
      return "time limit of " + json_number(result.time_limit) + " s reached after " +
             std::to_string(result.instructions) + " instructions";
  }
  return "";
}

namespace {
// %g keeps six significant digits: 1234567 shows as 1.23457e+06. The JSON report uses
// JsonWriter::Float instead, which reads back to the same float.
std::string window_float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}
}  // namespace

// Several ends share a status: a time limit exits like a step limit, and a return from the
// subroutine like a normal end. A caller that must tell them apart needs the keyword from
// end_name.
RunnerStatus status_of(RunEnd end) {
  switch (end) {
    case RunEnd::kEndInstruction:
    case RunEnd::kExitInstruction:
    case RunEnd::kReturn:
      return kStatusEnded;
    case RunEnd::kMachineError:
      return kStatusMachineError;
    case RunEnd::kStepLimit:
    case RunEnd::kTimeLimit:
      return kStatusStepLimit;
    case RunEnd::kOutputFailed:
      return kStatusOutputFailed;
  }
  // A value without a case is reported as a failure, not as a program that ended.
  return kStatusMachineError;
}

std::vector<std::string> screen_lines(const CPU& cpu) {
  std::vector<std::string> lines;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < kScreenColumns; ++column) {
      // The rows lie one behind the other from address 0, so with 80 columns row 1 starts at byte
      // 80. The byte is unsigned, so codes from 128 up compare as large numbers and get the
      // placeholder, as 10 and 127 do.
      const unsigned char byte = cpu.memory[row * kScreenColumns + column];
      if (byte == 0) {
        line += ' ';
      } else if (byte >= 32 && byte < 127) {
        line += static_cast<char>(byte);
      } else {
        line += kUnprintablePlaceholder;
      }
    }
    // On a line of blanks alone find_last_not_of returns npos, and adding 1 wraps to 0, so the
    // whole line is erased. For "ab  " it returns 1 and the erase starts at 2. Zero bytes at the
    // end go too, as they have become blanks by now.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

void write_text_report(std::FILE* out, const CPU& cpu, const RunResult& result,
                       long long max_steps) {
  for (const std::string& line : screen_lines(cpu)) std::fprintf(out, "%s\n", line.c_str());
  // The rule is as wide as the screen, which marks where the screen ends even though its lines are
  // trimmed.
  std::fprintf(out, "%s\n", std::string(kScreenColumns, '-').c_str());
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    std::fprintf(out, "%s%s=%d", n ? " " : "", kRegisterNames[n], cpu.int_registers[n]);
  }
  std::fprintf(out, "\n");
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    std::fprintf(out, "%sF%s=%s", n ? " " : "", kRegisterNames[n],
                 window_float(cpu.float_registers[n]).c_str());
  }
  std::fprintf(out, "\n");
  std::fprintf(out, "pc=%d sp=%d compare=%s\n", cpu.pc, cpu.sp, compare_text(cpu.compare).c_str());
  std::fprintf(out, "instructions: %lld\n", result.instructions);
  std::fprintf(out, "ended: %s\n", end_sentence(result, max_steps).c_str());
}

// exit_status is the status of the run itself. It is written before run_zibrun flushes the output,
// so the process can still exit with kStatusOutputFailed if that flush fails.
void add_json_run_members(JsonWriter* json, const CPU& cpu, const RunResult& result,
                          long long max_steps, const std::vector<std::string>& warnings) {
  using Layout = JsonWriter::Layout;
  json->Key("ended");
  json->String(end_name(result.end));
  json->Key("exit_status");
  json->Integer(status_of(result.end));
  json->Key("description");
  json->String(end_sentence(result, max_steps));
  json->Key("instructions");
  json->Integer(result.instructions);
  json->Key("max_steps");
  json->Integer(max_steps);
  // The member is written for every run and is null unless a machine check failed, so a reader can
  // test its value without first testing for the key.
  json->Key("error");
  if (result.end == RunEnd::kMachineError) {
    json->BeginObject(Layout::kOneLine);
    json->Key("code");
    json->Integer(result.error_code);
    json->Key("check");
    json->String(result.error_check);
    json->Key("pc");
    json->Integer(result.error_pc);
    json->EndObject();
  } else {
    json->Null();
  }
  json->Key("warnings");
  json->Strings(warnings);
  json->Key("registers");
  json->BeginObject(Layout::kOneLine);
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    json->Key(kRegisterNames[n]);
    json->Integer(cpu.int_registers[n]);
  }
  json->EndObject();
  json->Key("float_registers");
  json->BeginObject(Layout::kOneLine);
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    json->Key(std::string("F") + kRegisterNames[n]);
    json->Float(cpu.float_registers[n]);
  }
  json->EndObject();
  json->Key("pc");
  json->Integer(cpu.pc);
  json->Key("sp");
  json->Integer(cpu.sp);
  json->Key("compare");
  json->String(compare_text(cpu.compare));
  json->Key("screen");
  json->Strings(screen_lines(cpu));
}

// "assembly_failed" is not one of end_name's keywords, since no RunResult exists here. The object
// has no registers or screen, so a reader should look at "ended" first.
std::string json_assembly_failure(const std::vector<std::string>& messages) {
  JsonWriter json;
  json.BeginObject();
  json.Key("ended");
  json.String("assembly_failed");
  json.Key("exit_status");
  json.Integer(kStatusAssemblyFailed);
  json.Key("messages");
  json.Strings(messages);
  json.EndObject();
  return json.Text();
}

// Carries a single "message" string, where an assembly failure has a "messages" array.
std::string json_file_problem(const std::string& message) {
  JsonWriter json;
  json.BeginObject();
  json.Key("ended");
  json.String("file_unreadable");
  json.Key("exit_status");
  json.Integer(kStatusFileUnreadable);
  json.Key("message");
  json.String(message);
  json.EndObject();
  return json.Text();
}
