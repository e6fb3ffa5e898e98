#include "machine/DecimalText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {
const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

int read_decimal_int(const char* text) {
  if (!text) return 0;
  const char* p = skip_blanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulate the magnitude, stopping once it is past the range so that it cannot overflow.
  long long magnitude = 0;
  for (; is_digit(*p); ++p) {
    if (magnitude <= 1LL << 32) magnitude = magnitude * 10 + (*p - '0');
  }
  long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double read_decimal_double(const char* text) {
  if (!text) return 0.0;
  const char* p = skip_blanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';

  // The mantissa as its significant digits D (leading zeros dropped) and a power of ten, so that
  // the number is D * 10^scale. A double's exact rounding boundaries have at most 767
  // significant digits, so digits past kKeptDigits matter only through whether any of them is
  // non-zero: one sticky digit stands for them.
  constexpr int kKeptDigits = 800;
  char digits[kKeptDigits + 1 + 32];
  int kept = 0;
  bool dropped_nonzero = false;
  long long scale = 0;
  bool any_digit = false;
  auto take = [&](char c, bool fraction) {
    any_digit = true;
    if (kept == 0 && c == '0') {
      if (fraction) --scale;
    } else if (kept < kKeptDigits) {
      digits[kept++] = c;
      if (fraction) --scale;
    } else {
      if (c != '0') dropped_nonzero = true;
      if (!fraction) ++scale;
    }
  };
  for (; is_digit(*p); ++p) take(*p, false);
  if (*p == '.') {
    for (++p; is_digit(*p); ++p) take(*p, true);
  }
  if (!any_digit) return 0.0;

  // The exponent with all its digits. It saturates far beyond where every number is infinity or
  // zero, so that reading it can never overflow.
  constexpr long long kExponentLimit = 1000000000;
  long long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    bool exponent_negative = false;
    if (*e == '+' || *e == '-') exponent_negative = *e++ == '-';
    for (; is_digit(*e); ++e) exponent = std::min(exponent * 10 + (*e - '0'), kExponentLimit);
    if (exponent_negative) exponent = -exponent;
  }

  double value = 0.0;
  if (kept > 0) {
    if (dropped_nonzero) {
      digits[kept++] = '1';
      --scale;
    }
    // D has at most 801 digits, so beyond this power every number is infinity or zero; the bound
    // keeps the text short. Digits and exponent only: no decimal point, whatever the locale.
    constexpr long long kPowerLimit = 100000;
    long long power = std::clamp(scale + exponent, -kPowerLimit, kPowerLimit);
    std::snprintf(digits + kept, sizeof digits - kept, "e%lld", power);
    value = std::strtod(digits, nullptr);
  }
  return negative ? -value : value;
}
