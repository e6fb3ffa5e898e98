#pragma once

// How the assembly language reads the pieces of a statement: what a statement's first character
// begins, a data directive, a label's name, a number and an operand. The assembler, its slip
// warnings and the editor's colouring all read the text through these, so that what the editor
// shows is what the assembler assembles.

// What begins at the first character of a statement.
enum class StatementKind {
  kSpace,            // a blank or a line end between statements
  kComment,          // ";" to the end of the line
  kLabelDefinition,  // ":name"; the rest of its line is ignored
  kDataDirective,    // ".text", "#B", "#I", "#F", "#(" (read only before the first instruction)
  kInstruction,      // a mnemonic, or text that should be one
};

// The kind of statement that begins with c, in the data part or in the code part. A zero byte
// is the caller's to handle: the assembler stops there, the colouring reads on.
StatementKind statement_kind(char c, bool data_part);

enum class DirectiveKind { kString, kByte, kInt, kFloat, kReserve, kUnknown };

// A data directive as the assembler reads it.
struct DataDirectiveToken {
  DirectiveKind kind;
  // The string's first character or where the number is read; for kUnknown the "#" itself.
  const char* body;
  // Just behind the string (at a ";" or the line end) or behind the number; nullptr when the
  // number has no digit and reads as 0.
  const char* body_end;
};

// Reads the data directive whose "." or "#" is at text.
DataDirectiveToken read_data_directive(const char* text);

// Just behind the blanks at p.
const char* skip_blanks(const char* p);
// Just behind a ")" at p; p itself when none stands there.
const char* closing_parenthesis(const char* p);

// Just behind the label name whose ":" is at colon (":a:b" is one name).
const char* label_name_end(const char* colon);

// Just behind the number that the decimal readers take at p (blanks, a sign, digits; with
// `floating`, a fraction and an exponent too), or nullptr when it holds no digit and reads as 0.
const char* number_end(const char* p, bool floating);

// An operand as the assembler reads it.
struct OperandToken {
  int scheme;       // the addressing scheme, or -1 where no operand form begins
  int value;        // what addressing_scheme delivers for it
  const char* end;  // just behind what is read; the operand itself for a "#" or "(" with no number
  bool floating;    // an immediate read as a floating-point number
};

// Reads the operand whose first character is at text; label forms carry the unfilled operand of
// their ":" counted from source (from text itself when null).
OperandToken read_operand(const char* text, const char* source = nullptr);

// Just behind the operand of addressing scheme `scheme` at p, as far as the assembler reads it
// (a closing parenthesis included when it stands there); p itself for a number sign or
// parenthesis with no number behind it.
const char* operand_end(const char* p, int scheme);
