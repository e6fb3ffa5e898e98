#include "ui/memory_inspector/CellValues.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "machine/CPU.h"

namespace {

// The standard abbreviations of the control characters 0..31, then the blank.
const char* const kCharacterNames[33] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

// Shown in place of a value that would be read from beyond the last byte of memory.
const char kNotAvailable[] = "n/a";

// Whether the `width` bytes from `address` on all lie in memory.
bool in_memory(int address, int width) {
  return address >= 0 && static_cast<long long>(address) + width <= CPU::kMemorySize;
}

}  // namespace

// Reads memory directly: inspecting a cell is not a machine access and leaves the access record
// alone. The values are formatted into separate fields first so that a value reaching past the end
// of memory can read "n/a" instead.
void cell_values_text(const CPU& cpu, int address, char* text) {
  const unsigned char* memory = cpu.memory;
  char ascii[8] = "n/a";
  char character[8] = "n/a";
  char unsigned_short[16], signed_short[16], unsigned_int[16], signed_int[16];
  char float_text[64];  // "%f" of the largest float has 47 characters

  if (in_memory(address, 1)) {
    unsigned char byte = memory[address];
    std::snprintf(ascii, sizeof ascii, "%d", byte);
    if (byte <= 32) {
      std::snprintf(character, sizeof character, "%s", kCharacterNames[byte]);
    } else if (byte == 127) {
      std::snprintf(character, sizeof character, "DEL");
    } else if (byte < 127) {
      std::snprintf(character, sizeof character, "%c", byte);
    } else {
      character[0] = '\0';  // no character for 128..255
    }
  }

  if (in_memory(address, 2)) {
    std::uint16_t half = static_cast<std::uint16_t>(memory[address] | memory[address + 1] << 8);
    std::snprintf(unsigned_short, sizeof unsigned_short, "%u", static_cast<unsigned>(half));
    std::snprintf(signed_short, sizeof signed_short, "%d", static_cast<std::int16_t>(half));
  } else {
    std::snprintf(unsigned_short, sizeof unsigned_short, "%s", kNotAvailable);
    std::snprintf(signed_short, sizeof signed_short, "%s", kNotAvailable);
  }

  if (in_memory(address, 4)) {
    std::uint32_t word;
    std::memcpy(&word, memory + address, sizeof word);
    std::int32_t signed_word;
    std::memcpy(&signed_word, &word, sizeof signed_word);
    float real;
    std::memcpy(&real, &word, sizeof real);
    std::snprintf(unsigned_int, sizeof unsigned_int, "%u", static_cast<unsigned>(word));
    std::snprintf(signed_int, sizeof signed_int, "%d", static_cast<int>(signed_word));
    std::snprintf(float_text, sizeof float_text, "%f", static_cast<double>(real));
  } else {
    std::snprintf(unsigned_int, sizeof unsigned_int, "%s", kNotAvailable);
    std::snprintf(signed_int, sizeof signed_int, "%s", kNotAvailable);
    std::snprintf(float_text, sizeof float_text, "%s", kNotAvailable);
  }

  std::snprintf(text, kCellValuesTextSize,
                "Address: %d\nASCII: %s\nChar: %s\nUnsigned Short Int: %s\nShort Int: %s\n"
                "Unsigned Int: %s\nInt: %s\nFloat: %s\n",
                address, ascii, character, unsigned_short, signed_short, unsigned_int, signed_int,
                float_text);
}
