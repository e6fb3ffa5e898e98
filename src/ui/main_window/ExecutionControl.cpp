#include "ui/main_window/ExecutionControl.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>

#include "machine/CPU.h"
#include "machine/RunStops.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {
// The window of a callback or driver, when it and its machine exist.
MainWindow* window_with_cpu(void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  return window && window->machine() && &window->run() ? window : nullptr;
}

// Execute (a fresh start) or Resume (on from where the machine stands). The run is under way
// before the machine starts, so that an error at its start stops it as any error does.
void start_run(void* data, bool resuming) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->run().Start();
  window->run_stops().StartRun(resuming);
  if (resuming)
    window->machine()->Resume();
  else
    window->machine()->Execute();
}
}  // namespace

void cpu_execute(void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->run().RunTurn();
}

void cpu_step(void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->run().StepTurn();
}

void run_ended(MainWindow* window) {
  window->run().Ended();
  window->machine()->started = 0;
  window->ShowPausedMachine();
  window->ShowRunState();
}

void execute_cb(Fl_Widget*, void* data) {
  start_run(data, false);
}

void stop_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->run().Stopped();
  window->machine()->Halt();
  window->ShowRunState();
}

void resume_cb(Fl_Widget*, void* data) {
  start_run(data, true);
}

void step_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  CPU* cpu = window->machine();
  if (!cpu->started) cpu->Initialize();
  cpu->halted = 0;
  window->run().QueueStep();
}

void reset_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->run().Stop();
  window->machine()->Initialize();
  window->machine()->halted = 1;
  window->run().ResetToStart();
}

void delay_cb(Fl_Widget*, void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->DelayEntered();
}

void delay_roller_cb(Fl_Widget*, void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->DelayRolled();
}
