#pragma once

// Classifies the operand whose first character is at text: returns the addressing scheme 0..8
// and stores its value, or returns -1 (value 0) when the text is no operand form.
int addressing_scheme(char* text, int* value);

// 0..7 for the register letters "A".."H" at text, else -1. Only that character is examined.
int which_register(char* text);
