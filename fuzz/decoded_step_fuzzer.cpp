// Runs arbitrary machine states on two unwatched machines side by side, one stepping through its
// cache of decoded instructions and one through the plain step, and requires that after every
// instruction they agree on everything a user or a report can see: registers, flags, marks,
// errors, the end, and the memory each wrote; all of memory at the end of the run.
//
// An input is the machine fuzz target's, as FuzzProgram.h reads it; its seeds serve here too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzProgram.h"
#include "MachineComparison.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/InstructionSet.h"

namespace {

constexpr int kMaxSteps = 4000;
constexpr int kMaxImage = 65536;

// Placement byte: bit 0 puts the image at the end of memory, bit 1 takes pc as given instead of
// as an offset into the image, bit 2 resumes a machine halted by an error, once, bit 3 attaches
// Back's journal to both machines and undoes the run step by step at its end.

void require_alike(const std::string& difference, int step) {
  if (difference.empty()) return;
  std::fprintf(stderr, "the decoded step differs from the plain step at step %d: %s\n", step,
               difference.c_str());
  std::abort();
}

struct Machines {
  CPU fast{nullptr};
  CPU plain{nullptr};
  ExecutionHistory fast_journal{std::size_t{1} << 20};
  ExecutionHistory plain_journal{std::size_t{1} << 20};
  std::vector<std::pair<int, int>> touched;  // [first, end) stretches to zero for the next input

  void touch(int first, int length) {
    const long long end =
        std::min(static_cast<long long>(first) + length, static_cast<long long>(CPU::kMemorySize));
    first = std::max(first, 0);
    if (first < end) touched.emplace_back(first, static_cast<int>(end));
  }

  void clear() {
    for (const auto& [first, end] : touched) {
      std::memset(fast.memory + first, 0, static_cast<size_t>(end - first));
      std::memset(plain.memory + first, 0, static_cast<size_t>(end - first));
    }
    touched.clear();
  }
};

void set_up(CPU& cpu, const FuzzProgram& program) {
  cpu.SetJournal(nullptr);
  place_fuzz_program(cpu, program);
  const FuzzHeader& header = program.header;
  cpu.sp = header.sp;
  if (header.placement & 2 || program.length == 0)
    cpu.pc = header.pc;
  else
    cpu.pc = program.start + static_cast<int>(static_cast<unsigned>(header.pc) % program.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machines* machines = new Machines;
  CPU& fast = machines->fast;
  CPU& plain = machines->plain;

  const FuzzProgram program = read_fuzz_program(data, size, kMaxImage);
  const FuzzHeader& header = program.header;
  set_up(fast, program);
  set_up(plain, program);
  machines->touch(program.start, program.length);
  const bool journal = header.placement & 8;
  if (journal) {
    machines->fast_journal.Clear();
    machines->plain_journal.Clear();
    fast.SetJournal(&machines->fast_journal);
    plain.SetJournal(&machines->plain_journal);
  }

  bool resumed = false;
  for (int step = 0; step < kMaxSteps; ++step) {
    const int sp_before = plain.sp;
    const int fast_ended = fast.Step();
    const int plain_ended = plain.PlainStep();
    // What this step wrote: at the write mark, and all sixteen registers of a stack instruction.
    machines->touch(plain.last_write, 4);
    machines->touch(sp_before, 64);
    const int mark = std::max(plain.last_write, 0);
    require_alike(first_difference(fast, plain, mark, std::min(mark + 4, CPU::kMemorySize)), step);
    if (fast_ended != plain_ended) require_alike("one ended, the other did not", step);
    if (fast_ended) break;
    if (plain.halted) {
      if (!(header.placement & 4) || resumed || plain.error_code == 0) break;
      resumed = true;
      fast.Resume();
      plain.Resume();
    }
  }
  require_alike(first_difference(fast, plain), kMaxSteps);
  // Back gives both machines the same earlier states, from journals that hold the same.
  for (int back = 0; journal; ++back) {
    if (machines->fast_journal.bytes_used() != machines->plain_journal.bytes_used())
      require_alike("the journals hold different records", -back);
    const bool fast_back = machines->fast_journal.Back(fast);
    const bool plain_back = machines->plain_journal.Back(plain);
    if (fast_back != plain_back) require_alike("one journal went back, the other did not", -back);
    // Registers and flags after every Back, memory once at the end.
    require_alike(first_difference(fast, plain, 0, 0), -back);
    if (!fast_back) {
      require_alike(first_difference(fast, plain), -back);
      break;
    }
  }
  machines->clear();
  return 0;
}
