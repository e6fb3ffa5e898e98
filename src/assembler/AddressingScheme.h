#pragma once

#include "assembler/UnfilledLabelOperand.h"

// Classifies the operand whose first character is at text: returns the addressing scheme 0..8
// and stores its value, or returns -1 (value 0) when the text is no operand form. The label forms
// deliver the unfilled operand of their ":", counted from source (from text itself when null).
int addressing_scheme(const char* text, int* value, const char* source = nullptr);

// Whether the immediate whose text follows the "#" at p is a float: a "." stands anywhere behind
// the "#" on its line, before a ";".
bool immediate_is_float(const char* p);

// 0..7 for the register letters "A".."H" at text, else -1. Only that character is examined.
int which_register(const char* text);

// Rounds a decimal number read to double precision to the machine's single precision; numbers
// beyond the single range become infinities of their sign.
float to_single(double value);
