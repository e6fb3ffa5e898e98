/*
 * Turns an instruction's operand text into a scheme number from 0 to 8 and an int value. The first
 * one or two characters choose the scheme; the value is a number, a float's bits, a letter's code
 * or a label's place in the source. Text that fits no scheme gives -1.
 */
#include "assembler/AddressingScheme.h"

#include <cmath>
#include <cstring>

#include "assembler/UnfilledLabelOperand.h"
#include "machine/DecimalText.h"

namespace {
bool is_register_letter(char c) {
  return c >= 'A' && c <= 'H';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value encodes the colon's offset from source; one outside 0 to kMaxUnfilledLabelPosition
// gives -1 and leaves value untouched.
int label_form(int scheme, const char* colon, const char* source, int* value) {
  long long position = colon - (source ? source : colon);
  if (position < 0 || position > kMaxUnfilledLabelPosition) return -1;
  *value = unfilled_label_operand(static_cast<int>(position));
  return scheme;
}
}  // namespace

bool immediate_is_float(const char* p) {
  // Stopping at a semicolon keeps a point in a comment from counting: "5 ; 1.5" is an integer.
  for (; *p && *p != '\n' && *p != '\r' && *p != ';'; ++p)
    if (*p == '.') return true;
  return false;
}

float to_single(double value) {
  // Beyond the largest binade a float can round to, the conversion itself would be undefined.
  if (std::fabs(value) >= 0x1p128) return std::signbit(value) ? -HUGE_VALF : HUGE_VALF;
  return static_cast<float>(value);
}

int addressing_scheme(const char* text, int* value, const char* source) {
  *value = 0;
  if (!source) source = text;
  switch (text[0]) {
    case '#':
      if (text[1] == ':') return label_form(7, text + 1, source, value);
      if (immediate_is_float(text + 1)) {
        float number = to_single(read_decimal_double(text + 1));
        // The int carries the float's bits, so #1.0 gives 0x3F800000, not 1.
        std::memcpy(value, &number, sizeof number);
      } else {
        *value = read_decimal_int(text + 1);
      }
      return 0;
    case '(':
      // Registers are passed on as character codes, 65 for A, where which_register gives 0.
      if (is_register_letter(text[1])) {
        *value = text[1];
        return 5;
      }
      if (text[1] == ':') return label_form(6, text + 1, source, value);
      *value = read_decimal_int(text + 1);
      return 1;
    case ':':
      return label_form(4, text, source, value);
    case 'S':
      if (text[1] != 'P') return -1;
      *value = 'S';
      return 8;
    default:
      if (is_register_letter(text[0])) {
        *value = text[0];
        return 2;
      }
      if (is_digit(text[0])) {
        *value = read_decimal_int(text);
        return 3;
      }
      return -1;
  }
}

int which_register(const char* text) {
  return is_register_letter(*text) ? *text - 'A' : -1;
}
