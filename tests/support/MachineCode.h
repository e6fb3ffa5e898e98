#pragma once

#include <string>
#include <vector>

#include "machine/CPU.h"
#include "machine/InstructionSet.h"

// Machine programs for the tests, written as the assembler would write them but encoded from the
// instruction table alone.

// An operand: the addressing scheme and the operand value.
struct Operand {
  int scheme;
  int value;
};

inline Operand imm(int v) {
  return {kImmediate, v};
}
Operand fimm(float f);  // the float's bit pattern as an immediate
inline Operand ind(int address) {
  return {kIndirect, address};
}
inline Operand reg(int n) {
  return {kRegisterScheme, n};
}
inline Operand mem(int address) {
  return {kDirect, address};
}
inline Operand label(int address) {
  return {kLabelScheme, address};
}
inline Operand reg_ind(int n) {
  return {kRegisterIndirect, n};
}
inline Operand label_ind(int address) {
  return {kLabelIndirect, address};
}
inline Operand label_addr(int address) {
  return {kLabelAddress, address};
}
inline Operand stack_ptr() {
  return {kStackPointerScheme, 18};
}
inline Operand scheme9(int v) {
  return {9, v};
}

// Register numbers by their letters.
enum { A, B, C, D, E, F, G, H };

struct Instruction {
  std::string mnemonic;
  int reg = 0;
  Operand operand{0, 0};
};

// Two-operand, one-operand and no-operand instructions; a jump takes its target as a direct
// operand, as the assembler writes a number.
inline Instruction op(const char* m, int r, Operand o) {
  return {m, r, o};
}
inline Instruction op(const char* m, Operand o) {
  return {m, 0, o};
}
inline Instruction op(const char* m) {
  return {m, 0, {0, 0}};
}
inline Instruction jump(const char* m, int target) {
  return {m, 0, mem(target)};
}

// The encoded bytes of one instruction.
std::vector<unsigned char> encode(const Instruction& instruction);

// Address of instruction `index` of a program placed at `origin`.
int address_of(const std::vector<Instruction>& program, size_t index,
               int origin = CPU::kProgramOrigin);

// Writes the program into memory at `origin` and makes it the loaded program: program_start and
// pc at origin, program_end at its last instruction. Returns the address after it.
int load_program(CPU& cpu, const std::vector<Instruction>& program,
                 int origin = CPU::kProgramOrigin);

// Runs a loaded program with no window, as a command-line run does: Initialize, then steps until
// the end instruction or a halt, at most `limit` steps. Returns the number of steps taken.
int run_headless(CPU& cpu, int limit = 100000);

// Steps the machine until the end instruction or a halt, without initialising it first.
int continue_headless(CPU& cpu, int limit = 100000);
