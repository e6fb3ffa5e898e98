#include "machine/DecimalText.h"

#include <climits>
#include <cstdlib>

namespace {
const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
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
  // Collect the digits of mantissa and exponent into a plain decimal string for the C library,
  // so that words such as "inf" or hexadecimal forms are never accepted here.
  char number[512];
  int n = 0;
  auto put = [&](char c) {
    if (n < static_cast<int>(sizeof number) - 1) number[n++] = c;
  };
  bool digits = false;
  for (; is_digit(*p); ++p, digits = true) put(*p);
  if (*p == '.') {
    put(*p++);
    for (; is_digit(*p); ++p, digits = true) put(*p);
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (is_digit(*e)) {
      put('e');
      if (p[1] == '-') put('-');
      // Cap the exponent's digit count: anything beyond gives infinity or zero anyway.
      int exponent_digits = 0;
      for (; is_digit(*e); ++e)
        if (exponent_digits++ < 6) put(*e);
    }
  }
  number[n] = '\0';
  double value = std::strtod(number, nullptr);
  return negative ? -value : value;
}
