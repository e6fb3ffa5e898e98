#include "ui/main_window/ExecutionControl.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <cstdio>

#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "ui/main_window/MainWindow.h"

namespace {
// The window of a callback or driver, when it and its machine exist.
MainWindow* window_with_cpu(void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  return window && window->cpu ? window : nullptr;
}

// The buttons while a run goes on: only Stop. Deactivating the repeat buttons through their own
// type also cancels a pending auto-repeat of a held Step or Reset.
void show_running_buttons(MainWindow* window) {
  window->execute_button->deactivate();
  window->stop_button->activate();
  window->resume_button->deactivate();
  window->step_button->deactivate();
  window->reset_button->deactivate();
}

// The program reached its end instruction: the buttons return to idle and the next run starts
// afresh.
void finish_run(MainWindow* window) {
  window->execute_button->activate();
  window->reset_button->activate();
  window->stop_button->deactivate();
  window->resume_button->deactivate();
  window->step_button->activate();
  window->cpu->started = 0;
  window->display_enabled = 1;
}
}  // namespace

void cpu_execute(void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  if (window->update_mode == 0) window->display_enabled = 0;
  if (window->cpu->Step() == 1) {
    finish_run(window);
    return;
  }
  // Re-armed only now, after the step, so the event pumps inside the step never call this driver
  // again. A button handled in those pumps may have started a fresh run (Execute, Resume) or
  // queued a single step: then that driver owns the machine and this chain ends here, so only
  // one chain is ever alive.
  if (Fl::has_timeout(cpu_execute, window) || Fl::has_timeout(cpu_step, window)) return;
  Fl::repeat_timeout(0.0, cpu_execute, window);
}

void cpu_step(void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  if (window->update_mode == 0) window->display_enabled = 0;
  int result = window->cpu->Step();
  window->cpu->Halt();
  Fl::remove_timeout(cpu_step, window);
  if (result == 1) finish_run(window);
}

void execute_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  show_running_buttons(window);
  window->cpu->Execute();
  if (window->cpu->halted) return;  // a program that cannot start has no run
  Fl::remove_timeout(cpu_execute, window);
  Fl::add_timeout(0.0, cpu_execute, window);
}

void stop_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->execute_button->activate();
  window->stop_button->deactivate();
  window->resume_button->activate();
  window->step_button->activate();
  window->reset_button->activate();
  window->cpu->Halt();
}

void resume_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  show_running_buttons(window);
  window->cpu->Resume();
  Fl::remove_timeout(cpu_execute, window);
  Fl::add_timeout(0.0, cpu_execute, window);
}

void step_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  CPU* cpu = window->cpu;
  if (!cpu->started) cpu->Initialize();
  cpu->halted = 0;
  Fl::remove_timeout(cpu_execute, window);
  Fl::add_timeout(0.0, cpu_step, window);
  window->resume_button->activate();
}

void reset_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window) return;
  window->cpu->Initialize();
  window->cpu->halted = 1;
  Fl::remove_timeout(cpu_execute, window);
  window->step_button->activate();
}

void delay_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window || !window->delay_input) return;
  int milliseconds = read_decimal_int(window->delay_input->value());
  if (milliseconds >= 0) window->cpu->delay = milliseconds;  // a negative delay is ignored
}

void delay_roller_cb(Fl_Widget*, void* data) {
  MainWindow* window = window_with_cpu(data);
  if (!window || !window->delay_roller || !window->delay_input) return;
  int milliseconds = static_cast<int>(window->delay_roller->value() * 1000.0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", milliseconds);
  window->delay_input->value(text);
  window->cpu->delay = milliseconds;
}
