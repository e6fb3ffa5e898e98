#pragma once

#include "machine/CPU.h"

// Register numbers reach the machine from memory (a register byte, the operand of the register
// schemes) and may hold anything. A number outside 0..7 names no register: it raises error 2
// (illegal instruction), so nothing outside the sixteen registers is ever read or written.
inline bool register_number_ok(CPU& cpu, int number) {
  if (static_cast<unsigned>(number) < static_cast<unsigned>(CPU::kRegisterCount)) return true;
  cpu.Fail(MachineCheck::kIllegalRegister, number);
  return false;
}
