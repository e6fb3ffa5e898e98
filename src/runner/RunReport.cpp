#include "runner/RunReport.h"

#include <cmath>

#include "runner/InstructionText.h"
#include "runner/InstructionTracer.h"

namespace {
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

const char* const kRegisterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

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
  }
  return "";
}
}  // namespace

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
  }
  return "";
}

namespace {
std::string json_float(float value) {
  if (!std::isfinite(value)) return json_string(float_text(value));
  return float_text(value);
}

std::string window_float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}
}  // namespace

RunnerStatus status_of(RunEnd end) {
  switch (end) {
    case RunEnd::kEndInstruction:
    case RunEnd::kExitInstruction:
    case RunEnd::kReturn:
      return kStatusEnded;
    case RunEnd::kMachineError:
      return kStatusMachineError;
    case RunEnd::kStepLimit:
      return kStatusStepLimit;
    case RunEnd::kOutputFailed:
      return kStatusOutputFailed;
  }
  return kStatusMachineError;
}

std::vector<std::string> screen_lines(const CPU& cpu) {
  std::vector<std::string> lines;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < kScreenColumns; ++column) {
      const unsigned char byte = cpu.memory[row * kScreenColumns + column];
      if (byte == 0) {
        line += ' ';
      } else if (byte >= 32 && byte < 127) {
        line += static_cast<char>(byte);
      } else {
        line += kUnprintablePlaceholder;
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string json_string(const std::string& text) {
  std::string result = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      result += '\\';
      result += c;
    } else if (c == '\n') {
      result += "\\n";
    } else if (byte < 32 || byte >= 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      result += escape;
    } else {
      result += c;
    }
  }
  return result + "\"";
}

void write_text_report(std::FILE* out, const CPU& cpu, const RunResult& result,
                       long long max_steps) {
  for (const std::string& line : screen_lines(cpu)) std::fprintf(out, "%s\n", line.c_str());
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

void write_json_report(std::FILE* out, const CPU& cpu, const RunResult& result, long long max_steps,
                       const std::vector<std::string>& warnings, const std::string& extra_members) {
  std::fprintf(out, "{\n  \"ended\": \"%s\",\n  \"exit_status\": %d,\n", end_name(result.end),
               status_of(result.end));
  std::fprintf(out, "  \"description\": %s,\n",
               json_string(end_sentence(result, max_steps)).c_str());
  std::fprintf(out, "  \"instructions\": %lld,\n  \"max_steps\": %lld,\n", result.instructions,
               max_steps);
  if (result.end == RunEnd::kMachineError) {
    std::fprintf(out, "  \"error\": {\"code\": %d, \"check\": %s, \"pc\": %d},\n",
                 result.error_code, json_string(result.error_check).c_str(), result.error_pc);
  } else {
    std::fprintf(out, "  \"error\": null,\n");
  }
  std::fprintf(out, "  \"warnings\": [");
  for (size_t i = 0; i < warnings.size(); ++i) {
    std::fprintf(out, "%s\n    %s", i ? "," : "", json_string(warnings[i]).c_str());
  }
  std::fprintf(out, "%s],\n", warnings.empty() ? "" : "\n  ");
  std::fprintf(out, "  \"registers\": {");
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    std::fprintf(out, "%s\"%s\": %d", n ? ", " : "", kRegisterNames[n], cpu.int_registers[n]);
  }
  std::fprintf(out, "},\n  \"float_registers\": {");
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    std::fprintf(out, "%s\"F%s\": %s", n ? ", " : "", kRegisterNames[n],
                 json_float(cpu.float_registers[n]).c_str());
  }
  std::fprintf(out, "},\n  \"pc\": %d,\n  \"sp\": %d,\n  \"compare\": \"%s\",\n", cpu.pc, cpu.sp,
               compare_text(cpu.compare).c_str());
  std::fprintf(out, "  \"screen\": [\n");
  const std::vector<std::string> lines = screen_lines(cpu);
  for (size_t row = 0; row < lines.size(); ++row) {
    std::fprintf(out, "    %s%s\n", json_string(lines[row]).c_str(),
                 row + 1 < lines.size() ? "," : "");
  }
  std::fprintf(out, "  ]%s\n}\n", extra_members.c_str());
}

void write_json_assembly_failure(std::FILE* out, const std::vector<std::string>& messages) {
  std::fprintf(out, "{\n  \"ended\": \"assembly_failed\",\n  \"exit_status\": %d,\n",
               kStatusAssemblyFailed);
  std::fprintf(out, "  \"messages\": [");
  for (size_t i = 0; i < messages.size(); ++i) {
    std::fprintf(out, "%s\n    %s", i ? "," : "", json_string(messages[i]).c_str());
  }
  std::fprintf(out, "%s]\n}\n", messages.empty() ? "" : "\n  ");
}

void write_json_file_problem(std::FILE* out, const std::string& message) {
  std::fprintf(out, "{\n  \"ended\": \"file_unreadable\",\n  \"exit_status\": %d,\n",
               kStatusFileUnreadable);
  std::fprintf(out, "  \"message\": %s\n}\n", json_string(message).c_str());
}
