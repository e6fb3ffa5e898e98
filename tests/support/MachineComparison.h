#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/CPU.h"

// Everything a user or a report can see of two machines, compared: registers, flags, marks,
// errors and memory. Returns the first difference in words, or "" when they agree. Memory is
// compared from `memory_from` to `memory_to` (the whole of it by default). Header-only, so that
// the fuzz targets share it with the tests.
inline std::string first_difference(const CPU& a, const CPU& b, int memory_from = 0,
                                    int memory_to = CPU::kMemorySize) {
  auto field = [](const char* name, long long x, long long y) {
    return name + std::string(": ") + std::to_string(x) + " against " + std::to_string(y);
  };
#define ZIB_COMPARE(name)                                                                \
  if (a.name != b.name) {                                                                \
    return field(#name, static_cast<long long>(a.name), static_cast<long long>(b.name)); \
  }
  ZIB_COMPARE(pc)
  ZIB_COMPARE(sp)
  ZIB_COMPARE(compare)
  ZIB_COMPARE(halted)
  ZIB_COMPARE(started)
  ZIB_COMPARE(program_start)
  ZIB_COMPARE(program_end)
  ZIB_COMPARE(last_read)
  ZIB_COMPARE(last_write)
  ZIB_COMPARE(last_access)
  ZIB_COMPARE(error_code)
  ZIB_COMPARE(error_check)
  ZIB_COMPARE(error_detail)
  ZIB_COMPARE(error_instruction)
  ZIB_COMPARE(instruction_address)
#undef ZIB_COMPARE
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    if (a.int_registers[n] != b.int_registers[n]) {
      return field(("int register " + std::to_string(n)).c_str(), a.int_registers[n],
                   b.int_registers[n]);
    }
    // Bit for bit, so that NaNs and the sign of zero count.
    if (std::memcmp(&a.float_registers[n], &b.float_registers[n], sizeof(float)) != 0) {
      char text[96];
      std::snprintf(text, sizeof text, "float register %d: %a against %a", n,
                    static_cast<double>(a.float_registers[n]),
                    static_cast<double>(b.float_registers[n]));
      return text;
    }
  }
  if (std::memcmp(a.memory + memory_from, b.memory + memory_from,
                  static_cast<size_t>(memory_to - memory_from)) != 0) {
    int at = memory_from;
    while (a.memory[at] == b.memory[at]) ++at;
    return field(("memory at " + std::to_string(at)).c_str(), a.memory[at], b.memory[at]);
  }
  return "";
}
