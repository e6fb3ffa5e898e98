/*
 * Decodes, repairs, encodes and measures UTF-8 text. The scanning functions share one decoder,
 * next_code_point, which moves the caller's position on even when it fails, so their loops end on
 * malformed input too. They therefore agree on which bytes are bad and how many there are. Column
 * widths come from two range tables searched by code point.
 */
#include "runner/Utf8Text.h"

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

// *at must be less than text.size(), since the lead byte is read unchecked. *code is written only
// on success.
bool next_code_point(const std::string& text, size_t* at, unsigned* code) {
  const size_t start = *at;
  const unsigned char lead = static_cast<unsigned char>(text[start]);
  // Moving on before decoding lets each failure return leave *at one byte further. E2 82 41 thus
  // fails at E2, fails again at 82, then yields 'A'.
  ++*at;
  if (lead < 0x80) {
    *code = lead;
    return true;
  }
  int length;
  unsigned value;
  unsigned lowest;
  // C0 and C1 could only begin overlong two-byte forms, and F5 upwards would exceed U+10FFFF, so
  // they fall through to the refusal with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    lowest = 0x10000;
  } else {
    return false;
  }
  if (start + length > text.size()) return false;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[start + i]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = value << 6 | (next & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past the last code point are no characters.
  if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
  *at = start + length;
  *code = value;
  return true;
}

std::string marked_utf8(const std::string& text) {
  if (first_invalid_utf8(text) == std::string::npos) return text;
  std::string marked;
  // A replacement turns one byte into three, so the spare 8 bytes cover four bad bytes before the
  // string must grow.
  marked.reserve(text.size() + 8);
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    unsigned code;
    if (next_code_point(text, &at, &code)) {
      marked.append(text, start, at - start);
    } else {
      marked += kReplacementCharacter;
    }
  }
  return marked;
}

size_t first_invalid_utf8(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    // Plain ASCII runs are the common case: skip them a byte at a time without decoding.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t start = at;
    unsigned code;
    // The failed call has already moved at, so the saved start is the bad byte's index.
    if (!next_code_point(text, &at, &code)) return start;
  }
  return std::string::npos;
}

// The lead byte carries the length marker and the top bits, each later byte six more: 0xE9 becomes
// C3 A9.
void append_utf8(unsigned code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {
struct CodeRange {
  unsigned first;
  unsigned last;
};

bool in_ranges(unsigned code, const CodeRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (code >= ranges[i].first && code <= ranges[i].last) return true;
  }
  return false;
}

// Marks that combine with the character before them: accents written apart from their letter.
constexpr CodeRange kCombining[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                                    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
                                    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
// East Asian wide and full-width characters, and emoji: two columns on a terminal.
constexpr CodeRange kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
}  // namespace

int code_point_columns(unsigned code) {
  if (code < 0x300) return 1;
  if (in_ranges(code, kCombining, sizeof kCombining / sizeof kCombining[0])) return 0;
  if (in_ranges(code, kWide, sizeof kWide / sizeof kWide[0])) return 2;
  return 1;
}

size_t displayed_columns(const std::string& text) {
  size_t columns = 0;
  size_t at = 0;
  while (at < text.size()) {
    unsigned code;
    // 'e', U+0301 and U+6F22 add 1, 0 and 2: three columns from six bytes.
    columns += next_code_point(text, &at, &code) ? code_point_columns(code) : 1;
  }
  return columns;
}
