/*
 * Turns the error state of a stopped CPU into words. explain_machine_error takes the check and the
 * instruction's address from the CPU, has source_line_of trace that address back through the
 * source map, and adds a note about an unfilled label or an overrun program. Text joins whatever
 * was found; row keeps its 0 unless the caller sets it before calling Text.
 */
#include "assembler/MachineErrorExplanation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"

bool source_line_of(const Assembler& assembler, int address, int* line, std::string* statement) {
  if (!assembler.source_copy || address < 0 || address >= CPU::kMemorySize) return false;
  // An offset into source_copy, not a line number; the line is counted from it below.
  const int position = assembler.source_map[address].line;
  if (position == SourceMapEntry::kNone) return false;
  const char* text = assembler.source_copy;
  const char* start = text + position;
  *line = 1 + static_cast<int>(std::count(text, start, '\n'));
  // The statement ends at its comment or line end, so an entry that points at the ";" of a comment
  // line gives an empty statement.
  size_t length = std::strcspn(start, ";\r\n");
  while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\t')) --length;
  statement->assign(start, length);
  return true;
}

std::string unfilled_label_cause(const CPU& cpu, const Assembler& assembler) {
  const MachineCheckInfo* info = machine_check_info(cpu.error_check);
  // error_detail is an address only for checks marked kAddress; another check's number must not be
  // looked up as a placeholder.
  if (cpu.error_code == 0 || !info || info->detail != CheckDetail::kAddress) return "";
  bool behind_end = false;
  const UndefinedLabel* label = assembler.UnfilledLabel(cpu.error_detail, &behind_end);
  if (!label) return "";
  return "the placeholder of label " + label->name + " (line " + std::to_string(label->line) +
         "), which " +
         (behind_end ? "stands behind the first end and is never filled in" : "is not defined");
}

MachineErrorExplanation explain_machine_error(const CPU& cpu, const Assembler& assembler) {
  MachineErrorExplanation explanation;
  if (cpu.error_code == 0 || cpu.error_check == MachineCheck::kNone) return explanation;
  explanation.check =
      machine_check_text(cpu.error_check, cpu.error_detail, cpu.program_start, cpu.program_end);
  explanation.instruction = cpu.error_instruction;
  // Here error_detail is the pc that left the program, while error_instruction is the one that ran
  // before it, hence "after" instead of "at".
  if (cpu.error_check == MachineCheck::kProgramCounterOutsideProgram) {
    explanation.check += ": pc " + std::to_string(cpu.error_detail);
    explanation.after = true;
  }
  if (explanation.instruction >= 0) {
    // The result can be ignored: on failure line stays 0, and Text then leaves the source out.
    source_line_of(assembler, explanation.instruction, &explanation.line, &explanation.source);
  }
  const std::string label = unfilled_label_cause(cpu, assembler);
  if (!label.empty()) explanation.note = "The address is " + label + ".";
  // The stack is checked after it is written, so an overflow may have written over the first
  // bytes of the program, and a new run does not load the program again.
  if (cpu.error_check == MachineCheck::kStackOverflow && cpu.error_detail > CPU::kProgramOrigin) {
    explanation.note =
        "The stack ran into the program at 10000. Assemble again before the next run.";
  }
  return explanation;
}

std::string MachineErrorExplanation::Text() const {
  if (check.empty()) return "";
  std::string text = check;
  if (instruction >= 0) {
    text += (after ? "\nafter the instruction at " : "\nat ") + std::to_string(instruction);
  }
  if (line > 0) {
    text += "\nline " + std::to_string(line);
    if (row > 0) {
      // Room for any 32-bit int; row 18 prints as 0018.
      char number[16];
      std::snprintf(number, sizeof number, "%04d", row);
      text += std::string(" (row ") + number + ")";
    }
    text += ": " + source;
  }
  if (!note.empty()) text += "\n" + note;
  return text;
}
