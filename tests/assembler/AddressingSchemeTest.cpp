/*
 * Pins down how an operand's text is read: addressing_scheme returns a scheme number, or -1 for
 * text it does not accept, and stores a value through its pointer. A table runs many spellings
 * through one test. The tests after it check the token that stands in for a label's address, the
 * register letters and the narrowing of a double to float.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "assembler/AddressingScheme.h"

namespace {
int bits_of(float f) {
  int bits;
  // Float operands are stored as their bit pattern in an int, so 5.0f is expected as 0x40A00000,
  // not as 5; memcpy reads the bits without breaking the aliasing rules.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

struct OperandCase {
  const char* text;
  int scheme;
  int value;
};

// GoogleTest finds this by name and prints a failing case with it instead of its raw bytes.
void PrintTo(const OperandCase& c, std::ostream* os) {
  *os << "text " << ::testing::PrintToString(c.text) << ", scheme "
      << ::testing::PrintToString(c.scheme) << ", value " << ::testing::PrintToString(c.value);
}

class OperandForm : public ::testing::TestWithParam<OperandCase> {};

TEST_P(OperandForm, GivesSchemeAndValue) {
  std::string text = GetParam().text;
  // No case expects this number, so those that expect 0 prove that the function wrote it, even
  // when it returns -1.
  int value = 12345;
  EXPECT_EQ(addressing_scheme(&text[0], &value), GetParam().scheme);
  EXPECT_EQ(value, GetParam().value);
}

// Label forms are counted from the text itself here: the ":" of ":x" is at 0, of "#:x" at 1.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, OperandForm,
    ::testing::Values(
        OperandCase{"#5", 0, 5}, OperandCase{"#-7", 0, -7}, OperandCase{"#+7", 0, 7},
        OperandCase{"# \t12", 0, 12}, OperandCase{"#", 0, 0}, OperandCase{"#x", 0, 0},
        OperandCase{"#99999999999", 0, INT_MAX}, OperandCase{"#-99999999999", 0, INT_MIN},
        OperandCase{"#5.0", 0, bits_of(5.0f)}, OperandCase{"#5.", 0, bits_of(5.0f)},
        OperandCase{"#0.1", 0, bits_of(0.1f)}, OperandCase{"#-2.5e2", 0, bits_of(-250.0f)},
        // A "." anywhere behind the "#" on the line makes the number a float, unless a ";"
        // comes first.
        OperandCase{"#5 where.ever", 0, bits_of(5.0f)}, OperandCase{"#5 ; not.this", 0, 5},
        OperandCase{"#5\nload A #1.5", 0, 5}, OperandCase{"#1e39 .", 0, bits_of(HUGE_VALF)},
        OperandCase{"#-1e39 .", 0, bits_of(-HUGE_VALF)},
        OperandCase{"#:name", 7, unfilled_label_operand(1)}, OperandCase{"(12)", 1, 12},
        OperandCase{"(-4)", 1, -4}, OperandCase{"(12", 1, 12}, OperandCase{"(SP)", 1, 0},
        OperandCase{"(", 1, 0}, OperandCase{"(B", 5, 'B'}, OperandCase{"(H)", 5, 'H'},
        OperandCase{"(:x)", 6, unfilled_label_operand(1)},
        OperandCase{":loop", 4, unfilled_label_operand(0)}, OperandCase{"A", 2, 'A'},
        OperandCase{"H;", 2, 'H'}, OperandCase{"SP", 8, 'S'}, OperandCase{"123", 3, 123},
        OperandCase{"0", 3, 0}, OperandCase{"12abc", 3, 12}, OperandCase{"9999999999", 3, INT_MAX},
        OperandCase{"-7", -1, 0}, OperandCase{"+7", -1, 0}, OperandCase{"I", -1, 0},
        OperandCase{"a", -1, 0}, OperandCase{"sp", -1, 0}, OperandCase{"S", -1, 0},
        OperandCase{"SX", -1, 0}, OperandCase{",B", -1, 0}, OperandCase{"", -1, 0},
        OperandCase{"\n", -1, 0}, OperandCase{"\xE9", -1, 0}));

TEST(ReferenceToken, CountsTheColonFromTheStartOfTheSource) {
  char text[] = "load A (:x)";
  int value = 0;
  // The third argument moves the counting point: the operand starts at 7 and its ":" is at 8 of
  // the whole text, where the table above would count 1.
  EXPECT_EQ(addressing_scheme(text + 7, &value, text), 6);
  EXPECT_EQ(value, unfilled_label_operand(8));
  EXPECT_EQ(unfilled_label_position(value), 8);
}

TEST(ReferenceToken, StaysClearOfSaturatedNumbersAndNegativeZero) {
  // INT_MIN and the bits of -0.0f are the same pattern, 0x80000000. Real operands can produce it,
  // so a token with that value could not be told from a number.
  EXPECT_NE(unfilled_label_operand(0), INT_MIN);
  EXPECT_NE(unfilled_label_operand(0), bits_of(-0.0f));
  EXPECT_EQ(unfilled_label_position(unfilled_label_operand(kMaxUnfilledLabelPosition)),
            kMaxUnfilledLabelPosition);
  // Even the highest position keeps the token negative.
  EXPECT_LT(unfilled_label_operand(kMaxUnfilledLabelPosition), 0);
}

TEST(WhichRegister, ReadsOnlyTheUpperCaseLettersAToH) {
  // "@" and "I" are the characters just outside A to H. "Hx" shows that only the first character
  // counts, " A" that blanks are not skipped.
  const struct {
    const char* text;
    int reg;
  } cases[] = {{"A", 0},  {"B", 1},  {"G", 6},  {"H", 7},   {"Hx", 7},
               {"I", -1}, {"a", -1}, {"@", -1}, {" A", -1}, {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(which_register(&text[0]), c.reg);
  }
}

TEST(ToSingle, RoundsToNearestAndSaturatesToInfinity) {
  EXPECT_EQ(to_single(0.1), 0.1f);
  EXPECT_EQ(to_single(1e300), HUGE_VALF);
  EXPECT_EQ(to_single(-1e300), -HUGE_VALF);
  // Slightly above the largest float, yet close enough to round down to it instead of becoming
  // infinite.
  EXPECT_EQ(to_single(3.4028235e38), 3.4028235e38f);
}
}  // namespace
