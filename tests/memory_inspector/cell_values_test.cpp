// The information text of one memory cell, as the memory inspector builds it (no window needed).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "machine/CPU.h"
#include "ui/memory_inspector/CellValues.h"

namespace {

// Copies the text out of the local buffer into a string, so the tests can compare by content. The
// buffer size comes from CellValues.h and must hold the longest text; the two patterns with the
// largest floats press on that limit.
std::string info_text(CPU& cpu, int address) {
  char text[kCellValuesTextSize];
  cell_values_text(cpu, address, text);
  return text;
}

// Stores straight into the memory array, first byte at the given address and the rest upwards. No
// bounds are checked, so callers must keep the whole list inside memory.
void put_bytes(CPU& cpu, int address, std::initializer_list<unsigned char> bytes) {
  for (unsigned char b : bytes) cpu.memory[address++] = b;
}

// Googletest builds a new fixture object for each test, so each one gets its own CPU and finds no
// bytes or access marks left by another.
class CellValuesTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPU> cpu = std::make_unique<CPU>(nullptr);
};

struct Pattern {
  // Lowest address first. The expected numbers read them as little-endian: 0x41, 0x42 is 0x4241,
  // or 16961.
  unsigned char bytes[4];
  const char* lines;  // everything after the "Address" line
};

// Googletest finds this by the argument's namespace, so it has to stay beside the type. Without
// it, a failure would show the struct's raw bytes.
void PrintTo(const Pattern& c, std::ostream* os) {
  *os << "bytes " << ::testing::PrintToString(c.bytes) << ", lines "
      << ::testing::PrintToString(c.lines);
}

class PatternTest : public CellValuesTest, public ::testing::WithParamInterface<Pattern> {};

// Compares the complete text, so the order of the lines, their names and the final newline all
// count. Address 30000 lies far from the end of memory, which keeps "n/a" out of these cases.
TEST_P(PatternTest, ReadsTheBytesInEveryWay) {
  const Pattern& p = GetParam();
  put_bytes(*cpu, 30000, {p.bytes[0], p.bytes[1], p.bytes[2], p.bytes[3]});
  EXPECT_EQ(info_text(*cpu, 30000), std::string("Address: 30000\n") + p.lines);
}

// The second pattern is 0xBFC00000: 3217031168 unsigned, and 3217031168 - 4294967296 = -1077936128
// signed, while its low half is 0 for both shorts. The 200 pattern is a float too tiny for six
// decimals, so it prints as zero. The longest float takes 47 characters: a sign, 39 digits, the
// point and six zeros.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PatternTest,
    ::testing::Values(Pattern{{0x00, 0x00, 0x80, 0x3F},
                              "ASCII: 0\nChar: NUL\nUnsigned Short Int: 0\nShort Int: 0\n"
                              "Unsigned Int: 1065353216\nInt: 1065353216\nFloat: 1.000000\n"},
                      Pattern{{0x00, 0x00, 0xC0, 0xBF},
                              "ASCII: 0\nChar: NUL\nUnsigned Short Int: 0\nShort Int: 0\n"
                              "Unsigned Int: 3217031168\nInt: -1077936128\nFloat: -1.500000\n"},
                      Pattern{{0x41, 0x42, 0x43, 0x44},
                              "ASCII: 65\nChar: A\nUnsigned Short Int: 16961\nShort Int: 16961\n"
                              "Unsigned Int: 1145258561\nInt: 1145258561\nFloat: 781.035217\n"},
                      Pattern{{0xC8, 0x00, 0x00, 0x00},
                              "ASCII: 200\nChar: \nUnsigned Short Int: 200\nShort Int: 200\n"
                              "Unsigned Int: 200\nInt: 200\nFloat: 0.000000\n"},
                      Pattern{{0xFF, 0xFF, 0xFF, 0xFF},
                              "ASCII: 255\nChar: \nUnsigned Short Int: 65535\nShort Int: -1\n"
                              "Unsigned Int: 4294967295\nInt: -1\nFloat: -nan\n"},
                      // the largest float gives the longest text
                      Pattern{{0xFF, 0xFF, 0x7F, 0x7F},
                              "ASCII: 255\nChar: \nUnsigned Short Int: 65535\nShort Int: -1\n"
                              "Unsigned Int: 2139095039\nInt: 2139095039\n"
                              "Float: 340282346638528859811704183484516925440.000000\n"},
                      Pattern{{0xFF, 0xFF, 0x7F, 0xFF},
                              "ASCII: 255\nChar: \nUnsigned Short Int: 65535\nShort Int: -1\n"
                              "Unsigned Int: 4286578687\nInt: -8388609\n"
                              "Float: -340282346638528859811704183484516925440.000000\n"}));

struct CharName {
  unsigned char byte;
  const char* name;
};

void PrintTo(const CharName& c, std::ostream* os) {
  *os << c.name;
}

class CharNameTest : public CellValuesTest, public ::testing::WithParamInterface<CharName> {};

// The search text includes the newline on both sides, so the name must be the entire value: "D"
// would not pass for "DEL", and the empty name for 128 matches only a line with nothing after
// "Char: ".
TEST_P(CharNameTest, CharLineNamesTheCode) {
  cpu->memory[500] = GetParam().byte;
  std::string text = info_text(*cpu, 500);
  EXPECT_NE(text.find(std::string("\nChar: ") + GetParam().name + "\n"), std::string::npos) << text;
}

// Codes 0 to 32 and 127 have names, 33 to 126 stand for themselves, and 128 upwards leave the line
// empty. A '%' would come out wrong if the character were ever used as part of a printf format.
INSTANTIATE_TEST_SUITE_P(
    Codes, CharNameTest,
    ::testing::Values(CharName{0, "NUL"}, CharName{1, "SOH"}, CharName{7, "BEL"}, CharName{8, "BS"},
                      CharName{9, "HT"}, CharName{10, "LF"}, CharName{13, "CR"},
                      CharName{16, "DLE"}, CharName{17, "DC1"}, CharName{20, "DC4"},
                      CharName{23, "ETB"}, CharName{26, "SUB"}, CharName{27, "ESC"},
                      CharName{31, "US"}, CharName{32, "SP"}, CharName{33, "!"}, CharName{'%', "%"},
                      CharName{126, "~"}, CharName{127, "DEL"}, CharName{128, ""},
                      CharName{255, ""}));

// Values that would reach past the last byte of memory read "n/a"; nothing outside memory is
// read (the sanitizer build would report it).
struct EndOfMemory {
  int address;
  const char* lines;
};

void PrintTo(const EndOfMemory& c, std::ostream* os) {
  *os << "address " << ::testing::PrintToString(c.address) << ", lines "
      << ::testing::PrintToString(c.lines);
}

class EndOfMemoryTest : public CellValuesTest, public ::testing::WithParamInterface<EndOfMemory> {};

TEST_P(EndOfMemoryTest, ValuesPastTheEndAreNotAvailable) {
  // Fills the last eight bytes, 1048568 to 1048575, so that 'A' to 'D' occupy the final four
  // addresses.
  put_bytes(*cpu, 1048568, {0, 0, 0, 0, 0x41, 0x42, 0x43, 0x44});
  EXPECT_EQ(info_text(*cpu, GetParam().address), GetParam().lines);
}

// A value of n bytes is shown when address + n is at most 1048576. At 1048573 a short ends at
// 1048575 and reads 0x4342 = 17218, but an int would need 1048576 too and reads "n/a". At 1048575
// just the single byte is left.
INSTANTIATE_TEST_SUITE_P(
    LastAddresses, EndOfMemoryTest,
    ::testing::Values(
        EndOfMemory{1048572,
                    "Address: 1048572\nASCII: 65\nChar: A\nUnsigned Short Int: 16961\n"
                    "Short Int: 16961\nUnsigned Int: 1145258561\nInt: 1145258561\n"
                    "Float: 781.035217\n"},
        EndOfMemory{1048573,
                    "Address: 1048573\nASCII: 66\nChar: B\nUnsigned Short Int: 17218\n"
                    "Short Int: 17218\nUnsigned Int: n/a\nInt: n/a\nFloat: n/a\n"},
        EndOfMemory{1048574,
                    "Address: 1048574\nASCII: 67\nChar: C\nUnsigned Short Int: 17475\n"
                    "Short Int: 17475\nUnsigned Int: n/a\nInt: n/a\nFloat: n/a\n"},
        EndOfMemory{1048575,
                    "Address: 1048575\nASCII: 68\nChar: D\nUnsigned Short Int: n/a\n"
                    "Short Int: n/a\nUnsigned Int: n/a\nInt: n/a\nFloat: n/a\n"},
        // Not a cell of the view, but the machine's operation must not read there either.
        EndOfMemory{1048576,
                    "Address: 1048576\nASCII: n/a\nChar: n/a\nUnsigned Short Int: n/a\n"
                    "Short Int: n/a\nUnsigned Int: n/a\nInt: n/a\nFloat: n/a\n"},
        EndOfMemory{-1,
                    "Address: -1\nASCII: n/a\nChar: n/a\nUnsigned Short Int: n/a\n"
                    "Short Int: n/a\nUnsigned Int: n/a\nInt: n/a\nFloat: n/a\n"}));

// The -1 in these fields means no access was recorded. If building the text went through the
// machine's own reads, 12345 would turn up here.
TEST_F(CellValuesTest, InspectingIsNotAMachineAccess) {
  info_text(*cpu, 12345);
  EXPECT_EQ(cpu->last_read, -1);
  EXPECT_EQ(cpu->last_write, -1);
  EXPECT_EQ(cpu->last_access, -1);
}

}  // namespace
