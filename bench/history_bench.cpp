// The cost of keeping the journal for "Back": headless instructions per second with and without
// it, and the memory a full journal of 1,000,000 instructions of a store-heavy loop takes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "StepRate.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/InstructionSet.h"

namespace {
constexpr int kOrigin = CPU::kProgramOrigin;
constexpr int kData = 20000;

int number_of(const char* mnemonic) {
  for (const InstructionInfo& info : instruction_table)
    if (std::strcmp(info.mnemonic, mnemonic) == 0) return info.number;
  std::abort();
}

int two(CPU& cpu, int at, const char* mnemonic, int scheme, int reg, int value) {
  return at + encode_instruction(cpu.memory, at, InstructionForm::kTwoOperand,
                                 make_operation_word(number_of(mnemonic), scheme), reg, value);
}

int one(CPU& cpu, int at, const char* mnemonic, int scheme, int value) {
  return at + encode_instruction(cpu.memory, at, InstructionForm::kOneOperand,
                                 make_operation_word(number_of(mnemonic), scheme), 0, value);
}

void finish(CPU& cpu, int last) {
  one(cpu, last, "ifne", kDirect, kOrigin);
  cpu.program_start = kOrigin;
  cpu.program_end = last;
  cpu.Initialize();
}

// The typical mix of the machine benchmark: register, immediate and memory operands, a
// comparison and a jump back.
void load_mixed_loop(CPU& cpu) {
  int at = kOrigin;
  at = two(cpu, at, "add", kImmediate, 0, 1);
  at = two(cpu, at, "store", kDirect, 0, kData);
  at = two(cpu, at, "load", kDirect, 1, kData);
  at = two(cpu, at, "xor", kRegisterScheme, 2, 1);
  at = two(cpu, at, "cmp", kImmediate, 0, 0);
  finish(cpu, at);
}

// Nearly every instruction writes memory: a word through a pointer that walks a 64 KiB data
// area above the program and wraps around within it, a byte, and the stack, pushed and popped.
void load_store_loop(CPU& cpu) {
  constexpr int kArea = 0x10000;  // 65536..131071, clear of the program and the data at kData
  int at = kOrigin;
  at = two(cpu, at, "store", kRegisterIndirect, 0, 2);  // store A, (C)
  at = two(cpu, at, "bstore", kDirect, 0, kData);
  at = one(cpu, at, "push", kRegisterScheme, 0);
  at = one(cpu, at, "pop", kDirect, kData + 8);
  at = two(cpu, at, "add", kImmediate, 2, 4);  // C moves on
  at = two(cpu, at, "and", kImmediate, 2, kArea - 1);
  at = two(cpu, at, "or", kImmediate, 2, kArea);
  at = two(cpu, at, "add", kImmediate, 0, 1);
  at = two(cpu, at, "cmp", kImmediate, 0, 0);
  finish(cpu, at);
  cpu.int_registers[2] = kArea;
}

// The screen loop of the machine benchmark: a byte store through a register walking the screen,
// the character and the place moved on, the place kept inside the screen, a jump back.
void load_screen_loop(CPU& cpu) {
  int at = kOrigin;
  at = two(cpu, at, "bstore", kRegisterIndirect, 0, 1);  // bstore A, (B)
  at = two(cpu, at, "add", kImmediate, 0, 1);
  at = two(cpu, at, "add", kImmediate, 1, 1);
  at = two(cpu, at, "and", kImmediate, 1, 1023);
  const int last = at;
  one(cpu, at, "jmp", kDirect, kOrigin);
  cpu.program_start = kOrigin;
  cpu.program_end = last;
  cpu.Initialize();
}

// Argument 0: no journal; 1: the journal kept, as the window keeps it.
void run_headless(benchmark::State& state, void (*load)(CPU&)) {
  auto cpu = std::make_unique<CPU>(nullptr);
  ExecutionHistory history;
  if (state.range(0)) cpu->SetJournal(&history);
  load(*cpu);
  run_steps(state, *cpu);
}

void BM_StepHeadless(benchmark::State& state) {
  run_headless(state, load_mixed_loop);
}
BENCHMARK(BM_StepHeadless)->Arg(0)->Arg(1);

void BM_StoreLoopHeadless(benchmark::State& state) {
  run_headless(state, load_store_loop);
}
BENCHMARK(BM_StoreLoopHeadless)->Arg(0)->Arg(1);

void BM_ScreenLoopHeadless(benchmark::State& state) {
  run_headless(state, load_screen_loop);
}
BENCHMARK(BM_ScreenLoopHeadless)->Arg(0)->Arg(1);

double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The speed with the journal as a share of the speed without it, measured in one go: two machines
// run the same loop in turns of 10,000 instructions, one with the journal and one without, each
// turn timed on the thread's own clock, so that both meet the same load of a shared computer.
// Argument 0: the add/compare/branch loop; 1: the screen loop; 2: the store loop.
void BM_JournalShare(benchmark::State& state) {
  void (*const loads[])(CPU&) = {load_mixed_loop, load_screen_loop, load_store_loop};
  auto without = std::make_unique<CPU>(nullptr);
  auto with = std::make_unique<CPU>(nullptr);
  ExecutionHistory history;
  with->SetJournal(&history);
  loads[state.range(0)](*without);
  loads[state.range(0)](*with);
  constexpr int kTurn = 10000;
  double seconds_without = 0;
  double seconds_with = 0;
  for (auto _ : state) {
    const double start = thread_seconds();
    for (int i = 0; i < kTurn; ++i) without->Step();
    const double middle = thread_seconds();
    for (int i = 0; i < kTurn; ++i) with->Step();
    seconds_without += middle - start;
    seconds_with += thread_seconds() - middle;
  }
  if (without->halted || with->halted) state.SkipWithError("the machine halted");
  const double steps = static_cast<double>(state.iterations()) * kTurn;
  state.counters["without M/s"] = steps / seconds_without / 1e6;
  state.counters["with M/s"] = steps / seconds_with / 1e6;
  state.counters["with/without %"] = 100 * seconds_without / seconds_with;
}
BENCHMARK(BM_JournalShare)->Arg(0)->Arg(1)->Arg(2);

// The journal of 1,000,000 instructions of the store loop: its bytes in MiB and per instruction.
// All of them must still be kept within the budget.
void BM_FullJournalOfStoreLoop(benchmark::State& state) {
  constexpr int kInstructions = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    auto cpu = std::make_unique<CPU>(nullptr);
    auto history = std::make_unique<ExecutionHistory>();
    cpu->SetJournal(history.get());
    load_store_loop(*cpu);
    state.ResumeTiming();
    for (int i = 0; i < kInstructions; ++i) cpu->Step();
    if (cpu->halted) state.SkipWithError("the machine halted");
    if (history->entries() != static_cast<std::size_t>(kInstructions))
      state.SkipWithError("the journal dropped instructions");
    state.counters["journal MiB"] = static_cast<double>(history->bytes_used()) / (1 << 20);
    state.counters["bytes/instruction"] =
        static_cast<double>(history->bytes_used()) / static_cast<double>(kInstructions);
    state.counters["instructions kept"] = static_cast<double>(history->entries());
    state.counters["budget MiB"] = static_cast<double>(history->budget()) / (1 << 20);
  }
}
BENCHMARK(BM_FullJournalOfStoreLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
