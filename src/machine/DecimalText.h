#pragma once

// Numbers typed by the user and written in the source are read one way everywhere: leading
// blanks (spaces and tabs) and one sign accepted, reading stops at the first character that is
// not a digit, no digits give 0, and values outside the 32-bit range saturate at its ends.
int read_decimal_int(const char* text);

// A decimal floating-point number: blanks, sign, digits, optional fraction, optional exponent,
// read to double precision. No number gives 0.
double read_decimal_double(const char* text);
