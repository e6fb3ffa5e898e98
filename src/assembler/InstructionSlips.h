#pragma once

#include <string>

struct InstructionInfo;

// Instructions that assemble, but not as they look: the language reads them exactly as it always
// has, and the assembler warns and the editor marks them. One reader serves both, so that what
// the editor marks is what the assembler warns about.
enum class SlipKind {
  kLetterAfterMnemonic,  // "loadB #7" reads as load B #7
  kTwoLetterRegister,    // "fdiv FA FB": register F, then A as the operand
  kTwoLetterOperand,     // "push FA": register F, the A is ignored
  kNoNumber,             // "#x" reads as #0, "(SP)" as (0)
  kIgnoredText,          // "load A #1 x": the x is ignored
  kDotMakesFloat,        // "load D #1 x.5": the dot behind #1 makes it the float 1.0
  kLabelBehindEnd,       // a label operand behind the first end is never filled in
};

// One slip in a statement, as offsets from the statement's first character.
struct Slip {
  SlipKind kind;
  int start;  // the characters the editor marks: [start, end)
  int end;
  int read_start;  // what the assembler reads there: the mnemonic, register or operand
  int read_end;
};

// The slips of one instruction statement, in the order of its text. Never more than four: the
// mnemonic, the register, the operand and what stands behind it.
struct InstructionSlips {
  static constexpr int kCapacity = 4;
  Slip slips[kCapacity];
  int count = 0;
};

// Reads the instruction statement at `statement` (its mnemonic, `info`) as the assembler does
// and finds its slips. `behind_end` says whether the first end came before it. A statement the
// assembler refuses gives whatever slips stand before the error.
InstructionSlips instruction_slips(const char* statement, const InstructionInfo& info,
                                   bool behind_end);

// The warning for a slip, e.g. "Warning: loadB is read as load B (line 3): ...".
std::string slip_warning(const Slip& slip, const char* statement, int line);
