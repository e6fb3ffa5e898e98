/*
 * Describes each failed machine check in words and builds the message shown for it. The table
 * pairs a check with its wording, its likely cause and the kind of detail that belongs in the
 * message. machine_check_text fills in the actual numbers of a failure and machine_check_pattern
 * fills in placeholders; both go through with_detail, so the two texts keep the same shape.
 */
#include "machine/MachineCheck.h"

// Rows are found by their check value, not by position. The wording is the start of a message to
// which a detail may be appended, so it carries no closing punctuation.
const MachineCheckInfo machine_checks[kMachineCheckCount] = {
    {MachineCheck::kMemoryRead, 1, "Memory read outside memory", CheckDetail::kAddress,
     "an address that is negative or too large, often a register used as an address before it was "
     "loaded, or a 4-byte read starting above 1048571"},
    {MachineCheck::kMemoryWrite, 1, "Memory write outside memory", CheckDetail::kAddress,
     "a store to an address that is negative or above 1048571, often through a register holding a "
     "count instead of an address"},
    {MachineCheck::kProgramCounterOutsideProgram, 1, "Program counter outside the program",
     CheckDetail::kProgramRange,
     "a jump or call to a place outside the instructions (into the data, or to a subroutine "
     "written behind end), a ret with a wrong value on the stack, or running past the last "
     "instruction"},
    {MachineCheck::kProgramCounterOutsideMemory, 1, "Program counter outside memory",
     CheckDetail::kAddress,
     "a jump or ret to a negative address, often to an undefined label or to a value popped from "
     "an empty stack"},
    {MachineCheck::kInstructionPastMemory, 1, "Instruction runs past the end of memory",
     CheckDetail::kAddress, "an instruction placed at the very end of memory"},
    {MachineCheck::kStackOverflow, 1, "Stack overflow: sp would pass 9999", CheckDetail::kNothing,
     "more pushes or calls than pops and returns, usually a loop or a recursion that never "
     "ends"},
    {MachineCheck::kStackUnderflow, 1, "Stack underflow: sp would go below 2000",
     CheckDetail::kNothing, "a pop, rest or ret with nothing on the stack to take"},
    {MachineCheck::kIllegalInstruction, 2, "Illegal instruction number", CheckDetail::kNumber,
     "the program counter reached bytes that are no instruction, usually data the program jumped "
     "into or an instruction the program overwrote"},
    {MachineCheck::kIllegalRegister, 2, "Illegal register number", CheckDetail::kNumber,
     "a register byte or register operand outside A..H, usually in code the program overwrote"},
    {MachineCheck::kDivisionByZero, 3, "Division by zero", CheckDetail::kNothing,
     "div or mod by 0, or fdiv by 0.0; the register keeps its value"},
    {MachineCheck::kStackPointerDestination, 4, "SP used as a destination", CheckDetail::kNothing,
     "SP written as the place a result goes, for example store A SP"},
    {MachineCheck::kStackPointerFloatSource, 4, "SP used as a floating-point operand",
     CheckDetail::kNothing, "SP read by a floating-point instruction, for example fload A SP"},
};

// A linear search that returns the first row with this check, or null when there is none; the
// pointer leads into the static table and stays valid.
const MachineCheckInfo* machine_check_info(MachineCheck check) {
  for (const MachineCheckInfo& info : machine_checks) {
    if (info.check == check) return &info;
  }
  return nullptr;
}

namespace {
// Takes both details as finished text, which lets the same code serve real numbers and
// placeholders; the row's detail kind picks the one used, or neither.
std::string with_detail(const MachineCheckInfo& info, const std::string& number,
                        const std::string& range) {
  switch (info.detail) {
    case CheckDetail::kNothing:
      return info.words;
    case CheckDetail::kAddress:
      return std::string(info.words) + ": address " + number;
    case CheckDetail::kProgramRange:
      return std::string(info.words) + " (" + range + ")";
    case CheckDetail::kNumber:
      return std::string(info.words) + " " + number;
  }
  // Reached only if the detail holds a value outside the cases above; the plain wording is still a
  // usable message.
  return info.words;
}
}  // namespace

// For kMemoryRead with detail -4 the result is "Memory read outside memory: address -4". For
// kProgramCounterOutsideProgram with a program from 100 to 250 it ends in "(100..250)" and the
// detail is ignored.
std::string machine_check_text(MachineCheck check, int detail, int program_start, int program_end) {
  const MachineCheckInfo* info = machine_check_info(check);
  // A check without a row gives an empty string, so the null pointer is never dereferenced.
  if (!info) return "";
  return with_detail(*info, std::to_string(detail),
                     std::to_string(program_start) + ".." + std::to_string(program_end));
}

// The two strings are put around each placeholder, not around the whole message: with "[" and "]"
// an address becomes "address [n]" and a range "([first]..[last])".
std::string machine_check_pattern(const MachineCheckInfo& info, const std::string& open_before,
                                  const std::string& open_after) {
  return with_detail(info, open_before + "n" + open_after,
                     open_before + "first" + open_after + ".." + open_before + "last" + open_after);
}
