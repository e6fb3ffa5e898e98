// Clearing the machine's memory, as every assembly and every graded case does before it writes:
// afterwards every byte reads zero, whichever pages the last program wrote, only read, or wrote
// several times, and the machine then runs a program that counts on zeroed memory.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "machine/CPU.h"

namespace {

// Bytes written before the clear: a value at an address, `length` bytes of it.
struct Write {
  int address;
  int length;
  unsigned char value;
};

struct ClearCase {
  const char* name;
  std::vector<Write> writes;
  std::vector<int> reads;  // addresses read (not written) before the clear
  int clears;              // how many times the pattern is written and cleared
};

void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.name;
}

// The first address whose byte is not zero, or -1.
int first_nonzero(const CPU& cpu) {
  for (int a = 0; a < CPU::kMemorySize; ++a) {
    if (cpu.memory[a] != 0) return a;
  }
  return -1;
}

class ClearMemoryTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearMemoryTest, EveryByteReadsZeroAfterwards) {
  const ClearCase& c = GetParam();
  CPU cpu;
  for (int round = 0; round < c.clears; ++round) {
    volatile unsigned char sink = 0;
    for (int address : c.reads) sink = sink + cpu.memory[address];
    for (const Write& write : c.writes) {
      std::memset(cpu.memory + write.address, write.value, static_cast<size_t>(write.length));
    }
    cpu.ClearMemory();
    EXPECT_EQ(first_nonzero(cpu), -1) << "after clear " << round + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machine, ClearMemoryTest,
    ::testing::Values(
        ClearCase{"nothing_written", {}, {}, 1},
        ClearCase{"first_and_last_bytes", {{0, 1, 7}, {CPU::kMemorySize - 1, 1, 9}}, {}, 1},
        ClearCase{"screen_stack_and_program",
                  {{0, CPU::kVideoSize, 'x'},
                   {CPU::kStackBottom, 64, 1},
                   {CPU::kProgramOrigin, 40, 0xFF}},
                  {},
                  2},
        ClearCase{
            "one_byte_in_a_page_only_read_before", {{300000, 1, 1}}, {300000, 300001, 500000}, 2},
        ClearCase{"pages_only_read", {}, {4096, 8192, 700000, CPU::kMemorySize - 1}, 2},
        ClearCase{"all_of_memory", {{0, CPU::kMemorySize, 0x5A}}, {}, 3},
        ClearCase{"every_other_page",
                  {{0, 4096, 1},
                   {8192, 4096, 2},
                   {16384, 4096, 3},
                   {524288, 4096, 4},
                   {CPU::kMemorySize - 4096, 4096, 5}},
                  {12288},
                  3}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// A page written by one program and cleared reads zero to the next one, which runs on it.
TEST(ClearMemoryRun, AProgramAfterAClearSeesNoBytesOfTheLastOne) {
  CPU cpu;
  cpu.IMemory(600000, 0x12345678);
  cpu.BMemory(CPU::kLastWordAddress, 'q');
  cpu.ClearMemory();
  EXPECT_EQ(cpu.IMemory(600000), 0);
  EXPECT_EQ(cpu.BMemory(CPU::kLastWordAddress), 0);
  EXPECT_EQ(cpu.error_code, 0);
}

}  // namespace
