#pragma once

#include <climits>

// A label operand (":name", "(:name)", "#:name") carries a reference token until its label is
// resolved: kReferenceTokenBase plus the position of the name's ":" in the source text. Integers
// that negative and negative floats that tiny are rare in real operands; INT_MIN itself, where
// very negative numbers saturate and the bit pattern of -0.0, is never a token.
constexpr int kReferenceTokenBase = INT_MIN + 1;
constexpr int kMaxReferencePosition = INT_MAX - 1;

inline int reference_token(int position) {
  return kReferenceTokenBase + position;
}
// Only meaningful for a value that reference_token produced.
inline int reference_position(int token) {
  return static_cast<int>(static_cast<unsigned>(token) -
                          static_cast<unsigned>(kReferenceTokenBase));
}

// Classifies the operand whose first character is at text: returns the addressing scheme 0..8
// and stores its value, or returns -1 (value 0) when the text is no operand form. The label forms
// deliver the reference token of their ":", counted from source (from text itself when null).
int addressing_scheme(char* text, int* value, const char* source = nullptr);

// Whether the immediate whose text follows the "#" at p is a float: a "." stands anywhere behind
// the "#" on its line, before a ";".
bool immediate_is_float(const char* p);

// 0..7 for the register letters "A".."H" at text, else -1. Only that character is examined.
int which_register(char* text);

// Rounds a decimal number read to double precision to the machine's single precision; numbers
// beyond the single range become infinities of their sign.
float to_single(double value);
