/*
 * Holds the table that ties each mnemonic and instruction number to its form, operand kind and CPU
 * member, and the two lookups that start from text or from memory bytes. The small constexpr
 * builders fill a row so that at most one of its four member pointers is set. decode_instruction
 * goes from the operation word through instruction_info to the row, whose form then decides how
 * many more bytes are read. Rows must stay in number order, because instruction_info indexes the
 * table by number - 1.
 */
#include "machine/InstructionSet.h"

#include <cstring>

namespace {
using F = InstructionForm;
using R = RegisterFile;
using O = OperandKind;

// The builders initialise InstructionInfo by position, so the last four values must follow the
// order of its member pointers: two_operand, one_operand, jump, no_operand.
constexpr InstructionInfo two(const char* m, int n, R file, O kind,
                              void (CPU::*member)(char, char, int)) {
  return {m, n, F::kTwoOperand, file, kind, member, nullptr, nullptr, nullptr};
}
constexpr InstructionInfo one(const char* m, int n, O kind, void (CPU::*member)(char, int)) {
  return {m, n, F::kOneOperand, R::kNone, kind, nullptr, member, nullptr, nullptr};
}
// A jump has the same 6-byte form as other one-operand instructions, but its member takes only the
// target, with no scheme.
constexpr InstructionInfo jump(const char* m, int n, void (CPU::*member)(int)) {
  return {m, n, F::kOneOperand, R::kNone, O::kTarget, nullptr, nullptr, member, nullptr};
}
constexpr InstructionInfo none(const char* m, int n, void (CPU::*member)()) {
  return {m, n, F::kNoOperand, R::kNone, O::kNone, nullptr, nullptr, nullptr, member};
}
}  // namespace

// No mnemonic is the beginning of another, so the assembler may match them by prefix.
const InstructionInfo instruction_table[kInstructionCount] = {
    two("load", 1, R::kInteger, O::kIntSource, &CPU::Load),
    two("bload", 2, R::kInteger, O::kIntSource, &CPU::BLoad),
    two("fload", 3, R::kFloat, O::kFloatSource, &CPU::FLoad),
    two("store", 4, R::kInteger, O::kIntDestination4, &CPU::Store),
    two("bstore", 5, R::kInteger, O::kIntDestination1, &CPU::BStore),
    two("fstore", 6, R::kFloat, O::kFloatDestination, &CPU::FStore),
    two("add", 7, R::kInteger, O::kIntSource, &CPU::Add),
    two("fadd", 8, R::kFloat, O::kFloatSource, &CPU::FAdd),
    two("sub", 9, R::kInteger, O::kIntSource, &CPU::Sub),
    two("fsub", 10, R::kFloat, O::kFloatSource, &CPU::FSub),
    two("mult", 11, R::kInteger, O::kIntSource, &CPU::Mult),
    two("fmult", 12, R::kFloat, O::kFloatSource, &CPU::FMult),
    two("div", 13, R::kInteger, O::kIntSource, &CPU::Div),
    two("fdiv", 14, R::kFloat, O::kFloatSource, &CPU::FDiv),
    two("cmp", 15, R::kInteger, O::kIntSource, &CPU::Cmp),
    two("fcmp", 16, R::kFloat, O::kFloatSource, &CPU::FCmp),
    jump("ifeq", 17, &CPU::IfEq),
    jump("ifgt", 18, &CPU::IfGt),
    jump("iflt", 19, &CPU::IfLt),
    jump("ifne", 20, &CPU::IfNe),
    one("push", 21, O::kIntSource, &CPU::Push),
    one("bpush", 22, O::kIntSource, &CPU::BPush),
    one("fpush", 23, O::kFloatSource, &CPU::FPush),
    one("pop", 24, O::kIntDestination4, &CPU::Pop),
    one("bpop", 25, O::kIntDestination1, &CPU::BPop),
    one("fpop", 26, O::kFloatDestination, &CPU::FPop),
    none("stack", 27, &CPU::Stack),
    none("rest", 28, &CPU::Rest),
    jump("jmp", 29, &CPU::Jmp),
    jump("call", 30, &CPU::Call),
    none("ret", 31, &CPU::Ret),
    none("end", 32, nullptr),  // recognised by Step itself: it ends the run
    none("exit", 33, &CPU::Exit),
    two("or", 34, R::kInteger, O::kIntSource, &CPU::Or),
    two("and", 35, R::kInteger, O::kIntSource, &CPU::And),
    two("xor", 36, R::kInteger, O::kIntSource, &CPU::XOr),
    two("not", 37, R::kInteger, O::kIntSource, &CPU::Not),
    two("shiftl", 38, R::kInteger, O::kIntSource, &CPU::ShiftL),
    two("shiftr", 39, R::kInteger, O::kIntSource, &CPU::ShiftR),
    two("mod", 40, R::kInteger, O::kIntSource, &CPU::Mod),
    two("cvt", 41, R::kFloat, O::kIntSource, &CPU::Cvt),
    two("fcvt", 42, R::kInteger, O::kFloatSource, &CPU::FCvt),
};

// Only the beginning of the text is compared, so "load A 5" and "loadx" both find load; a caller
// that needs a whole word must check what follows. Empty text matches nothing.
const InstructionInfo* instruction_at(const char* text) {
  for (const InstructionInfo& info : instruction_table) {
    if (info.mnemonic[0] == text[0] &&
        std::strncmp(text, info.mnemonic, std::strlen(info.mnemonic)) == 0)
      return &info;
  }
  return nullptr;
}

// Fills the result in stages and returns at the first one that fails, so callers must test
// has_word, info and complete before relying on the later fields.
DecodedInstruction decode_instruction(const unsigned char* memory, int address) {
  DecodedInstruction instruction;
  instruction.address = address;
  // Two bytes must fit for the word to be read at all.
  if (address < 0 || address > CPU::kMemorySize - 2) return instruction;
  instruction.has_word = true;
  instruction.word = operation_word(memory, address);
  // Word 13 gives number 1 and scheme 3, a load; words 0 to 9 give number 0, which has no row.
  instruction.info = instruction_info(instruction_number(instruction.word));
  instruction.scheme = scheme_digit(instruction.word);
  // With no row the length stays at its default of 2 and complete stays false.
  if (!instruction.info) return instruction;
  instruction.length = instruction_length(instruction.info->form);
  // An instruction cut off by the end of memory keeps its info, scheme and full length, while reg
  // and value stay 0. A 7-byte form starting at kMemorySize - 6 ends here.
  if (address > CPU::kMemorySize - instruction.length) return instruction;
  instruction.complete = true;
  if (instruction.info->form == InstructionForm::kTwoOperand) {
    // Read as signed, so a byte of 255 becomes -1.
    instruction.reg = static_cast<signed char>(memory[address + 2]);
    // The value starts at an address of any alignment, hence memcpy rather than a pointer cast.
    std::memcpy(&instruction.value, memory + address + 3, sizeof instruction.value);
  } else if (instruction.info->form == InstructionForm::kOneOperand) {
    std::memcpy(&instruction.value, memory + address + 2, sizeof instruction.value);
  }
  return instruction;
}
