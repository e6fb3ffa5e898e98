#pragma once

#include <string>

// Every check the machine makes while it runs. A failed check halts the machine with its error
// code; this is the one place that says, in words a student understands, which check failed.
enum class MachineCheck {
  kNone,
  kMemoryRead,
  kMemoryWrite,
  kProgramCounterOutsideProgram,
  kProgramCounterOutsideMemory,
  kInstructionPastMemory,
  kStackOverflow,
  kStackUnderflow,
  kIllegalInstruction,
  kIllegalRegister,
  kDivisionByZero,
  kStackPointerDestination,
  kStackPointerFloatSource,
};

// What a check's words name besides themselves, filled in from the failure's detail.
enum class CheckDetail {
  kNothing,       // "Division by zero"
  kAddress,       // "...: address 1048575"
  kProgramRange,  // "... (10000..10233)", the program's first and last instruction
  kNumber,        // "... 57"
};

struct MachineCheckInfo {
  MachineCheck check;
  int code;           // the machine error code the failure raises
  const char* words;  // what failed
  CheckDetail detail;
  const char* cause;  // its usual cause in a student's program, as the help page gives it
};

constexpr int kMachineCheckCount = 12;
extern const MachineCheckInfo machine_checks[kMachineCheckCount];

// The entry of a check; kNone has none and gives nullptr.
const MachineCheckInfo* machine_check_info(MachineCheck check);

// The words of a failed check with its detail, e.g. "Memory read outside memory: address 1048575"
// or "Program counter outside the program (10000..10233)".
std::string machine_check_text(MachineCheck check, int detail, int program_start, int program_end);

// The words with the detail left open, as the help page lists them, e.g. "Memory read outside
// memory: address n" with open_part around the n.
std::string machine_check_pattern(const MachineCheckInfo& info, const std::string& open_before,
                                  const std::string& open_after);
