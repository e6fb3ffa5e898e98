// Speed of runs in the real main window, as a user sees them: a delay-0 run of a program that keeps
// the whole video screen full of text, beside the same program without a window, with "Update
// Mode" off and on, and at 100% and 200% zoom;
// the same run's cost for a short and a very long listing; and how long a click on "Stop" takes
// to halt a delay-0 run.
// Needs a display: run it under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 3000x1500x24" build/bench/display_bench
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "MainWindowParts.h"
#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"
#include "main/ProgramStart.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"

// Every allocation through operator new in this program is counted, so that a run can show it
// allocates nothing per instruction.
namespace {
std::atomic<long> allocations{0};

// Kept out of line, so that the compiler does not take the inlined release below for a free of
// memory it believes came from another allocator.
[[gnu::noinline]] void release(void* block) noexcept {
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}

namespace {

constexpr int kOrigin = CPU::kProgramOrigin;

int number_of(const char* mnemonic) {
  for (const InstructionInfo& info : instruction_table)
    if (std::strcmp(info.mnemonic, mnemonic) == 0) return info.number;
  std::abort();
}

// Writes machine code and, beside it, the source text and map that an assembly would leave, so
// that the grid and the listing show the program as they would after "Assemble".
class Program {
 public:
  // Appends one instruction with its source line; returns its address.
  int Add(const char* mnemonic, int scheme, int reg, int value, const std::string& line) {
    const int number = number_of(mnemonic);
    const InstructionInfo* info = instruction_info(number);
    const int at = next_;
    code_.push_back({at, make_operation_word(number, scheme), reg, value, info->form});
    lines_.push_back({at, static_cast<int>(text_.size())});
    text_ += line + "\n";
    next_ += instruction_length(info->form);
    return at;
  }
  int next() const { return next_; }

  void Load(MainWindow* window) const {
    CPU* cpu = window->machine();
    Assembler* assembler = window->assembled_program();
    cpu->ClearMemory();
    for (const Code& c : code_)
      encode_instruction(cpu->memory, c.at, c.form, c.word, c.reg, c.value);
    assembler->KeepText(text_);
    assembler->source_map.ClearAll();
    for (const Line& l : lines_) assembler->source_map.At(l.at).line = l.position;
    cpu->program_start = cpu->pc = kOrigin;
    cpu->program_end = code_.back().at;
    parts(window).source_view->Update();
  }

  // The number of instructions a run executes, counted on a machine without a window.
  long Count() const { return RunHeadless(); }

  // Runs the program to its end on a machine with no window and no journal, as the command-line
  // runner does; returns the instructions executed.
  long RunHeadless() const {
    CPU* cpu = new CPU(nullptr);
    for (const Code& c : code_)
      encode_instruction(cpu->memory, c.at, c.form, c.word, c.reg, c.value);
    cpu->program_start = kOrigin;
    cpu->program_end = code_.back().at;
    cpu->Initialize();
    long steps = 1;
    while (cpu->Step() == 0 && !cpu->halted) ++steps;
    delete cpu;
    return steps;
  }

 private:
  struct Code {
    int at, word, reg, value;
    InstructionForm form;
  };
  struct Line {
    int at, position;
  };
  std::vector<Code> code_;
  std::vector<Line> lines_;
  std::string text_;
  int next_ = kOrigin;
};

// Fills all 2000 cells with one letter, then the next letter, A to Z, `passes` times over (or
// forever when passes is 0), so that every cell keeps changing.
Program screen_filler(int passes) {
  Program p;
  const int start = p.Add("load", kImmediate, 2, 0, "        load C, #0");
  const int letters = p.Add("load", kImmediate, 1, 'A', ":letters load B, #65");
  p.Add("load", kImmediate, 0, 0, "        load A, #0");
  const int cell = p.Add("bstore", kRegisterIndirect, 1, 0, ":cell   bstore B, (A)");
  p.Add("add", kImmediate, 0, 1, "        add A, #1");
  p.Add("cmp", kImmediate, 0, 2000, "        cmp A, #2000");
  p.Add("iflt", kLabelScheme, 0, cell, "        iflt :cell");
  p.Add("load", kImmediate, 0, 0, "        load A, #0");
  p.Add("add", kImmediate, 1, 1, "        add B, #1");
  p.Add("cmp", kImmediate, 1, 'Z' + 1, "        cmp B, #91");
  p.Add("iflt", kLabelScheme, 0, cell, "        iflt :cell");
  if (passes > 0) {
    p.Add("add", kImmediate, 2, 1, "        add C, #1");
    p.Add("cmp", kImmediate, 2, passes, "        cmp C, #passes");
    p.Add("iflt", kLabelScheme, 0, letters, "        iflt :letters");
    p.Add("end", 0, 0, 0, "        end");
  } else {
    p.Add("jmp", kLabelScheme, 0, letters, "        jmp :letters");
    p.Add("end", 0, 0, 0, "        end");
  }
  (void)start;
  return p;
}

// A straight program of `lines` instructions run over and over: every step marks another row
// of the listing, and the listing scrolls all the way down and back to the top.
Program long_listing(int lines, long instructions) {
  Program p;
  const int body = lines - 3;
  const int passes = static_cast<int>(instructions / (lines - 1)) + 1;
  for (int i = 0; i < body; ++i) p.Add("add", kImmediate, 0, 1, "        add A, #1");
  p.Add("cmp", kImmediate, 0, body * passes, "        cmp A, #limit");
  p.Add("iflt", kLabelScheme, 0, kOrigin, "        iflt :top");
  p.Add("end", 0, 0, 0, "        end");
  return p;
}

MainWindow* simulator() {
  static MainWindow* window = [] {
    setup_toolkit();
    MainWindow* w = create_simulator();
    w->show();
    Fl::wait(0.1);
    return w;
  }();
  return window;
}

void settle() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < end) Fl::wait(0.01);
}

// Runs the loaded program with Execute and the given Update Mode until its end instruction.
void run_to_end(MainWindow* window, int update_mode) {
  parts(window).update_mode = update_mode;
  window->run().SetDelay(0);
  execute_cb(parts(window).execute_button, window);
  while (window->machine()->started) Fl::wait(1.0);
}

// Loads the program, then runs it to its end once per iteration in the given update mode and
// reports the instructions run per second.
void measure_runs(benchmark::State& state, MainWindow* window, const Program& program,
                  int update_mode) {
  const long instructions = program.Count();
  program.Load(window);
  settle();
  for (auto _ : state) run_to_end(window, update_mode);
  settle();
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(instructions) * state.iterations(), benchmark::Counter::kIsRate);
}

// Wall-clock and processor time of this process, in seconds: on a busy machine the share of the
// processor a run got varies, and the processor time compares runs fairly.
struct Clocks {
  double wall;
  double processor;
  static Clocks Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
        static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9};
  }
  Clocks operator-(const Clocks& o) const { return {wall - o.wall, processor - o.processor}; }
  Clocks& operator+=(const Clocks& o) {
    wall += o.wall;
    processor += o.processor;
    return *this;
  }
};

// The window's delay-0 speed as a share of the machine's own: each iteration runs the full-screen
// program headless, then in the window with "Update Mode" off, then on. The counters give each
// speed in instructions per second of wall-clock time, and the window's two as percentages of the
// headless one, by wall-clock time and by this process's processor time (the X server's work not
// counted), and the allocations made during the window's runs per instruction.
void BM_WindowShareOfHeadless(benchmark::State& state) {
  MainWindow* window = simulator();
  const Program program = screen_filler(static_cast<int>(state.range(0)));
  const long instructions = program.Count();
  program.Load(window);
  settle();
  Clocks headless{0, 0}, off{0, 0}, on{0, 0};
  long allocations_off = 0, allocations_on = 0;
  for (auto _ : state) {
    Clocks start = Clocks::Now();
    if (program.RunHeadless() != instructions) state.SkipWithError("the headless run differs");
    headless += Clocks::Now() - start;
    start = Clocks::Now();
    long before = allocations.load();
    run_to_end(window, 0);
    off += Clocks::Now() - start;
    allocations_off += allocations.load() - before;
    start = Clocks::Now();
    before = allocations.load();
    run_to_end(window, 1);
    on += Clocks::Now() - start;
    allocations_on += allocations.load() - before;
  }
  settle();
  const double count = static_cast<double>(instructions) * static_cast<double>(state.iterations());
  state.SetLabel("headless: the same program, no window, no journal, as zibrun runs it");
  state.counters["headless_ips"] = count / headless.wall;
  state.counters["update_off_ips"] = count / off.wall;
  state.counters["update_on_ips"] = count / on.wall;
  state.counters["update_off_percent"] = 100.0 * headless.wall / off.wall;
  state.counters["update_on_percent"] = 100.0 * headless.wall / on.wall;
  state.counters["update_off_cpu_percent"] = 100.0 * headless.processor / off.processor;
  state.counters["update_on_cpu_percent"] = 100.0 * headless.processor / on.processor;
  // Allocations of a whole run (its start, its frames) over its instructions: far below one.
  state.counters["update_off_allocations_per_instruction"] =
      static_cast<double>(allocations_off) / count;
  state.counters["update_on_allocations_per_instruction"] =
      static_cast<double>(allocations_on) / count;
}
// Three passes over the screen (about 620,000 instructions) take the machine alone a few
// milliseconds, so the start and the end of a run weigh in; thirty passes show the run itself.
BENCHMARK(BM_WindowShareOfHeadless)
    ->ArgName("passes")
    ->Arg(3)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_DelayZeroRunFullScreen(benchmark::State& state) {
  measure_runs(state, simulator(), screen_filler(3), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DelayZeroRunFullScreen)
    ->ArgName("update_mode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same full-screen run with the whole window zoomed: every cell, label and the video screen's
// font drawn at the larger size. Needs a display of at least 2840 by 1400 for 200%.
void BM_DelayZeroRunFullScreenZoomed(benchmark::State& state) {
  MainWindow* window = simulator();
  window->program_zoom().Set(static_cast<int>(state.range(0)));
  measure_runs(state, window, screen_filler(3), 1);
  window->program_zoom().Set(Zoom::kNormal);
  settle();
}
BENCHMARK(BM_DelayZeroRunFullScreenZoomed)
    ->ArgName("zoom")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_DelayZeroRunByListingLength(benchmark::State& state) {
  measure_runs(state, simulator(), long_listing(static_cast<int>(state.range(0)), 60000), 1);
}
BENCHMARK(BM_DelayZeroRunByListingLength)
    ->ArgName("lines")
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The full-screen run with "Back"'s history kept (1), as the window keeps it, and without (0).
void BM_DelayZeroRunHistory(benchmark::State& state) {
  MainWindow* window = simulator();
  if (!state.range(0)) window->machine()->SetJournal(nullptr);
  measure_runs(state, window, screen_filler(3), 1);
  window->machine()->SetJournal(&window->history());
}
BENCHMARK(BM_DelayZeroRunHistory)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

// A single step, as a click on "Step" makes it, until the window shows its result: the PC output
// holds the new program counter and nothing of the window waits to be drawn. Within one display
// frame (about 17 ms) the step counts as presented at once.
void BM_StepPresented(benchmark::State& state) {
  MainWindow* window = simulator();
  const Program program = screen_filler(0);
  program.Load(window);
  parts(window).update_mode = static_cast<int>(state.range(0));
  window->run().SetDelay(0);
  window->machine()->Initialize();
  window->machine()->halted = 1;
  settle();
  double worst = 0;
  char expected[16];
  for (auto _ : state) {
    CPU probe(nullptr);
    std::memcpy(probe.memory, window->machine()->memory, CPU::kMemorySize);
    probe.program_start = window->machine()->program_start;
    probe.program_end = window->machine()->program_end;
    probe.pc = window->machine()->pc;
    probe.sp = window->machine()->sp;
    probe.compare = window->machine()->compare;
    probe.started = 1;
    std::memcpy(probe.int_registers, window->machine()->int_registers, sizeof probe.int_registers);
    probe.Step();
    std::snprintf(expected, sizeof expected, "%d", probe.pc);
    const auto start = std::chrono::steady_clock::now();
    step_cb(parts(window).step_button, window);
    while (std::strcmp(parts(window).pc_output->value(), expected) != 0 || window->damage())
      Fl::wait(0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worst = seconds > worst ? seconds : worst;
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
  parts(window).update_mode = 1;
}
BENCHMARK(BM_StepPresented)
    ->ArgName("update_mode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);

// Presses and releases the mouse button over the Stop button through a connection of its own,
// as the X server would deliver a user's click.
void click_from_outside(Display* display, unsigned long xid, int x, int y) {
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = xid;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent(display, xid, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
  }
  XFlush(display);
}

// Stop's own callback, timed: the click has been answered once the machine is halted and the
// stopped window presented. A step queued for a little later then ends the idling run chain, so
// the benchmark's event loop regains control (a delay-0 chain never leaves the toolkit's timeout
// loop); queued for now, the step could run inside the current step's event pump instead.
std::chrono::steady_clock::time_point stop_answered;
void timed_stop_cb(Fl_Widget* w, void* data) {
  stop_cb(w, data);
  stop_answered = std::chrono::steady_clock::now();
  Fl::add_timeout(0.2, cpu_step, data);
}

void BM_StopDuringDelayZeroRun(benchmark::State& state) {
  MainWindow* window = simulator();
  const Program program = screen_filler(0);
  program.Load(window);
  settle();
  const unsigned long xid = fl_xid(window);
  Fl_Button* stop = parts(window).stop_button;
  stop->callback(timed_stop_cb, window);
  const int x = stop->x() + stop->w() / 2;
  const int y = stop->y() + stop->h() / 2;
  double worst = 0;
  for (auto _ : state) {
    parts(window).update_mode = static_cast<int>(state.range(0));
    window->run().SetDelay(static_cast<int>(state.range(1)));
    execute_cb(parts(window).execute_button, window);
    std::chrono::steady_clock::time_point clicked;
    // The user's connection is open before the run, as a real pointer's server is: the time
    // counted starts when the click is sent.
    Display* user_display = XOpenDisplay(nullptr);
    if (!user_display) std::abort();
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      clicked = std::chrono::steady_clock::now();
      click_from_outside(user_display, xid, x, y);
    });
    while (Fl::has_timeout(cpu_execute, window) || Fl::has_timeout(cpu_step, window) ||
           !window->machine()->halted)
      Fl::wait(1.0);
    user.join();
    XCloseDisplay(user_display);
    const double seconds = std::chrono::duration<double>(stop_answered - clicked).count();
    worst = seconds > worst ? seconds : worst;
    state.SetIterationTime(seconds);
    settle();
  }
  stop->callback(stop_cb, window);
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_StopDuringDelayZeroRun)
    ->ArgNames({"update_mode", "delay_ms"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 25})
    ->Args({1, 1000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
