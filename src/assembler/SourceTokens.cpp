/*
 * Finds where each piece of a statement ends by moving a pointer through zero-terminated text,
 * without copying any of it. statement_kind sorts a statement by its first character;
 * read_data_directive and read_operand then read the pieces, and both leave numbers to number_end.
 * The loops need no length, since the zero byte belongs to none of the character classes they
 * skip.
 */
#include "assembler/SourceTokens.h"

#include "assembler/AddressingScheme.h"
#include "assembler/SourceCharacters.h"
#include "machine/InstructionSet.h"

namespace {
using source_characters::is_blank;
using source_characters::is_digit;
using source_characters::is_line_end;
using source_characters::is_name_char;

const char* skip_digits(const char* p) {
  while (is_digit(*p)) ++p;
  return p;
}
}  // namespace

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

const char* closing_parenthesis(const char* p) {
  return *p == ')' ? p + 1 : p;
}

StatementKind statement_kind(char c, bool data_part) {
  if (is_blank(c) || c == '\r' || c == '\n') return StatementKind::kSpace;
  if (c == ';') return StatementKind::kComment;
  if (c == ':') return StatementKind::kLabelDefinition;
  // In the code part "." and "#" begin no directive and fall through to kInstruction.
  if (data_part && (c == '.' || c == '#')) return StatementKind::kDataDirective;
  return StatementKind::kInstruction;
}

DataDirectiveToken read_data_directive(const char* text) {
  if (*text == '.') {
    const char* stop = text + 1;
    while (!is_line_end(*stop) && *stop != ';') ++stop;
    return {DirectiveKind::kString, text + 1, stop};
  }
  DirectiveKind kind;
  switch (text[1]) {
    case 'B':
      kind = DirectiveKind::kByte;
      break;
    case 'I':
      kind = DirectiveKind::kInt;
      break;
    case 'F':
      kind = DirectiveKind::kFloat;
      break;
    case '(':
      kind = DirectiveKind::kReserve;
      break;
    default:
      // Only the "#" is taken, so body_end still moves a reader one character on.
      return {DirectiveKind::kUnknown, text, text + 1};
  }
  return {kind, text + 2, number_end(text + 2, kind == DirectiveKind::kFloat)};
}

const char* label_name_end(const char* colon) {
  while (is_name_char(*colon)) ++colon;
  return colon;
}

// With floating, "-2.5e3" is read to its end; without it, reading stops at the dot, behind "-2".
const char* number_end(const char* p, bool floating) {
  p = skip_blanks(p);
  if (*p == '+' || *p == '-') ++p;
  const char* start = p;
  p = skip_digits(p);
  bool digits = p > start;
  if (floating && *p == '.') {
    const char* fraction = p + 1;
    p = skip_digits(fraction);
    // Digits on either side of the dot are enough: "5." and ".5" are numbers, "." alone is not.
    digits = digits || p > fraction;
  }
  if (!digits) return nullptr;
  if (floating && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    // An exponent counts only with a digit in it: "1e+" ends behind the 1.
    if (is_digit(*e)) p = skip_digits(e);
  }
  return p;
}

const char* operand_end(const char* p, int scheme) {
  const char* end = nullptr;
  switch (scheme) {
    case kImmediate:
      end = number_end(p + 1, immediate_is_float(p + 1));
      break;
    case kIndirect:
      end = number_end(p + 1, false);
      // number_end may give nullptr, which closing_parenthesis would dereference.
      if (end) end = closing_parenthesis(end);
      break;
    case kRegisterScheme:
      return p + 1;
    case kDirect:
      return skip_digits(p);
    case kLabelScheme:
      return label_name_end(p);
    case kRegisterIndirect:
      // Steps over the "(" and the one-letter register.
      return closing_parenthesis(p + 2);
    case kLabelIndirect:
      return closing_parenthesis(label_name_end(p + 1));
    case kLabelAddress:
      return label_name_end(p + 1);
    case kStackPointerScheme:
      return p + 2;
    default:
      return p;
  }
  // A null end means no digit was found, so the operand is given no length.
  return end ? end : p;
}

OperandToken read_operand(const char* text, const char* source) {
  OperandToken token;
  // The scheme comes first because both floating and end depend on it; a scheme of -1 leaves end
  // at text.
  token.scheme = addressing_scheme(text, &token.value, source);
  token.floating = token.scheme == kImmediate && immediate_is_float(text + 1);
  if (token.scheme == kImmediate) {
    // The line is searched for a dot once: the assembler reads every immediate.
    const char* end = number_end(text + 1, token.floating);
    token.end = end ? end : text;
  } else {
    token.end = operand_end(text, token.scheme);
  }
  return token;
}
