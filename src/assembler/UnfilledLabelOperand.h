#pragma once

#include <climits>

// A label operand (":name", "(:name)", "#:name") is written into memory unfilled until its label
// is resolved: kUnfilledLabelBase plus the position of the name's ":" in the source text. An
// operand whose label is never defined, or that stands behind the first end, keeps that value, so
// a program that goes there is told which label it was. Integers that negative and negative
// floats that tiny are rare in real operands; INT_MIN itself, where very negative numbers
// saturate, and the bit pattern of -0.0 are never unfilled operands.
constexpr int kUnfilledLabelBase = INT_MIN + 1;
constexpr int kMaxUnfilledLabelPosition = INT_MAX - 1;

// The unfilled operand of the label name whose ":" is at position in the source text.
constexpr int unfilled_label_operand(int position) {
  return kUnfilledLabelBase + position;
}
// The position of the ":" an unfilled operand stands for. Only meaningful for a value that
// unfilled_label_operand produced: whether a value is one, the assembler knows
// (Assembler::IsUnfilledLabelOperand).
constexpr int unfilled_label_position(int operand) {
  return static_cast<int>(static_cast<unsigned>(operand) -
                          static_cast<unsigned>(kUnfilledLabelBase));
}
