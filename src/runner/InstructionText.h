#pragma once

#include <string>

#include "machine/InstructionSet.h"

class Assembler;
class CPU;

// One instruction in memory, read through the instruction table.
struct DecodedInstruction {
  int address = 0;
  int word = 0;                           // the operation word
  const InstructionInfo* info = nullptr;  // null: no instruction has this number
  int scheme = 0;
  int reg = 0;    // the register byte of a two-operand instruction
  int value = 0;  // the operand value
  int length = 2;
  bool complete = false;  // all of its bytes lie inside memory
};

DecodedInstruction decode_instruction(const CPU& cpu, int address);

// The instruction as its source would write it, e.g. "load A #5", "bstore B (C)", "jmp :loop".
// Label operands are named by the assembler's label table where a label has that address.
std::string instruction_text(const DecodedInstruction& instruction, const Assembler& assembler);

// A float as the shortest decimal that reads back to the same single-precision value, always
// with a decimal point so that the assembler reads it as a float.
std::string float_text(float value);
