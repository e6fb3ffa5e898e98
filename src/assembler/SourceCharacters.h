#pragma once

// How the assembly language classes the characters of a source line. The assembler, its slip
// warnings, the editor's colouring, the runner's texts and the grader's suite all read names with
// these, so that none of them can take a different character for part of a label.
namespace source_characters {

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool is_line_end(char c) {
  return c == '\0' || c == '\r' || c == '\n';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// A character of a label's own name, as a suite names the label: ":total" is the label "total".
constexpr bool is_label_letter(char c) {
  return is_letter(c) || is_digit(c) || c == '_';
}
// A character of a label as the source writes it, colons included: ":a:b" reads as one name.
constexpr bool is_name_char(char c) {
  return is_label_letter(c) || c == ':';
}

}  // namespace source_characters
