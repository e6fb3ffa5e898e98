/*
 * Writes a decoded instruction back as assembler source, and a float as short text that reads back
 * unchanged. instruction_text chooses the layout by the instruction's form, operand_text the
 * notation by its addressing scheme, and the label schemes look up a name through label_name
 * before they settle for the number. Nothing is kept between calls, so the assembler passed in
 * must be the one that assembled the program shown.
 */
#include "runner/InstructionText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembler/AddressingScheme.h"
#include "assembler/Assembler.h"
#include "assembler/SourceTokens.h"
#include "assembler/UnfilledLabelOperand.h"
#include "machine/CPU.h"

namespace {

// The name of a label with this address, or the name of the label operand left unfilled with
// this value; empty when there is none.
std::string label_name(const Assembler& assembler, int value) {
  // When several labels share an address, the first in the table gives the name. The second bound
  // keeps the loop within the table.
  for (int i = 0; i < assembler.label_count && i < Assembler::kMaxLabels; ++i) {
    if (assembler.labels[i].address == value) return assembler.labels[i].name;
  }
  if (!assembler.source_copy) return "";
  if (!assembler.IsUnfilledLabelOperand(value)) return "";
  const int position = unfilled_label_position(value);
  const int length = static_cast<int>(std::strlen(assembler.source_copy));
  // The position comes out of an operand's value, so it is checked against the source's length,
  // and must point at a colon, before any text is cut out there. The name returned starts with
  // that colon.
  if (position < 0 || position >= length || assembler.source_copy[position] != ':') return "";
  const char* colon = assembler.source_copy + position;
  return std::string(colon, label_name_end(colon));
}

std::string register_letter(int number) {
  // A number that is no register is still printed, -1 as "?-1", so that a damaged instruction can
  // be shown.
  if (number < 0 || number >= CPU::kRegisterCount) return "?" + std::to_string(number);
  return std::string(1, static_cast<char>('A' + number));
}

std::string label_or_number(const Assembler& assembler, int value) {
  const std::string name = label_name(assembler, value);
  return name.empty() ? std::to_string(value) : name;
}

std::string operand_text(const DecodedInstruction& instruction, const Assembler& assembler) {
  const int value = instruction.value;
  // A target is written bare whatever its scheme, without the "#" or brackets the switch below
  // would add.
  if (instruction.info->operand == OperandKind::kTarget) {
    return instruction.scheme == kLabelScheme ? label_or_number(assembler, value)
                                              : std::to_string(value);
  }
  switch (instruction.scheme) {
    case kImmediate:
      if (instruction.info->operand == OperandKind::kFloatSource) {
        float number;
        // The operand holds the float's bits, not a converted number: the value 1065353216 is the
        // float 1.0 and prints as "#1.0".
        std::memcpy(&number, &value, sizeof number);
        return "#" + float_text(number);
      }
      return "#" + std::to_string(value);
    case kIndirect:
      return "(" + std::to_string(value) + ")";
    case kRegisterScheme:
      return register_letter(value);
    case kDirect:
      return std::to_string(value);
    case kLabelScheme:
      return label_or_number(assembler, value);
    case kRegisterIndirect:
      return "(" + register_letter(value) + ")";
    case kLabelIndirect:
      return "(" + label_or_number(assembler, value) + ")";
    case kLabelAddress:
      return "#" + label_or_number(assembler, value);
    case kStackPointerScheme:
      return "SP";
    default:
      return "<scheme " + std::to_string(instruction.scheme) + ": " + std::to_string(value) + ">";
  }
}
}  // namespace

std::string instruction_text(const DecodedInstruction& instruction, const Assembler& assembler) {
  // This test has to come first, because everything below reads info.
  if (!instruction.info) return "(operation word " + std::to_string(instruction.word) + ")";
  std::string text = instruction.info->mnemonic;
  if (!instruction.complete) return text + " (cut off at the end of memory)";
  switch (instruction.info->form) {
    case InstructionForm::kTwoOperand:
      return text + " " + register_letter(instruction.reg) + " " +
             operand_text(instruction, assembler);
    case InstructionForm::kOneOperand:
      return text + " " + operand_text(instruction, assembler);
    case InstructionForm::kNoOperand:
      return text;
  }
  return text;
}

std::string float_text(float value) {
  // NaN equals nothing, itself included, so the read-back tests below could never accept it.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f || (magnitude >= 1e-4f && magnitude < 1e7f)) {
    // Plain notation with as few decimals as read back the same value.
    for (int decimals = 1; decimals <= 12; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
      // The first text that reads back wins: 0.25 fails with one decimal and passes with two,
      // while 3 becomes "3.0". Twelve decimals leave nine significant digits even near 0.0001,
      // enough to tell any two floats apart.
      if (std::strtof(text, nullptr) == value) return text;
    }
  }
  // Starting at precision 1 keeps a decimal point in the text: 1e7 becomes "1.0e+07".
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}
