/*
 * Makes a trace line for a machine step by setting the machine's state after the step against a
 * snapshot taken before it. Before decodes the instruction at pc and saves the registers, sp, the
 * comparison and the error code; After must follow that same step, since Line compares with
 * whatever was saved last. A register is listed when the instruction was due to write it or when
 * its value changed, so storing an equal value still shows.
 */
#include "runner/InstructionTracer.h"

#include <algorithm>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "runner/HeadlessRunner.h"

namespace {
// Where the effects start: behind the address (10 characters) and the instruction.
constexpr size_t kEffectsColumn = 36;

std::string int_register_name(int n) {
  return std::string(1, static_cast<char>('A' + n));
}
std::string float_register_name(int n) {
  return "F" + int_register_name(n);
}

std::string number_text(float value) {
  char text[32];
  // %g keeps six significant digits, so this is short rather than exact: 16777216 shows as
  // 1.67772e+07.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

bool is_compare(const InstructionInfo& info) {
  // Comparisons have the shape of an instruction that writes its register, but leave their result
  // in the compare field, so they are told apart by their handler.
  return info.two_operand == &CPU::Cmp || info.two_operand == &CPU::FCmp;
}

bool is_source(OperandKind kind) {
  return kind == OperandKind::kIntSource || kind == OperandKind::kFloatSource;
}

// Bits 0..7: integer registers A..H; bits 8..15: float registers FA..FH.
unsigned written_registers(const DecodedInstruction& instruction) {
  const InstructionInfo& info = *instruction.info;
  // All sixteen bits set: this instruction counts as writing every register of both files.
  if (info.no_operand == &CPU::Rest) return 0xFFFF;
  int file_offset = -1;
  int number = -1;
  // With a source operand the register is the one written. With a destination operand it is the
  // operand that is written, which matters here only if it is a register.
  if (info.form == InstructionForm::kTwoOperand && is_source(info.operand) && !is_compare(info)) {
    file_offset = info.register_file == RegisterFile::kFloat ? 8 : 0;
    number = instruction.reg;
  } else if (instruction.scheme == kRegisterScheme &&
             (info.operand == OperandKind::kIntDestination4 ||
              info.operand == OperandKind::kIntDestination1)) {
    file_offset = 0;
    number = instruction.value;
  } else if (instruction.scheme == kRegisterScheme &&
             info.operand == OperandKind::kFloatDestination) {
    file_offset = 8;
    number = instruction.value;
  }
  // This also catches the -1 of an instruction that writes no register, and keeps the shift in
  // range. Register B gives 1 << 1 = 2, and FC gives 1 << 10 = 1024.
  if (number < 0 || number >= CPU::kRegisterCount) return 0;
  return 1u << (file_offset + number);
}

std::string memory_written(const DecodedInstruction& instruction, const CPU& cpu, int sp_before) {
  const InstructionInfo& info = *instruction.info;
  const int address = cpu.last_write;
  if (info.no_operand == &CPU::Stack) {
    // Sixteen registers of four bytes fill 64 bytes, and the end shown is inclusive: from sp 1000
    // the range is [1000..1063].
    return "[" + std::to_string(sp_before) + ".." + std::to_string(sp_before + 63) +
           "]=A..H,FA..FH";
  }
  std::string text = "[" + std::to_string(address) + "]=";
  if (info.operand == OperandKind::kIntDestination1 || info.one_operand == &CPU::BPush) {
    const int byte = cpu.memory[address];
    text += std::to_string(byte);
    // Only printable ASCII is shown as a character too; a newline byte would otherwise break the
    // trace line in two.
    if (byte >= 32 && byte < 127) text += std::string(" '") + static_cast<char>(byte) + "'";
    return text;
  }
  // A four-byte read from here would run past the end of memory.
  if (address > CPU::kLastWordAddress) return text + "?";
  if (info.operand == OperandKind::kFloatDestination ||
      (info.form == InstructionForm::kOneOperand && info.operand == OperandKind::kFloatSource)) {
    float value;
    std::memcpy(&value, cpu.memory + address, sizeof value);
    return text + number_text(value);
  }
  int value;
  std::memcpy(&value, cpu.memory + address, sizeof value);
  return text + std::to_string(value);
}
}  // namespace

std::string compare_text(unsigned char compare) {
  switch (compare) {
    case 0:
      return "EQ";
    case 1:
      return "GT";
    // 255 is -1 held in an unsigned byte.
    case 255:
      return "LT";
    default:
      return std::to_string(compare);
  }
}

void InstructionTracer::Before(const CPU& cpu) {
  inside_ = inside_program(cpu, cpu.pc);
  // Decoding has to happen before the step, because the instruction may overwrite its own bytes or
  // move pc.
  instruction_ = decode_instruction(cpu, cpu.pc);
  std::memcpy(int_registers_, cpu.int_registers, sizeof int_registers_);
  std::memcpy(float_registers_, cpu.float_registers, sizeof float_registers_);
  sp_ = cpu.sp;
  compare_ = cpu.compare;
  error_code_ = cpu.error_code;
}

void InstructionTracer::After(const CPU& cpu, const Assembler& assembler, int ended) {
  // Output may be buffered, so a failed write can show in Failed() some lines later.
  std::fprintf(out_, "%s\n", Line(cpu, assembler, ended).c_str());
}

std::string InstructionTracer::Line(const CPU& cpu, const Assembler& assembler, int ended) const {
  char address[16];
  std::snprintf(address, sizeof address, "%8d  ", instruction_.address);
  std::string line = address;
  line += inside_ ? instruction_text(instruction_, assembler) : "(outside the program)";
  if (ended) return line;

  const bool executed = inside_ && instruction_.info && instruction_.complete;
  // Only an error that arose in this step counts, not one that was already there.
  const bool failed = cpu.error_code != 0 && error_code_ == 0;
  std::string effects;
  auto add = [&effects](const std::string& effect) {
    if (!effects.empty()) effects += ' ';
    effects += effect;
  };

  // What the instruction means to write, unless an error cut it short; and whatever changed.
  unsigned registers = executed && !failed ? written_registers(instruction_) : 0;
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (cpu.int_registers[n] != int_registers_[n]) registers |= 1u << n;
    // Comparing bytes tells 0.0 from -0.0 and does not report an unchanged NaN as a change, as !=
    // would.
    if (std::memcmp(&cpu.float_registers[n], &float_registers_[n], sizeof(float)) != 0) {
      registers |= 1u << (8 + n);
    }
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (registers & (1u << n))
      add(int_register_name(n) + "=" + std::to_string(cpu.int_registers[n]));
  }
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (registers & (1u << (8 + n))) {
      add(float_register_name(n) + "=" + number_text(cpu.float_registers[n]));
    }
  }
  if (executed && cpu.last_write >= 0) add(memory_written(instruction_, cpu, sp_));
  // A comparison is shown even when it gives the same result as the one before.
  if ((executed && is_compare(*instruction_.info)) || cpu.compare != compare_) {
    add("compare=" + compare_text(cpu.compare));
  }
  if (cpu.sp != sp_) add("sp=" + std::to_string(cpu.sp));
  // An instruction of length 7 at 10014 would go on to 10021; any other pc is printed.
  if (executed && cpu.pc != instruction_.address + instruction_.length) {
    add("pc=" + std::to_string(cpu.pc));
  }
  if (failed) add("error: " + describe_machine_error(cpu, assembler));

  if (effects.empty()) return line;
  // Short lines are padded to the common column, and a longer one gets a single space: 20
  // characters grow to 36, 40 to 41.
  line.resize(std::max(line.size() + 1, kEffectsColumn), ' ');
  return line + effects;
}
