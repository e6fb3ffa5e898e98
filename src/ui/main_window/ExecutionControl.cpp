#include "ui/main_window/ExecutionControl.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <cstdio>
#include <cstring>

#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "machine/RunStops.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {
// The window of a callback or driver, when it and its machine exist.
MainWindow* window_with_cpu(void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  return window && window->cpu && window->run_driver ? window : nullptr;
}

// Activates or deactivates a button; a repeat button's own deactivate also cancels a pending
// auto-repeat of a held Step or Reset.
void set_active(Fl_Widget* button, bool active) {
  if (active)
    button->activate();
  else
    button->deactivate();
}
void set_active(Fl_Repeat_Button* button, bool active) {
  if (active)
    button->activate();
  else
    button->deactivate();
}

// The buttons while a run goes on: only Stop.
void show_running_buttons(MainWindow* window) {
  set_active(window->execute_button, false);
  set_active(window->stop_button, true);
  set_active(window->resume_button, false);
  set_active(window->step_button, false);
  set_active(window->reset_button, false);
  window->ShowBackState();
}

// The buttons of a machine that does not run. A program whose text changed, or failed to
// assemble, cannot be run again until assembled; Resume goes on only after a stop.
void show_idle_buttons(MainWindow* window, bool resumable) {
  const bool runnable = !window->program_stale;
  set_active(window->execute_button, runnable);
  set_active(window->stop_button, false);
  set_active(window->resume_button, runnable && resumable);
  set_active(window->step_button, runnable);
  set_active(window->reset_button, runnable);
}

// Execute (a fresh start) or Resume (on from where the machine stands).
void start_run(void* data, bool resuming) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  show_running_buttons(window);
  window->run_stops().StartRun(resuming);
  if (resuming)
    window->cpu->Resume();
  else
    window->cpu->Execute();
  window->run_driver->Start();
}
}  // namespace

void cpu_execute(void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->run_driver->RunTurn();
}

void cpu_step(void* data) {
  if (MainWindow* window = window_with_cpu(data)) window->run_driver->StepTurn();
}

void run_ended(MainWindow* window) {
  show_idle_buttons(window, false);
  window->cpu->started = 0;
  window->ShowPausedMachine();
  window->ShowBackState();
}

void execute_cb(Fl_Widget*, void* data) {
  start_run(data, false);
}

void stop_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  show_idle_buttons(window, true);
  window->cpu->Halt();
  window->ShowBackState();
}

void resume_cb(Fl_Widget*, void* data) {
  start_run(data, true);
}

void step_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  CPU* cpu = window->cpu;
  if (!cpu->started) cpu->Initialize();
  cpu->halted = 0;
  window->run_driver->QueueStep();
  window->resume_button->activate();
}

void reset_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->run_driver->Stop();
  window->cpu->Initialize();
  window->cpu->halted = 1;
  window->step_button->activate();
  window->ShowBackState();
}

void delay_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window || !window->delay_input) return;
  int milliseconds = read_decimal_int(window->delay_input->value());
  if (milliseconds >= 0) {  // a negative delay is ignored
    window->cpu->delay = milliseconds;
    window->run_driver->DelayChanged();
  }
  // The field shows the delay in effect, not text that was read as something else.
  char text[16];
  std::snprintf(text, sizeof text, "%d", window->cpu->delay);
  if (std::strcmp(text, window->delay_input->value()) != 0) window->delay_input->value(text);
}

void delay_roller_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window || !window->delay_roller || !window->delay_input) return;
  int milliseconds = static_cast<int>(window->delay_roller->value() * 1000.0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", milliseconds);
  window->delay_input->value(text);
  window->cpu->delay = milliseconds;
  window->run_driver->DelayChanged();
}
