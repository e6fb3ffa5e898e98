#include "ui/editor/SourceStyle.h"

#include <cstring>

#include "assembler/AddressingScheme.h"
#include "assembler/Assembler.h"
#include "assembler/InstructionSlips.h"
#include "assembler/SourceCharacters.h"
#include "assembler/SourceTokens.h"
#include "machine/InstructionSet.h"

namespace {

using source_characters::is_blank;
using source_characters::is_line_end;

// Walks the statements of a run of lines and writes each character's style, following the
// assembler's reading of the language statement by statement. Where the assembler would stop at
// an error, styling goes on with the next line.
class Styler {
 public:
  Styler(const char* text, int length, char* styles)
      : text_(text), length_(length), styles_(styles) {}

  SourceParts Run(SourcePart* part) {
    // Blanks between the parts of a statement stay plain.
    Paint(0, length_, kPlainStyle);
    SourceParts starts;
    int p = 0;
    while (p < length_) {
      const char c = text_[p];
      // A zero byte, which a file may hold, is plain; styling goes on behind it.
      const StatementKind kind =
          c == '\0' ? StatementKind::kSpace : statement_kind(c, *part == SourcePart::kData);
      switch (kind) {
        case StatementKind::kSpace:
          Paint(p, p + 1, kPlainStyle);
          ++p;
          break;
        case StatementKind::kComment:
          p = Paint(p, LineEnd(p), kCommentStyle);
          break;
        case StatementKind::kLabelDefinition:
          p = LabelDefinition(p);
          break;
        case StatementKind::kDataDirective:
          p = DataDirective(p);
          break;
        case StatementKind::kInstruction: {
          if (*part == SourcePart::kData) {
            *part = SourcePart::kCode;
            starts.code = p;
          }
          const int statement = p;
          if (Instruction(&p, *part == SourcePart::kBehindEnd) && *part == SourcePart::kCode) {
            *part = SourcePart::kBehindEnd;
            starts.first_end = statement;
          }
          break;
        }
      }
    }
    return starts;
  }

 private:
  // Styles [from, to) and returns to.
  int Paint(int from, int to, SourceStyle style) {
    if (to > from) std::memset(styles_ + from, style, static_cast<size_t>(to - from));
    return to;
  }
  int LineEnd(int p) const {
    while (p < length_ && !is_line_end(text_[p])) ++p;
    return p;
  }
  int SkipBlanks(int p) const {
    while (p < length_ && is_blank(text_[p])) ++p;
    return p;
  }
  // The end of the word at p: up to a blank or the end of the line.
  int WordEnd(int p) const {
    while (p < length_ && !is_blank(text_[p]) && !is_line_end(text_[p])) ++p;
    return p;
  }
  int Offset(const char* p) const { return static_cast<int>(p - text_); }
  // A label name from its ":"; a name longer than the assembler takes is a warning.
  int Name(int colon, SourceStyle style) {
    int end = Offset(label_name_end(text_ + colon));
    bool too_long = end - colon > Assembler::kMaxLabelLength;
    return Paint(colon, end, too_long ? kWarningStyle : style);
  }
  // What the assembler ignores behind a statement, up to the end of the line.
  int Ignored(int p) { return Paint(p, LineEnd(p), kCommentStyle); }

  int LabelDefinition(int p) { return Ignored(Name(p, kLabelDefinitionStyle)); }

  int DataDirective(int p) {
    const DataDirectiveToken directive = read_data_directive(text_ + p);
    const int body = Offset(directive.body);
    if (directive.kind == DirectiveKind::kString) {
      Paint(p, body, kDirectiveStyle);
      return Ignored(Paint(body, Offset(directive.body_end), kStringStyle));
    }
    if (directive.kind == DirectiveKind::kUnknown) {
      // The assembler reports the "#" and reads on behind it.
      return Paint(p, p + 1, kWarningStyle);
    }
    if (!directive.body_end) return Ignored(Paint(p, body, kWarningStyle));
    Paint(p, body, kDirectiveStyle);
    return Ignored(Paint(body, Offset(directive.body_end), kImmediateStyle));
  }

  // Styles the instruction at *p, marks its slips and moves *p behind it; true for "end".
  bool Instruction(int* p, bool behind_end) {
    const InstructionInfo* info = instruction_at(text_ + *p);
    if (!info) {
      *p = Unreadable(*p);
      return false;
    }
    const int statement = *p;
    *p = InstructionText(statement, *info);
    const InstructionSlips slips = instruction_slips(text_ + statement, *info, behind_end);
    for (int i = 0; i < slips.count; ++i) {
      Paint(statement + slips.slips[i].start, statement + slips.slips[i].end, kWarningStyle);
    }
    return info->number == kEndInstruction;
  }

  // Styles the instruction as it reads, without its slips; returns the end of what it takes.
  int InstructionText(int p, const InstructionInfo& info) {
    int q = Paint(p, p + static_cast<int>(std::strlen(info.mnemonic)), kMnemonicStyle);
    if (info.form == InstructionForm::kTwoOperand) {
      q = SkipBlanks(q);
      if (which_register(text_ + q) < 0) return Unreadable(q);
      q = SkipBlanks(Paint(q, q + 1, kRegisterStyle));
      return Operand(q);
    }
    if (info.form == InstructionForm::kOneOperand) return Operand(SkipBlanks(q));
    if (info.number == kRetInstruction) return Ignored(q);
    // "stack", "rest", "exit" and "end" swallow the one character behind them; reading goes on
    // from there with the next statement.
    if (q >= length_ || text_[q] == '\0') return q;
    bool visible = !is_blank(text_[q]) && !is_line_end(text_[q]);
    return Paint(q, q + 1, visible ? kCommentStyle : kPlainStyle);
  }

  // Text where a register or an operand must stand and none can be read: the assembler stops here.
  int Unreadable(int p) {
    int end = WordEnd(p);
    Paint(p, end, kWarningStyle);
    return Paint(end, LineEnd(end), kPlainStyle);
  }

  // Styles the operand at p and what the assembler ignores behind it.
  int Operand(int p) {
    const OperandToken operand = read_operand(text_ + p);
    if (operand.scheme < 0) return Unreadable(p);
    const int end = Offset(operand.end);
    switch (operand.scheme) {
      case kImmediate:
        Paint(p, end, kImmediateStyle);
        break;
      case kRegisterScheme:
      case kStackPointerScheme:
        Paint(p, end, kRegisterStyle);
        break;
      case kIndirect:
      case kDirect:
        Paint(p, end, kAddressStyle);
        break;
      case kLabelAddress:
        Paint(p, p + 1, kImmediateStyle);
        Name(p + 1, kLabelReferenceStyle);
        break;
      case kRegisterIndirect:
        Paint(p, p + 1, kAddressStyle);
        Paint(p + 1, p + 2, kRegisterStyle);
        Paint(p + 2, end, kAddressStyle);
        break;
      case kLabelIndirect:
        Paint(p, p + 1, kAddressStyle);
        Paint(Name(p + 1, kLabelReferenceStyle), end, kAddressStyle);
        break;
      default:
        Name(p, kLabelReferenceStyle);
        break;
    }
    return Ignored(end);
  }

  const char* text_;
  int length_;
  char* styles_;
};

}  // namespace

SourceParts style_source(const char* text, int length, SourcePart* part, char* styles) {
  return Styler(text, length, styles).Run(part);
}
