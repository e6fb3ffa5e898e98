/*
 * Encodes instructions given as mnemonic, register and operand, places them in the CPU's memory
 * and steps the machine without a window. Numbers and lengths come from the instruction table
 * through one lookup, so computed addresses agree with the bytes loaded. A program must be loaded
 * before it is run.
 */
#include "MachineCode.h"

#include <cstring>
#include <stdexcept>

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000, not 1.
Operand fimm(float f) {
  int bits;
  std::memcpy(&bits, &f, sizeof bits);
  return {kImmediate, bits};
}

namespace {
const InstructionInfo& info_of(const std::string& mnemonic) {
  for (const InstructionInfo& info : instruction_table)
    if (mnemonic == info.mnemonic) return info;
  throw std::invalid_argument("no such instruction: " + mnemonic);
}
}  // namespace

std::vector<unsigned char> encode(const Instruction& instruction) {
  const InstructionInfo& info = info_of(instruction.mnemonic);
  // Without an operand the scheme is forced to 0, so a leftover one cannot change the operation
  // word.
  int scheme = info.form == InstructionForm::kNoOperand ? 0 : instruction.operand.scheme;
  std::vector<unsigned char> bytes(static_cast<size_t>(instruction_length(info.form)));
  encode_instruction(bytes.data(), 0, info.form, make_operation_word(info.number, scheme),
                     instruction.reg, instruction.operand.value);
  return bytes;
}

// An index equal to program.size() gives the address just after the program.
int address_of(const std::vector<Instruction>& program, size_t index, int origin) {
  int address = origin;
  for (size_t i = 0; i < index; ++i)
    address += instruction_length(info_of(program[i].mnemonic).form);
  return address;
}

int load_program(CPU& cpu, const std::vector<Instruction>& program, int origin) {
  int address = origin;
  int last = origin;
  for (const Instruction& instruction : program) {
    std::vector<unsigned char> bytes = encode(instruction);
    std::memcpy(cpu.memory + address, bytes.data(), bytes.size());
    // Keeps the start of the last instruction, which program_end needs; an empty program leaves it
    // at origin.
    last = address;
    address += static_cast<int>(bytes.size());
  }
  cpu.program_start = origin;
  cpu.program_end = last;
  cpu.pc = origin;
  return address;
}

int continue_headless(CPU& cpu, int limit) {
  int steps = 0;
  while (steps < limit && !cpu.halted) {
    // Counted before the step, so the end instruction is included.
    ++steps;
    if (cpu.Step() == 1) break;
  }
  return steps;
}

int run_headless(CPU& cpu, int limit) {
  cpu.Initialize();
  return continue_headless(cpu, limit);
}
