// Decimal numbers as the language reads them, against the C library's reading of the same text:
// double precision first, then the nearest float where the language stores a float. The texts
// are the hard ones for a reader: exponents with leading zeros, mantissas and fractions of
// thousands of digits, a mantissa and an exponent that cancel out, the limits of float and int.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "machine/DecimalText.h"

namespace {

struct NumberCase {
  std::string name;
  std::string text;
  // The text whose strtod value is expected; the text itself when empty.
  std::string reference;
};

// A failing case shows its name and the start of its text.
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.name << " \"" << c.text.substr(0, 40) << (c.text.size() > 40 ? "...\"" : "\"");
}

std::string zeros(int count) {
  return std::string(count, '0');
}

std::vector<NumberCase> number_cases() {
  return {
      {"LeadingZeroExponent", "1.0e0000000005", ""},
      {"LeadingZeroNegativeExponent", "2.5e-00000000000000000000000003", ""},
      {"LeadingZeroExponentNearDoubleLimit", "1.5e+" + zeros(40) + "308", ""},
      {"ThousandsOfExponentZeros", "7e" + zeros(3000) + "12", "7e12"},
      {"HugeExponentIsInfinity", "1e99999999999999999999999999", ""},
      {"HugeNegativeExponentIsZero", "1e-99999999999999999999999999", ""},
      {"ZeroWithHugeExponent", "0e999999999999999", ""},
      {"ManyLeadingZerosInInteger", zeros(5000) + "123.5", "123.5"},
      {"ManyLeadingZerosInFraction", "0." + zeros(5000) + "1e5001", "1"},
      {"LongFraction", "0.1" + std::string(3000, '7'), ""},
      {"LongMantissaNegativeExponent", "1" + zeros(3000) + "e-3000", "1"},
      {"LongMantissaDecimalPointAndExponent", "31415" + zeros(2000) + ".5e-2004", ""},
      // 2^53 + 1 lies halfway between two doubles: exactly halfway rounds to even, anything
      // beyond, however far down the digits, rounds up.
      {"HalfwayRoundsToEven", "9007199254740993" + zeros(1000), ""},
      {"JustAboveHalfwayRoundsUp", "9007199254740993" + zeros(1000) + "1e-1001", ""},
      {"JustBelowHalfwayRoundsDown", "9007199254740992" + std::string(1000, '9') + "e-1000", ""},
      {"Negative", "-1.5", ""},
      {"ExplicitPlus", "+1.5", ""},
      {"NegativeZero", "-0.0", ""},
      {"BlanksBeforeSign", " \t -2e3", ""},
      {"CapitalExponent", "1E3", ""},
      {"FractionOnly", ".5", ""},
      {"PointWithoutFraction", "5.", ""},
      {"ExponentWithoutDigits", "1e", "1"},
      {"ExponentSignWithoutDigits", "1e+", "1"},
      {"TextAfterNumber", "12.5abc", ""},
      {"OneTenth", "0.1", ""},
      {"LargestFloat", "3.4028234663852886e38", ""},
      {"AboveLargestFloatRoundsDown", "3.4028235677973362e38", ""},
      {"HalfwayAboveLargestFloatIsInfinity", "3.4028235677973366e38", ""},
      {"SmallestNormalFloat", "1.1754943508222875e-38", ""},
      {"SmallestFloat", "1.401298464324817e-45", ""},
      {"BelowHalfSmallestFloatIsZero", "7e-46", ""},
      {"LargestDouble", "1.7976931348623157e308", ""},
      {"BeyondLargestDouble", "1.8e308", ""},
      {"SmallestDouble", "4.9406564584124654e-324", ""},
      {"BelowHalfSmallestDoubleIsZero", "2.4e-324", ""},
      {"LargestInt", "2147483647.0", ""},
      {"SmallestInt", "-2147483648.0", ""},
      {"BeyondLargestInt", "2147483648.5", ""},
      {"NoNumber", "", "0"},
      {"SignOnly", "-", "0"},
      {"PointOnly", ".", "0"},
      {"InfinityIsNotANumberWord", "inf", "0"},
      {"NanIsNotANumberWord", "nan", "0"},
      {"HexadecimalStopsAtX", "0x10", "0"},
  };
}

std::string case_name(const ::testing::TestParamInfo<NumberCase>& info) {
  return info.param.name;
}

double expected_double(const NumberCase& c) {
  return std::strtod((c.reference.empty() ? c.text : c.reference).c_str(), nullptr);
}

// The nearest float; from the largest binade on, infinity.
float expected_float(const NumberCase& c) {
  double value = expected_double(c);
  if (std::fabs(value) >= 0x1p128) return std::copysign(HUGE_VALF, static_cast<float>(value));
  return static_cast<float>(value);
}

template <typename T>
std::string bits(T value) {
  unsigned long long raw = 0;
  std::memcpy(&raw, &value, sizeof value);
  return std::to_string(raw);
}

class DecimalNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalNumber, ReadsToTheDoubleTheCLibraryGives) {
  // Bits, so that a zero's sign and an infinity count too.
  EXPECT_EQ(bits(read_decimal_double(GetParam().text.c_str())), bits(expected_double(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Texts, DecimalNumber, ::testing::ValuesIn(number_cases()), case_name);

class FloatConstant : public AssemblerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(FloatConstant, StoresTheNearestFloat) {
  Assemble("#F " + GetParam().text + "\nend\n");
  float stored;
  std::memcpy(&stored, cpu->memory + CPU::kProgramOrigin, sizeof stored);
  EXPECT_EQ(bits(stored), bits(expected_float(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Texts, FloatConstant, ::testing::ValuesIn(number_cases()), case_name);

TEST_F(AssemblerTest, ImmediateFloatReadsAnExponentWithLeadingZeros) {
  ASSERT_EQ(Assemble("fload A #1.0e0000000005\nend\n"), 0);
  // The operand follows the two-byte operation word and the register byte.
  float operand;
  std::memcpy(&operand, cpu->memory + CPU::kProgramOrigin + 3, sizeof operand);
  EXPECT_EQ(operand, 100000.0f);
}

}  // namespace
