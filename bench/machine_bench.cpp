// Instructions per second of CPU::Step on a loop program: with no window attached, and with the
// main window attached (delay 0, Update Mode off). The windowed case needs a display (Xvfb).
#include <FL/Fl.H>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "MainWindowParts.h"
#include "StepRate.h"
#include "display/MachineChanges.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/InstructionSet.h"
#include "main/ProgramStart.h"
#include "ui/main_window/MainWindow.h"

namespace {
constexpr int kOrigin = CPU::kProgramOrigin;
constexpr int kData = 20000;

// Appends a two-operand instruction and returns the address after it.
int two(CPU& cpu, int at, int number, int scheme, int reg, int value) {
  return at + encode_instruction(cpu.memory, at, InstructionForm::kTwoOperand,
                                 make_operation_word(number, scheme), reg, value);
}

int one(CPU& cpu, int at, int number, int scheme, int value) {
  return at + encode_instruction(cpu.memory, at, InstructionForm::kOneOperand,
                                 make_operation_word(number, scheme), 0, value);
}

// A counting loop with a typical mix: register, immediate and memory operands, a comparison and
// a conditional jump back. Instruction numbers come from the instruction table.
int number_of(const char* mnemonic) {
  for (const InstructionInfo& info : instruction_table)
    if (std::strcmp(info.mnemonic, mnemonic) == 0) return info.number;
  std::abort();
}

void load_loop(CPU& cpu) {
  int at = kOrigin;
  at = two(cpu, at, number_of("add"), kImmediate, 0, 1);
  at = two(cpu, at, number_of("store"), kDirect, 0, kData);
  at = two(cpu, at, number_of("load"), kDirect, 1, kData);
  at = two(cpu, at, number_of("xor"), kRegisterScheme, 2, 1);
  at = two(cpu, at, number_of("cmp"), kImmediate, 0, 0);
  int last = at;
  one(cpu, at, number_of("ifne"), kDirect, kOrigin);
  cpu.program_start = kOrigin;
  cpu.program_end = last;
  cpu.Initialize();
}

// A loop that writes characters across the screen: a byte store through a register, the
// character and the place moved on, the place kept inside the screen.
void load_screen_loop(CPU& cpu) {
  int at = kOrigin;
  at = two(cpu, at, number_of("bstore"), kRegisterIndirect, 0, 1);
  at = two(cpu, at, number_of("add"), kImmediate, 0, 1);
  at = two(cpu, at, number_of("add"), kImmediate, 1, 1);
  at = two(cpu, at, number_of("and"), kImmediate, 1, 1023);
  int last = at;
  one(cpu, at, number_of("jmp"), kDirect, kOrigin);
  cpu.program_start = kOrigin;
  cpu.program_end = last;
  cpu.Initialize();
}

void BM_StepHeadless(benchmark::State& state) {
  CPU* cpu = new CPU(nullptr);
  load_loop(*cpu);
  run_steps(state, *cpu);
  delete cpu;
}
BENCHMARK(BM_StepHeadless);

void BM_StepHeadlessScreenStores(benchmark::State& state) {
  CPU* cpu = new CPU(nullptr);
  load_screen_loop(*cpu);
  run_steps(state, *cpu);
  delete cpu;
}
BENCHMARK(BM_StepHeadlessScreenStores);

// The two costs a window's run adds, apart: the record of changes the window presents from, and
// the journal behind "Back".
void BM_StepMarkingChanges(benchmark::State& state) {
  CPU* cpu = new CPU(nullptr);
  MachineChanges changes;
  cpu->SetObserver(&changes);
  load_loop(*cpu);
  run_steps(state, *cpu);
  delete cpu;
}
BENCHMARK(BM_StepMarkingChanges);

void BM_StepWithJournal(benchmark::State& state) {
  CPU* cpu = new CPU(nullptr);
  ExecutionHistory journal;
  cpu->SetJournal(&journal);
  load_loop(*cpu);
  run_steps(state, *cpu);
  delete cpu;
}
BENCHMARK(BM_StepWithJournal);

void BM_StepWithJournalScreenStores(benchmark::State& state) {
  CPU* cpu = new CPU(nullptr);
  ExecutionHistory journal;
  cpu->SetJournal(&journal);
  load_screen_loop(*cpu);
  run_steps(state, *cpu);
  delete cpu;
}
BENCHMARK(BM_StepWithJournalScreenStores);

void BM_StepWithMainWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    for (auto _ : state) {
    }
    return;
  }
  setup_toolkit();
  static MainWindow* window = create_simulator();
  window->show();
  Fl::check();
  parts(window).update_mode = 0;
  parts(window).display_enabled = 0;  // as the run driver sets it with Update Mode off
  load_loop(*window->machine());
  run_steps(state, *window->machine());
}
BENCHMARK(BM_StepWithMainWindow);
}  // namespace

BENCHMARK_MAIN();
