// Runs arbitrary machine states on the windowless machine and checks, after every step, what a
// reader of the machine would state: pc, sp and the access marks within their ranges, `halted`
// and the error code consistent, an exit leaving pc at the program's start, and memory changed
// only where the step's write record says it wrote.
//
// An input is a header and a memory image, as FuzzProgram.h reads them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "FuzzProgram.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"

namespace {

// Long enough for loops to run round many times; every step is checked, so a longer run costs
// time that shorter inputs use better.
constexpr int kMaxSteps = 2000;
constexpr int kMaxImage = 65536;

// Placement byte: bit 0 puts the image at the end of memory, bit 1 takes pc as given instead of
// as an offset into the image.

void require(bool condition, const char* what, int step) {
  if (condition) return;
  std::fprintf(stderr, "machine broke its promise at step %d: %s\n", step, what);
  std::abort();
}

bool in_memory_or_none(int address, int last) {
  return address == -1 || (address >= 0 && address <= last);
}

const InstructionInfo* instruction_at(const CPU& cpu, int address) {
  if (address < 0 || address > CPU::kMemorySize - 2) return nullptr;
  return instruction_info((cpu.memory[address] | cpu.memory[address + 1] << 8) / 10);
}

// The machine, and a copy of its memory that follows only the writes the machine records.
struct Bench {
  CPU cpu{nullptr};
  std::vector<unsigned char> expected = std::vector<unsigned char>(CPU::kMemorySize, 0);
  std::vector<std::pair<int, int>> touched;  // [first, end) stretches to zero for the next input

  void record(int first, int end) {
    if (first < 0) first = 0;
    if (end > CPU::kMemorySize) end = CPU::kMemorySize;
    if (first >= end) return;
    std::memcpy(expected.data() + first, cpu.memory + first, static_cast<size_t>(end - first));
    touched.emplace_back(first, end);
  }

  void clear() {
    for (const auto& [first, end] : touched) {
      std::memset(cpu.memory + first, 0, static_cast<size_t>(end - first));
      std::memset(expected.data() + first, 0, static_cast<size_t>(end - first));
    }
    touched.clear();
  }
};

void check_step(const CPU& cpu, int ended, int pc_before, bool pc_in_range, int step) {
  require(cpu.error_code >= 0 && cpu.error_code <= CPU::kStackPointerMisuse, "known error code",
          step);
  require(cpu.error_code == 0 || cpu.halted, "an error halts the machine", step);
  const InstructionInfo* info = instruction_at(cpu, pc_before);
  if (ended) {
    require(info && info->number == kEndInstruction, "only end ends a run", step);
    require(!cpu.halted && cpu.pc == pc_before, "end changes nothing", step);
  }
  if (cpu.halted && cpu.error_code == 0) {
    require(info && info->no_operand == &CPU::Exit, "only exit halts without an error", step);
    require(cpu.pc == cpu.program_start, "exit leaves pc at the program's start", step);
  }
  if (!cpu.halted) {
    require(!pc_in_range || (cpu.pc >= 0 && cpu.pc <= CPU::kLastProgramCounter), "pc inside memory",
            step);
    require(cpu.sp >= CPU::kStackBottom && cpu.sp <= CPU::kStackTop, "sp inside the stack", step);
  }
  require(in_memory_or_none(cpu.last_read, CPU::kLastByteAddress), "read mark", step);
  require(in_memory_or_none(cpu.last_write, CPU::kLastWordAddress), "write mark", step);
  require(in_memory_or_none(cpu.last_access, CPU::kLastByteAddress), "access mark", step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bench* bench = new Bench;
  CPU& cpu = bench->cpu;

  const FuzzProgram program = read_fuzz_program(data, size, kMaxImage);
  const FuzzHeader& header = program.header;
  const int length = program.length;
  const int start = program.start;
  place_fuzz_program(cpu, program);
  bench->record(start, start + length);

  const unsigned span = static_cast<unsigned>(CPU::kStackTop - CPU::kStackBottom + 1);
  cpu.sp = CPU::kStackBottom + static_cast<int>(static_cast<unsigned>(header.sp) % span);
  // A machine never sets pc past the last address an instruction can start at; pc as given may
  // lie there, and then only the machine's own later moves are held to that.
  if (header.placement & 2 || length == 0) {
    cpu.pc = header.pc;
  } else {
    cpu.pc = std::min(start + static_cast<int>(static_cast<unsigned>(header.pc) % length),
                      CPU::kLastProgramCounter);
  }
  const bool pc_in_range =
      static_cast<unsigned>(cpu.pc) <= static_cast<unsigned>(CPU::kLastProgramCounter);
  cpu.last_read = cpu.last_write = cpu.last_access = -1;

  for (int step = 0; step < kMaxSteps && !cpu.halted; ++step) {
    const int pc_before = cpu.pc;
    const int sp_before = cpu.sp;
    const InstructionInfo* info = instruction_at(cpu, pc_before);
    const int ended = cpu.Step();
    check_step(cpu, ended, pc_before, pc_in_range, step);
    if (cpu.last_write >= 0) bench->record(cpu.last_write, cpu.last_write + 4);
    // stack saves all sixteen registers from the old sp up, and records only its last write.
    if (info && info->no_operand == &CPU::Stack) bench->record(sp_before, sp_before + 64);
    if (ended) break;
  }

  if (std::memcmp(cpu.memory, bench->expected.data(), CPU::kMemorySize) != 0) {
    int a = 0;
    while (cpu.memory[a] == bench->expected[a]) ++a;
    std::fprintf(stderr, "memory changed at %d without a write recorded there\n", a);
    std::abort();
  }
  bench->clear();
  return 0;
}
