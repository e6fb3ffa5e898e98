#pragma once

#include <cstring>

#include "machine/CPU.h"

// The Zib machine-code format, defined once for the assembler, the machine and every display.
//
// Every instruction starts with a 16-bit little-endian operation word:
//   operation word = instruction number * 10 + addressing scheme
// followed, by form, by nothing (2 bytes), an operand value (6 bytes) or a register byte and an
// operand value (7 bytes).

enum class InstructionForm { kNoOperand, kOneOperand, kTwoOperand };

// Which register file the register byte names.
enum class RegisterFile { kNone, kInteger, kFloat };

// How the operand value is used.
enum class OperandKind {
  kNone,
  kIntSource,
  kFloatSource,
  kIntDestination4,  // 4-byte integer destination
  kIntDestination1,  // 1-byte integer destination
  kFloatDestination,
  kTarget,  // the value itself is the jump target, whatever the scheme digit says
};

// The addressing schemes, the digit of the operation word.
enum AddressingSchemeNumber {
  kImmediate = 0,
  kIndirect = 1,
  kRegisterScheme = 2,
  kDirect = 3,
  kLabelScheme = 4,
  kRegisterIndirect = 5,
  kLabelIndirect = 6,
  kLabelAddress = 7,
  kStackPointerScheme = 8,
};

struct InstructionInfo {
  const char* mnemonic;
  int number;
  InstructionForm form;
  RegisterFile register_file;
  OperandKind operand;
  // The member that carries the instruction out; the one matching the form and operand is set.
  void (CPU::*two_operand)(char scheme, char reg, int value);
  void (CPU::*one_operand)(char scheme, int value);
  void (CPU::*jump)(int target);
  void (CPU::*no_operand)();
};

constexpr int kInstructionCount = 42;
constexpr int kEndInstruction = 32;
constexpr int kRetInstruction = 31;

// Indexed by instruction number - 1.
extern const InstructionInfo instruction_table[kInstructionCount];

// The instruction with this number, or null for numbers outside 1..42.
inline const InstructionInfo* instruction_info(int number) {
  return number >= 1 && number <= kInstructionCount ? &instruction_table[number - 1] : nullptr;
}

// The instruction whose mnemonic the zero-terminated text begins with, or null. No mnemonic is
// the beginning of another, so at most one matches.
const InstructionInfo* instruction_at(const char* text);

// Bytes an instruction of this form occupies: 2, 6 or 7.
inline int instruction_length(InstructionForm form) {
  return form == InstructionForm::kTwoOperand ? 7 : form == InstructionForm::kOneOperand ? 6 : 2;
}

// --- Writing the format: the assembler and everything else that places machine code. ---

inline int make_operation_word(int number, int scheme) {
  return number * 10 + scheme;
}
inline void put_operation_word(unsigned char* memory, int address, int word) {
  memory[address] = static_cast<unsigned char>(word);
  memory[address + 1] = static_cast<unsigned char>(word >> 8);
}
// A 32-bit value as the machine reads it: an operand value, or a data word.
inline void put_int32(unsigned char* memory, int address, int value) {
  std::memcpy(memory + address, &value, sizeof value);
}
// Writes an instruction of the given form at address: its operation word, then the register byte
// of a two-operand instruction and the operand value of a one- or two-operand one. All of its
// instruction_length(form) bytes must lie in memory; returns that length.
inline int encode_instruction(unsigned char* memory, int address, InstructionForm form, int word,
                              int reg, int value) {
  put_operation_word(memory, address, word);
  if (form == InstructionForm::kNoOperand) return 2;
  int next = address + 2;
  if (form == InstructionForm::kTwoOperand) memory[next++] = static_cast<unsigned char>(reg);
  put_int32(memory, next, value);
  return next + 4 - address;
}

// --- Reading the format: every reader of instructions in memory goes through these. ---

// The operation word at an address whose two bytes lie in memory.
inline int operation_word(const unsigned char* memory, int address) {
  return memory[address] | memory[address + 1] << 8;
}
inline int instruction_number(int word) {
  return word / 10;
}
inline int scheme_digit(int word) {
  return word % 10;
}

// One instruction in memory, read through the instruction table.
struct DecodedInstruction {
  int address = 0;
  int word = 0;                           // the operation word
  const InstructionInfo* info = nullptr;  // null: no instruction has this number
  int scheme = 0;
  int reg = 0;    // the register byte of a two-operand instruction, read as a signed byte
  int value = 0;  // the operand value
  int length = 2;
  bool has_word = false;  // the operation word lies inside memory
  bool complete = false;  // all of its bytes lie inside memory
};

DecodedInstruction decode_instruction(const unsigned char* memory, int address);
inline DecodedInstruction decode_instruction(const CPU& cpu, int address) {
  return decode_instruction(cpu.memory, address);
}
