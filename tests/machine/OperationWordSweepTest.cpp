// Every one of the 65,536 operation words, with register bytes and operand values of every kind,
// placed inside the program and on the last addresses of memory, runs or raises its error
// without touching anything outside memory and the registers (checked under the sanitizers).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <sstream>

#include "machine/CPU.h"
#include "machine/InstructionSet.h"

namespace {

const int kRegisterBytes[] = {0, 7, 8, -1, 127, -128};
const int kOperandValues[] = {
    0,         1,       7,       8,       -1,      18,      2000,
    9999,      1048571, 1048572, 1048575, INT_MIN, INT_MAX, 0x7FC00000,  // NaN bits
    0x7F800000};                                                         // infinity bits
const int kStackPointers[] = {2000, 9996, 9999, 0, -1, INT_MIN, INT_MAX, 1048572};
const int kIntRegisters[] = {-1, 1048571, 1048572, 0, 5, 2000, INT_MAX, INT_MIN};
const float kFloatRegisters[] = {0.0f,  -0.0f,       1e30f,        -2.5f,
                                 3e10f, 1.0f / 0.0f, -1.0f / 0.0f, __builtin_nanf("")};

template <class T, size_t N>
constexpr size_t count(const T (&)[N]) {
  return N;
}

// The instruction bytes that fit in memory from `start` on.
void place(CPU& cpu, int start, int word, int reg, int value) {
  // Laid out as a two-operand instruction, and over that as a one-operand one where the number
  // names one, so that all seven bytes are set whatever the number.
  unsigned char bytes[7];
  encode_instruction(bytes, 0, InstructionForm::kTwoOperand, word, reg, value);
  const InstructionInfo* info = instruction_info(instruction_number(word));
  if (info && info->form == InstructionForm::kOneOperand)
    encode_instruction(bytes, 0, InstructionForm::kOneOperand, word, reg, value);
  for (int i = 0; i < 7 && start + i < CPU::kMemorySize; ++i) cpu.memory[start + i] = bytes[i];
}

// Whether the whole instruction lies in memory from `start` on.
bool fits(int start, int word) {
  const InstructionInfo* info = instruction_info(word / 10);
  int length = info ? instruction_length(info->form) : 2;
  return start + length <= CPU::kMemorySize;
}

TEST(OperationWordSweep, EveryWordRunsOrRaisesItsErrorSafely) {
  auto cpu = std::make_unique<CPU>(nullptr);
  cpu->program_start = 0;
  cpu->program_end = CPU::kLastByteAddress;
  const int placements[] = {CPU::kProgramOrigin,  CPU::kMemorySize - 7, CPU::kMemorySize - 6,
                            CPU::kMemorySize - 5, CPU::kMemorySize - 4, CPU::kMemorySize - 3,
                            CPU::kMemorySize - 2, CPU::kMemorySize - 1};
  long steps = 0;
  long wrong = 0;
  std::ostringstream first_wrong;
  for (int word = 0; word < 65536; ++word) {
    for (size_t p = 0; p < count(placements); ++p) {
      for (int variant = 0; variant < 3 * static_cast<int>(count(kRegisterBytes)); ++variant) {
        int start = placements[p];
        int reg = kRegisterBytes[variant % count(kRegisterBytes)];
        int value = kOperandValues[(word * 7 + variant * 3 + p) % count(kOperandValues)];
        for (int n = 0; n < CPU::kRegisterCount; ++n) {
          cpu->int_registers[n] = kIntRegisters[(n + word + variant) % count(kIntRegisters)];
          cpu->float_registers[n] = kFloatRegisters[(n + word) % count(kFloatRegisters)];
        }
        cpu->sp = kStackPointers[(word + variant + p) % count(kStackPointers)];
        cpu->compare = static_cast<unsigned char>(word);
        cpu->halted = 0;
        cpu->pc = start;
        place(*cpu, start, word, reg, value);

        int result = cpu->Step();
        ++steps;

        // An illegal word, or one whose bytes would leave memory, halts with pc on it.
        bool illegal = !instruction_info(word / 10) || !fits(start, word) ||
                       (instruction_info(word / 10)->form == InstructionForm::kTwoOperand &&
                        (reg < 0 || reg > 7));
        bool ok = word / 10 == kEndInstruction && fits(start, word)
                      ? result == 1 && cpu->pc == start && !cpu->halted
                      : !illegal || (result == 0 && cpu->halted && cpu->pc == start);
        if (!ok && wrong++ == 0) {
          first_wrong << "word " << word << " at " << start << " register byte " << reg
                      << " operand " << value;
        }
      }
    }
  }
  EXPECT_EQ(steps, 65536L * 8 * 3 * static_cast<long>(count(kRegisterBytes)));
  EXPECT_EQ(wrong, 0) << "first: " << first_wrong.str();
}

}  // namespace
