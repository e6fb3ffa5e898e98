#include "assembler/Assembler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "assembler/AddressingScheme.h"
#include "assembler/InstructionSlips.h"
#include "assembler/SourceCharacters.h"
#include "assembler/SourceTokens.h"
#include "assembler/UndefinedLabelWarnings.h"
#include "assembler/UnfilledLabelOperand.h"
#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "machine/InstructionSet.h"

namespace {
// Messages go to the standard error stream until someone who shows them takes over.
void print_message(const char* message, void*) {
  std::fprintf(stderr, "%s\n", message);
}
}  // namespace

namespace {
constexpr int kMemorySize = CPU::kMemorySize;
// The longest statement text an "illegal instruction" message quotes.
constexpr int kQuotedStatementLength = 256;

using source_characters::is_blank;
using source_characters::is_line_end;
using source_characters::is_name_char;

const char* skip_to_line_end(const char* p) {
  while (!is_line_end(*p)) ++p;
  return p;
}

// Length of the label name that starts at the ":", counted no further than one character past
// the longest name allowed, so that a runaway name costs no more than a legal one.
int name_length(const char* colon) {
  int n = 0;
  while (n <= Assembler::kMaxLabelLength && is_name_char(colon[n])) ++n;
  return n;
}

bool is_label_scheme(int scheme) {
  return scheme == kLabelScheme || scheme == kLabelIndirect || scheme == kLabelAddress;
}

// Register letters and "SP" arrive as character codes; memory holds their numbers.
int operand_value(int scheme, int value) {
  bool letter =
      scheme == kRegisterScheme || scheme == kRegisterIndirect || scheme == kStackPointerScheme;
  return letter ? value - 'A' : value;
}

int get_int(const unsigned char* memory, int address) {
  unsigned bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<unsigned>(memory[address + i]) << (8 * i);
  return static_cast<int>(bits);
}
}  // namespace

Assembler::Assembler()
    : cpu(nullptr),
      label_count(0),
      reference_count(0),
      next_address(CPU::kProgramOrigin),
      source_copy(nullptr),
      error(0),
      source_mapped(false),
      message_sink(print_message),
      message_context(nullptr),
      map_end_(CPU::kProgramOrigin),
      counted_to_(nullptr),
      counted_line_(1) {
  // The label table is left as it comes: nothing reads past label_count, and touching all of it
  // would cost a quarter of a megabyte of page faults at every start of zibrun.
}

Assembler::~Assembler() {
  delete[] source_copy;
}

AssemblyResult Assembler::Assemble(CPU* machine, std::string_view text) {
  if (!machine) {
    AssemblyResult refused;
    refused.error = 1;
    return refused;
  }
  if (!KeepText(text)) {
    // The previous program and its text stay as they were.
    AssemblyResult refused;
    refused.error = 1;
    refused.message = "Error: Not enough memory to assemble the text.";
    if (message_sink) message_sink(refused.message.c_str(), message_context);
    return refused;
  }
  Assemble(machine, source_copy);
  return Result();
}

bool Assembler::KeepText(std::string_view text) {
  char* copy = new (std::nothrow) char[text.size() + 1];
  if (!copy) return false;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  delete[] source_copy;
  source_copy = copy;
  return true;
}

AssemblyResult Assembler::Result() const {
  AssemblyResult result;
  result.error = error;
  if (failure_ >= 0) {
    const AssemblerMessage& failure = messages[static_cast<size_t>(failure_)];
    result.message = failure.text;
    result.line = failure.line;
    result.position = failure.position;
  }
  result.warnings = warnings;
  return result;
}

int Assembler::Assemble(CPU* machine, char* text) {
  if (!machine || !text || text != source_copy) return 1;
  error = 0;
  failure_ = -1;
  messages.clear();
  undefined_labels.clear();
  labels_behind_end.clear();
  warnings.clear();
  counted_to_ = text;
  counted_line_ = 1;
  source_mapped = false;
  next_address = CPU::kProgramOrigin;
  reference_count = 0;
  label_count = 0;
  cpu = machine;
  cpu->ClearMemory();
  // Entries are written only from the program's origin up to the location counter, so only that
  // stretch of the previous assembly needs clearing.
  source_map.Clear(CPU::kProgramOrigin, map_end_);

  bool in_code_part = false;
  bool end_seen = false;
  const char* p = text;
  while (error == 0) {
    // Blank lines and blanks at the end of the text are free.
    while (*p != '\0' && statement_kind(*p, !in_code_part) == StatementKind::kSpace) ++p;
    if (*p == '\0') break;
    switch (statement_kind(*p, !in_code_part)) {
      case StatementKind::kComment:
        p = CommentLine(p);
        break;
      case StatementKind::kLabelDefinition:
        p = LabelDefinition(p);
        break;
      case StatementKind::kDataDirective:
        p = DataDirective(p);
        break;
      default:
        if (!in_code_part) {
          in_code_part = true;
          cpu->program_start = cpu->pc = next_address;
        }
        p = Statement(p, &end_seen);
        break;
    }
  }
  map_end_ = std::min(next_address + 1, CPU::kMemorySize);

  if (!end_seen) {
    // Where the first pass stopped: at an earlier error, or else at the last character of the
    // text, so that the message leads to the program's last line rather than past it.
    if (error == 0) {
      while (p > text && (is_blank(p[-1]) || p[-1] == '\r' || p[-1] == '\n')) --p;
      if (p > text) --p;
    }
    Fail(p, "Error: No end instruction found.");
    return error;
  }
  ResolveLabels();
  for (const UndefinedLabel& label : undefined_labels)
    warnings.push_back({undefined_label_warning(label), label.position, label.line, true});
  std::stable_sort(
      warnings.begin(), warnings.end(),
      [](const AssemblerWarning& a, const AssemblerWarning& b) { return a.position < b.position; });
  source_mapped = true;
  return error;
}

const char* Assembler::Statement(const char* text, bool* end_seen) {
  const InstructionInfo* info = instruction_at(text);
  if (!info) {
    char quoted[kQuotedStatementLength + 1];
    int n = 0;
    // The statement as written, without its comment and the blanks before it.
    while (n < kQuotedStatementLength && !is_line_end(text[n]) && text[n] != ';') {
      quoted[n] = text[n];
      ++n;
    }
    // Cut short, the quote ends before a character whose bytes do not all fit: the message
    // stays UTF-8, as the text is.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    while (n > 0 && (quoted[n - 1] == ' ' || quoted[n - 1] == '\t')) --n;
    quoted[n] = '\0';
    Fail(text, "Error: Illegal instruction error on line %d: %s.", LineOf(text), quoted);
    return text;
  }
  if (!Fits(text, 1)) return text;
  source_map.At(next_address).line = Position(text);

  const bool behind_end = *end_seen;
  const char* p = text + std::strlen(info->mnemonic);
  unsigned short base = static_cast<unsigned short>(info->number * 10);
  if (info->form == InstructionForm::kTwoOperand) {
    p = TwoArgument(p, base);
  } else if (info->form == InstructionForm::kOneOperand) {
    p = OneArgument(p, base);
  } else if (info->number == kRetInstruction) {
    p = NoArgument(p, base);
  } else {
    // "stack", "rest", "exit" and "end" swallow the one character behind them; a comment may
    // follow them on their line, other text is read as a statement of its own.
    if (!Fits(text, 2)) return p;
    put_operation_word(cpu->memory, next_address, base);
    cpu->program_end = next_address;
    next_address += 2;
    if (info->number == kEndInstruction) *end_seen = true;
  }
  if (error == 0) WarnOfSlips(text, *info, behind_end);
  if (*p != '\0') ++p;
  return p;
}

void Assembler::WarnOfSlips(const char* text, const InstructionInfo& info, bool behind_end) {
  const InstructionSlips found = instruction_slips(text, info, behind_end);
  for (int i = 0; i < found.count; ++i) {
    const Slip& slip = found.slips[i];
    const int line = LineOf(text);
    warnings.push_back({slip_warning(slip, text, line), Position(text) + slip.start, line, false});
    if (slip.kind == SlipKind::kLabelBehindEnd) {
      const std::string name(text + slip.read_start,
                             static_cast<size_t>(slip.read_end - slip.read_start));
      labels_behind_end.push_back({name, Position(text) + slip.read_start, line});
    }
  }
}

const char* Assembler::DataDirective(const char* text) {
  const DataDirectiveToken directive = read_data_directive(text);
  if (directive.kind == DirectiveKind::kString) {
    long long length = directive.body_end - directive.body;
    if (!Fits(text, length + 1)) return text;
    std::memcpy(cpu->memory + next_address, directive.body, static_cast<size_t>(length));
    cpu->memory[next_address + length] = 0;
    next_address += static_cast<int>(length) + 1;
    return skip_to_line_end(directive.body_end);
  }
  if (directive.kind == DirectiveKind::kUnknown) {
    // Not fatal: reading goes on behind the "#".
    Report(text, "Error: Illegal constant instruction error.");
    return text + 1;
  }

  const DirectiveKind kind = directive.kind;
  const char* number = directive.body;
  if (kind == DirectiveKind::kByte) {
    if (!Fits(text, 1)) return text;
    cpu->memory[next_address] = static_cast<unsigned char>(read_decimal_int(number));
    next_address += 1;
  } else if (kind == DirectiveKind::kInt) {
    if (!Fits(text, 4)) return text;
    put_int32(cpu->memory, next_address, read_decimal_int(number));
    next_address += 4;
  } else if (kind == DirectiveKind::kFloat) {
    if (!Fits(text, 4)) return text;
    float value = to_single(read_decimal_double(number));
    int bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_int32(cpu->memory, next_address, bits);
    next_address += 4;
  } else {
    int count = read_decimal_int(number);
    if (count > 0) {
      if (!Fits(text, count)) return text;
      next_address += count;
    }
  }
  return skip_to_line_end(number);
}

const char* Assembler::CommentLine(const char* text) {
  if (!Fits(text, 1)) return text;
  source_map.At(next_address).line = Position(text);
  return skip_to_line_end(text);
}

const char* Assembler::LabelDefinition(const char* text) {
  if (!Fits(text, 1)) return text;
  source_map.At(next_address).label = Position(text);
  if (label_count == kMaxLabels) {
    Fail(text, "Error: Too many labels (at most %d) on line %d", kMaxLabels, LineOf(text));
    return text;
  }
  int length = name_length(text);
  if (length > kMaxLabelLength) {
    Fail(text, "Error: Label name too long (at most %d characters) on line %d", kMaxLabelLength,
         LineOf(text));
    return text;
  }
  Label& label = labels[label_count++];
  std::memcpy(label.name, text, static_cast<size_t>(length));
  label.name[length] = '\0';
  label.address = next_address;
  return skip_to_line_end(text);
}

const char* Assembler::TwoArgument(const char* text, unsigned short base) {
  const char* p = skip_blanks(text);
  int reg = which_register(p);
  if (reg < 0) {
    Fail(p, "Error: Illegal register number");
    return p;
  }
  p = skip_blanks(p + 1);
  const OperandToken operand = read_operand(p, source_copy);
  if (operand.scheme < 0) {
    Fail(p, "Error: Illegal addressing scheme.");
    return p;
  }
  if (!RecordReference(operand.scheme, p, operand.value) || !Fits(p, 7)) return p;
  next_address +=
      encode_instruction(cpu->memory, next_address, InstructionForm::kTwoOperand,
                         base + operand.scheme, reg, operand_value(operand.scheme, operand.value));
  return skip_to_line_end(p);
}

const char* Assembler::OneArgument(const char* text, unsigned short base) {
  const char* p = skip_blanks(text);
  const OperandToken operand = read_operand(p, source_copy);
  if (operand.scheme < 0) {
    Fail(p, "Error: Illegal addressing scheme.");
    return p;
  }
  if (!RecordReference(operand.scheme, p, operand.value) || !Fits(p, 6)) return p;
  next_address +=
      encode_instruction(cpu->memory, next_address, InstructionForm::kOneOperand,
                         base + operand.scheme, 0, operand_value(operand.scheme, operand.value));
  return skip_to_line_end(p);
}

const char* Assembler::NoArgument(const char* text, unsigned short code) {
  const char* p = skip_blanks(text);
  if (!Fits(p, 2)) return p;
  put_operation_word(cpu->memory, next_address, code);
  next_address += 2;
  return skip_to_line_end(p);
}

bool Assembler::RecordReference(int scheme, const char* operand, int unfilled) {
  if (!is_label_scheme(scheme)) return true;
  const char* colon = scheme == kLabelScheme ? operand : operand + 1;
  // A name no definition can have would stay unresolved without a word; say so instead.
  if (name_length(colon) > kMaxLabelLength) {
    Fail(colon, "Error: Label name too long (at most %d characters) on line %d", kMaxLabelLength,
         LineOf(colon));
    return false;
  }
  if (reference_count == kMaxReferences) {
    Fail(colon, "Error: Too many label references (at most %d) on line %d", kMaxReferences,
         LineOf(colon));
    return false;
  }
  references[reference_count++] = unfilled;
  return true;
}

// Walks the instructions from the program's start to the first "end" and resolves the label
// operands. Only label schemes are patched, so no ordinary number is ever mistaken for a reference.
void Assembler::ResolveLabels() {
  int a = cpu->program_start;
  if (a >= cpu->program_end) return;
  for (;;) {
    if (a > cpu->program_end) {
      Fail(SourceBefore(cpu->program_end), "Error: No end statement inserted.");
      return;
    }
    const DecodedInstruction instruction = decode_instruction(*cpu, a);
    const InstructionInfo* info = instruction.info;
    if (!info) {
      Fail(SourceBefore(a), "Error: Illegal instruction inserted at %d.", a);
      return;
    }
    if (info->number == kEndInstruction) return;
    bool label_operand = is_label_scheme(instruction.scheme);
    if (info->form == InstructionForm::kTwoOperand) {
      if (label_operand) ReplaceLabel(a + 3);
    } else if (info->form == InstructionForm::kOneOperand) {
      if (label_operand) ReplaceLabel(a + 2);
    }
    a += instruction.length;
  }
}

void Assembler::ReplaceLabel(int address) {
  if (!cpu || !source_copy || address < 0 || address > CPU::kLastWordAddress) return;
  int value = get_int(cpu->memory, address);
  if (!IsUnfilledLabelOperand(value)) return;
  const char* name = source_copy + unfilled_label_position(value);
  int length = name_length(name);
  if (const Label* label = FindLabel(std::string_view(name, static_cast<size_t>(length)))) {
    put_int32(cpu->memory, address, label->address);
    return;
  }
  // The operand stays unfilled, as before; the user hears of it as a warning.
  undefined_labels.push_back({std::string(name, static_cast<size_t>(length)),
                              unfilled_label_position(value), LineOf(name)});
}

bool Assembler::Fits(const char* at, long long bytes) {
  if (next_address + bytes <= kMemorySize) return true;
  Fail(at, "Error: Out of range memory address: %d", next_address);
  return false;
}

void Assembler::Send(const char* at, const char* format, va_list arguments) {
  char message[512];
  std::vsnprintf(message, sizeof message, format, arguments);
  messages.push_back({message, Position(at), LineOf(at)});
  if (message_sink) message_sink(message, message_context);
}

void Assembler::Report(const char* at, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Send(at, format, arguments);
  va_end(arguments);
}

void Assembler::Fail(const char* at, const char* format, ...) {
  error = 1;
  if (failure_ < 0) failure_ = static_cast<int>(messages.size());
  va_list arguments;
  va_start(arguments, format);
  Send(at, format, arguments);
  va_end(arguments);
}

const char* Assembler::SourceBefore(int address) const {
  for (int a = std::min(address, CPU::kMemorySize - 1); a >= CPU::kProgramOrigin; --a) {
    if (source_map[a].line != SourceMapEntry::kNone) return source_copy + source_map[a].line;
  }
  return source_copy;
}

int Assembler::LineOf(const char* position) const {
  if (!counted_to_ || position < counted_to_) {
    counted_to_ = source_copy;
    counted_line_ = 1;
  }
  counted_line_ += static_cast<int>(std::count(counted_to_, position, '\n'));
  counted_to_ = position;
  return counted_line_;
}

const Label* Assembler::FindLabel(std::string_view name) const {
  for (int i = 0; i < label_count && i < kMaxLabels; ++i) {
    if (name == labels[i].name) return &labels[i];
  }
  return nullptr;
}

bool Assembler::IsUnfilledLabelOperand(int value) const {
  const int count = std::min(reference_count, kMaxReferences);
  return std::find(references, references + count, value) != references + count;
}

const UndefinedLabel* Assembler::UnfilledLabel(int value, bool* behind_end) const {
  for (const std::vector<UndefinedLabel>* list : {&undefined_labels, &labels_behind_end}) {
    for (const UndefinedLabel& label : *list) {
      if (unfilled_label_operand(label.position) != value) continue;
      *behind_end = list == &labels_behind_end;
      return &label;
    }
  }
  return nullptr;
}
