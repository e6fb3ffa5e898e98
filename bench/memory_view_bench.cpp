// What the "ASCII View" window costs a running program. The machine redraws the view after every
// instruction; a delay-0 run with the view open must keep at least half the speed it has with the
// view closed. Needs a display (run under Xvfb).
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "main/ProgramStart.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {

constexpr int kProgram = 10000;
constexpr int kCounter = 10100;  // the byte the program keeps changing, inside the view

MainWindow* simulator() {
  static MainWindow* window = [] {
    if (!std::getenv("DISPLAY")) {
      std::fprintf(stderr, "memory_view_bench needs a display: run it under xvfb-run.\n");
      std::exit(1);
    }
    setup_toolkit();
    MainWindow* w = create_simulator();
    w->show();
    Fl::check();
    return w;
  }();
  return window;
}

// A loop that counts in register A and stores the low byte at kCounter:
//   add A, #1 / bstore A, 10100 / jmp 10000
void load_counting_loop(CPU* cpu) {
  // clang-format off
  const unsigned char code[] = {
      70, 0, 0, 1, 0, 0, 0,                              // add A, #1
      53, 0, 0, kCounter & 0xFF, kCounter >> 8, 0, 0,    // bstore A, 10100 (direct)
      0x25, 0x01, kProgram & 0xFF, kProgram >> 8, 0, 0,  // jmp 10000
  };
  // clang-format on
  std::memcpy(cpu->memory + kProgram, code, sizeof code);
  cpu->program_start = kProgram;
  cpu->program_end = kProgram + 14;
  cpu->pc = kProgram;
  cpu->halted = 0;
}

MemoryView* open_view(MainWindow* window) {
  parts(window).memory_region->first_address = kProgram;
  memory_view_cb(parts(window).ascii_view_button, window);
  Fl::check();
  return parts(window).memory_view;
}

void run_instructions(benchmark::State& state, MainWindow* window) {
  CPU* cpu = window->machine();
  load_counting_loop(cpu);
  for (auto _ : state) cpu->Step();
  if (cpu->halted) state.SkipWithError("the machine halted");
  state.SetItemsProcessed(state.iterations());
}

// A delay-0 run as the user starts it, the inspector never opened or closed again.
void BM_DelayZeroRun_ViewClosed(benchmark::State& state) {
  MainWindow* window = simulator();
  if (parts(window).memory_view) parts(window).memory_view->hide();
  Fl::check();
  run_instructions(state, window);
}
BENCHMARK(BM_DelayZeroRun_ViewClosed)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// The same run with the inspector open over the program and the byte it changes.
void BM_DelayZeroRun_ViewOpen(benchmark::State& state) {
  MainWindow* window = simulator();
  open_view(window)->start_address = kProgram;
  Fl::check();
  run_instructions(state, window);
}
BENCHMARK(BM_DelayZeroRun_ViewOpen)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// Refilling the 640 cells when memory did not change, as between most instructions.
void BM_Populate_NothingChanged(benchmark::State& state) {
  MemoryView* view = open_view(simulator());
  for (auto _ : state) view->ShowMemory();
}
BENCHMARK(BM_Populate_NothingChanged);

// One byte changed, as after a store into the shown memory.
void BM_Populate_OneByteChanged(benchmark::State& state) {
  MainWindow* window = simulator();
  MemoryView* view = open_view(window);
  unsigned char* counter = window->machine()->memory + view->start_address + 100;
  for (auto _ : state) {
    ++*counter;
    view->ShowMemory();
  }
}
BENCHMARK(BM_Populate_OneByteChanged);

// Every cell changed: a page step over memory that differs everywhere.
void BM_Populate_EveryCellChanged(benchmark::State& state) {
  MainWindow* window = simulator();
  MemoryView* view = open_view(window);
  for (int i = 0; i < 2 * MemoryView::kCellCount; ++i)
    window->machine()->memory[200000 + i] =
        static_cast<unsigned char>(i < MemoryView::kCellCount ? 'a' : 7);
  int page = 0;
  for (auto _ : state) {
    view->start_address = 200000 + page * MemoryView::kCellCount;
    page ^= 1;
    view->ShowMemory();
  }
}
BENCHMARK(BM_Populate_EveryCellChanged);

}  // namespace

BENCHMARK_MAIN();
