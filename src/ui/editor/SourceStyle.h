#pragma once

// What each character of Zib source is, for the editor's colours: one style letter per character,
// as the toolkit's style buffer holds them ('A' is the first entry of the editor's style table).
// Knows no window, so the rules can be checked on plain text.
enum SourceStyle : char {
  kPlainStyle = 'A',      // blanks and line ends
  kMnemonicStyle,         // "load", "jmp", ...
  kRegisterStyle,         // "A".."H" and "SP", also inside "(B)"
  kLabelDefinitionStyle,  // ":loop" at the start of a statement
  kLabelReferenceStyle,   // ":loop" as an operand, also in "(:loop)" and "#:loop"
  kImmediateStyle,        // "#5", "#-2.5", and the numbers of data directives
  kAddressStyle,          // "100", "(100)" and the parentheses of "(B)" and "(:loop)"
  kDirectiveStyle,        // ".", "#B", "#I", "#F", "#("
  kStringStyle,           // the text of a "." directive
  kCommentStyle,          // ";..." and text the assembler ignores, such as words after operands
  kWarningStyle,          // text that cannot assemble as written, or assembles other than it looks
};
constexpr int kSourceStyleCount = kWarningStyle - kPlainStyle + 1;

// How far the program has come at a place in its text: the assembler reads data directives only in
// the data part, and fills in label operands only up to the first end.
enum class SourcePart { kData, kCode, kBehindEnd };

// Where the parts begin inside a styled text, as offsets into it, or -1 where they do not.
struct SourceParts {
  int code = -1;       // the statement that begins the code part
  int first_end = -1;  // the first "end" instruction
};

// Styles text[0, length) as the assembler reads it. The text begins at the start of a line and
// text[length] must be a zero byte (the characters behind the last line are not looked at).
// *part says where the program stood before the text and is updated to where it stands at its
// end.
SourceParts style_source(const char* text, int length, SourcePart* part, char* styles);
