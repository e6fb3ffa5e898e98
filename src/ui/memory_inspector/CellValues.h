#pragma once

class CPU;

// The information text of one memory cell, as the "ASCII View" shows it (eight lines: the
// address, the byte as a number and a character, and the 2- and 4-byte values from there).
// `text` must hold kCellValuesTextSize bytes; the longest text (a float near its largest value)
// needs fewer than 200.
constexpr int kCellValuesTextSize = 256;
void cell_values_text(const CPU& cpu, int address, char* text);
