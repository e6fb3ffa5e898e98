#include "ui/editor/SourceStyle.h"

#include <cstring>

#include "assembler/AddressingScheme.h"
#include "assembler/Assembler.h"
#include "assembler/InstructionSlips.h"
#include "assembler/SourceCharacters.h"
#include "machine/InstructionSet.h"

namespace {

using source_characters::is_blank;
using source_characters::is_line_end;
using source_characters::is_name_char;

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
      char c = text_[p];
      if (is_blank(c) || c == '\r' || c == '\n' || c == '\0') {
        // A zero byte, which a file may hold, is plain; styling goes on behind it.
        Paint(p, p + 1, kPlainStyle);
        ++p;
      } else if (c == ';') {
        p = Paint(p, LineEnd(p), kCommentStyle);
      } else if (c == ':') {
        p = LabelDefinition(p);
      } else if (*part == SourcePart::kData && (c == '.' || c == '#')) {
        p = DataDirective(p);
      } else {
        if (*part == SourcePart::kData) {
          *part = SourcePart::kCode;
          starts.code = p;
        }
        const int statement = p;
        if (Instruction(&p, *part == SourcePart::kBehindEnd) && *part == SourcePart::kCode) {
          *part = SourcePart::kBehindEnd;
          starts.first_end = statement;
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
  int NameEnd(int colon) const {
    int p = colon;
    while (p < length_ && is_name_char(text_[p])) ++p;
    return p;
  }
  // The end of the number the decimal readers take at p, or -1 when it holds no digit.
  int NumberEnd(int p, bool floating) const {
    const char* end = number_end(text_ + p, floating);
    return end ? static_cast<int>(end - text_) : -1;
  }
  // A label name from its ":"; a name longer than the assembler takes is a warning.
  int Name(int colon, SourceStyle style) {
    int end = NameEnd(colon);
    bool too_long = end - colon > Assembler::kMaxLabelLength;
    return Paint(colon, end, too_long ? kWarningStyle : style);
  }
  // What the assembler ignores behind a statement, up to the end of the line.
  int Ignored(int p) { return Paint(p, LineEnd(p), kCommentStyle); }

  int LabelDefinition(int p) { return Ignored(Name(p, kLabelDefinitionStyle)); }

  int DataDirective(int p) {
    if (text_[p] == '.') {
      int stop = p + 1;
      while (stop < length_ && !is_line_end(text_[stop]) && text_[stop] != ';') ++stop;
      Paint(p, p + 1, kDirectiveStyle);
      return Ignored(Paint(p + 1, stop, kStringStyle));
    }
    char kind = p + 1 < length_ ? text_[p + 1] : '\0';
    if (kind != 'B' && kind != 'I' && kind != 'F' && kind != '(') {
      // The assembler reports the "#" and reads on behind it.
      return Paint(p, p + 1, kWarningStyle);
    }
    int number = p + 2;
    int end = NumberEnd(number, kind == 'F');
    if (end < 0) return Ignored(Paint(p, number, kWarningStyle));
    Paint(p, number, kDirectiveStyle);
    return Ignored(Paint(number, end, kImmediateStyle));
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
      if (which_register(const_cast<char*>(text_ + q)) < 0) return Unreadable(q);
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
    int value;
    int scheme = addressing_scheme(const_cast<char*>(text_ + p), &value);
    if (scheme < 0) return Unreadable(p);
    const int end = static_cast<int>(operand_end(text_ + p, scheme) - text_);
    switch (scheme) {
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
