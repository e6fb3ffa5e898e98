#pragma once

#include <string>

#include "machine/InstructionSet.h"

class Assembler;
class CPU;

// The instruction as its source would write it, e.g. "load A #5", "bstore B (C)", "jmp :loop".
// Label operands are named by the assembler's label table where a label has that address.
std::string instruction_text(const DecodedInstruction& instruction, const Assembler& assembler);

// A float as the shortest decimal that reads back to the same single-precision value, always
// with a decimal point so that the assembler reads it as a float.
std::string float_text(float value);
