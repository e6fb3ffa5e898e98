#pragma once

#include "display/MachineChanges.h"

class CPU;

// What the column of indicators and registers shows, computed from the machine and the marks of
// change: the text of every register, of the stack pointer and the program counter, which
// register of each file is marked as the latest written, and which lights are on.
struct MachinePanel {
  static constexpr int kRegisters = 8;
  static constexpr int kTextSize = 32;

  struct Register {
    char text[kTextSize];
    bool written;  // shown marked: the latest write of its file
  };
  Register integers[kRegisters];
  Register floats[kRegisters];
  char stack_pointer[kTextSize];
  char program_counter[kTextSize];
  bool less, equal, greater;  // the comparison lights LT, EQ, GT
  bool error;                 // ERR
  bool executing;             // EXEC

  static MachinePanel Of(const CPU& cpu, const MachineChanges& changes);
};

// The text an integer and a floating point register show: decimal, and the shortest general
// format.
void integer_register_text(int value, char (&text)[MachinePanel::kTextSize]);
void float_register_text(float value, char (&text)[MachinePanel::kTextSize]);
