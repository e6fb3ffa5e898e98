#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/RunStops.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
// The source line, from 1, of a position in the text.
int line_of(const char* text, int position) {
  return 1 + static_cast<int>(std::count(text, text + position, '\n'));
}

// The address of the statement whose source line is at this address, or -1.
bool holds_statement(const Assembler& assembler, int address) {
  const int line = assembler.source_map[address].line;
  return line != SourceMapEntry::kNone && assembler.source_copy &&
         assembler.source_copy[line] != ';';
}

}  // namespace

Breakpoints& MainWindow::breakpoints() {
  return run_stops_->breakpoints();
}

void MainWindow::ToggleBreakpoint(int address) {
  breakpoints().Toggle(address);
  if (source_view) source_view->redraw();
  ShowMachineChanged();
}

void MainWindow::ToggleBreakpointAtCurrentLine() {
  if (!cpu || !assembler || static_cast<unsigned>(cpu->pc) >= CPU::kMemorySize) return;
  if (holds_statement(*assembler, cpu->pc)) ToggleBreakpoint(cpu->pc);
}

void MainWindow::ClearBreakpoints() {
  breakpoints().Clear();
  if (source_view) source_view->redraw();
  ShowMachineChanged();
}

bool MainWindow::CanRunToAddress() const {
  return run_driver->CanStop() || run_driver->CanResume() || run_driver->CanExecute();
}

void MainWindow::RunToAddress(int address) {
  if (run_driver->CanStop()) {
    run_stops_->RunTo(address);  // the run under way stops there
  } else if (run_driver->CanResume()) {
    resume_cb(resume_button, this);
    run_stops_->RunTo(address);
  } else if (run_driver->CanExecute()) {
    execute_cb(execute_button, this);
    run_stops_->RunTo(address);
  }
}

namespace {
// The repeat buttons' own deactivate also cancels a pending auto-repeat of a held button.
template <class Button>
void show_active(Button* button, bool active) {
  if (active)
    button->activate();
  else
    button->deactivate();
}
}  // namespace

void MainWindow::ShowRunState() {
  if (!run_driver || !execute_button) return;
  show_active(execute_button, run_driver->CanExecute());
  show_active(stop_button, run_driver->CanStop());
  show_active(resume_button, run_driver->CanResume());
  show_active(step_button, run_driver->CanStep());
  show_active(reset_button, run_driver->CanReset());
  show_active(back_button, run_driver->CanGoBack());
  // EXEC is lit while a run goes on, between its instructions too.
  const Fl_Color exec = run_driver->running() || changes_.running() ? FL_GREEN : FL_BLACK;
  if (exec_box->color() != exec) {
    exec_box->color(exec);
    exec_box->redraw();
  }
}

// Every value the machine shows, from its state, with no register highlighted and no data-flow
// marks: what the window shows before the first instruction, or after memory edited by hand.
void MainWindow::ShowWholeMachine() {
  err_box->color(cpu->error_code != 0 ? FL_RED : FL_BLACK);
  err_box->redraw();
  ShowMachineError();
  changes_.ShowAfresh(cpu->compare);
  if (screen) screen->redraw();
  PresentMachine();
}

ShownBeforeStep MainWindow::ShownNow() const {
  ShownBeforeStep shown;
  shown.int_register = static_cast<signed char>(changes_.latest_written(Place::kIntRegister));
  shown.float_register = static_cast<signed char>(changes_.latest_written(Place::kFloatRegister));
  shown.listing_position = shown_listing_position_;
  return shown;
}

void MainWindow::ShowHighlights(const ShownBeforeStep& shown) {
  changes_.ShowWritten(shown.int_register, shown.float_register);
  PresentMachine();
}

ShownBeforeStep MainWindow::ShownBeforeUndone(bool wanted) {
  ShownBeforeStep shown;
  int before = 0;
  if (!shown_before_steps_.Pop(&shown, &before)) return ShownBeforeStep();
  if (before > 0 && wanted) shown = ShownAfterUnwatched(shown, before);
  return shown;
}

ShownBeforeStep MainWindow::ShownAfterUnwatched(ShownBeforeStep shown, long count) {
  CPU& machine = *cpu;
  ExecutionHistory& journal = *history_;
  MachineObserver* observer = machine.observer();
  machine.SetObserver(nullptr);
  long undone = 0;
  while (undone < count && !journal.empty() && !journal.NewestByHand() && journal.Back(machine))
    ++undone;
  machine.last_int_written = shown.int_register;
  machine.last_float_written = shown.float_register;
  // None of them halted the machine: only the last of a batch may.
  machine.halted = 0;
  for (long n = 0; n < undone; ++n) machine.Step();
  machine.halted = 1;  // as the journal leaves it
  machine.SetObserver(observer);
  if (undone < count) {
    shown.int_register = shown.float_register = -1;
  } else {
    shown.int_register = static_cast<signed char>(machine.last_int_written);
    shown.float_register = static_cast<signed char>(machine.last_float_written);
  }
  return shown;
}

void MainWindow::StepBack() {
  if (!cpu || stepping_back_ || run_driver->running()) return;
  ExecutionHistory& journal = *history_;
  // An edit by hand changed no highlight; an instruction gives back what was shown before it.
  ShownBeforeStep shown = ShownNow();
  const bool by_hand = journal.NewestByHand();
  if (!journal.Back(*cpu)) return;
  // The instruction before is undone as well and executed again, so that its data-flow arrow,
  // access marks, register highlight and listing mark show exactly as they did.
  const bool replay = !journal.empty() && !journal.NewestByHand();
  if (!by_hand) {
    const ShownBeforeStep undone = ShownBeforeUndone(!replay);
    if (!replay) shown = undone;
  }
  stepping_back_ = true;
  display_enabled = 1;
  if (replay) {
    journal.Back(*cpu);
    shown = ShownBeforeUndone(true);
  }
  if (source_view && shown.listing_position >= 0) source_view->ScrollTo(shown.listing_position);
  ShowWholeMachine();
  ShowHighlights(shown);
  stop_cb(nullptr, this);
  if (replay) {
    cpu->halted = 0;
    cpu->Step();
    cpu->Halt();
  }
  stepping_back_ = false;
  ShowRunState();
}

bool MainWindow::CanRunUnwatched() const {
  return cpu && cpu->journal() == history_.get() && cpu->observer() == &changes_;
}

void MainWindow::BeginUnwatched() {
  unwatched_from_ = ShownNow();
  cpu->last_int_written = unwatched_from_.int_register;
  cpu->last_float_written = unwatched_from_.float_register;
  cpu->SetObserver(nullptr);
}

int MainWindow::EndUnwatched(const UnwatchedEnd& end) {
  long executed = end.executed;
  const bool again = executed > 0 && end.last_again && history_->Back(*cpu);
  if (again) {
    --executed;
    cpu->last_int_written = end.int_written_before;
    cpu->last_float_written = end.float_written_before;
  }
  cpu->SetObserver(&changes_);
  if (executed > 0) {
    shown_before_steps_.Push(unwatched_from_, static_cast<int>(executed));
    changes_.RanUnwatched(cpu->last_int_written, cpu->last_float_written, cpu->compare);
  }
  if (!again) return end.last_result;
  cpu->halted = 0;
  return cpu->Step();
}

void MainWindow::KeepBreakpointLines() {
  if (!assembler || !assembler->source_copy || assembler->error != 0) return;
  breakpoint_lines_.clear();
  for (int address : breakpoints().Addresses()) {
    if (holds_statement(*assembler, address))
      breakpoint_lines_.push_back(
          line_of(assembler->source_copy, assembler->source_map[address].line));
  }
}

void MainWindow::ProgramAssembled(bool succeeded) {
  program_stale = !succeeded;
  // Memory holds another program: the last run's error is no longer told, and pc stands at the
  // new program's start, where the listing marks it.
  if (cpu) {
    cpu->Error(0);
    ProgramCounterShown(cpu->pc);
    if (succeeded && source_view) source_view->HighlightCurrentSource();
  }
  history_->Clear();
  ShowRunState();
  breakpoints().Clear();
  if (succeeded && !breakpoint_lines_.empty()) {
    std::sort(breakpoint_lines_.begin(), breakpoint_lines_.end());
    const char* text = assembler->source_copy;
    int line = 1;
    int counted_to = 0;  // statements come in text order, so the count goes forward only
    for (int a = 0; a < CPU::kMemorySize; ++a) {
      if (!holds_statement(*assembler, a)) continue;
      const int position = assembler->source_map[a].line;
      if (position < counted_to) {
        line = line_of(text, position);
      } else {
        line += static_cast<int>(std::count(text + counted_to, text + position, '\n'));
      }
      counted_to = position;
      if (std::binary_search(breakpoint_lines_.begin(), breakpoint_lines_.end(), line))
        breakpoints().Set(a, true);
    }
  }
  if (source_view) source_view->redraw();
  ShowMachineChanged();
}

void MainWindow::ForgetBreakpoints() {
  breakpoint_lines_.clear();
  ClearBreakpoints();
}

void MainWindow::ObserveMachine() {
  // The machine reports straight to the record of changes, which passes its rarer reports on.
  cpu->SetObserver(&changes_);
  cpu->SetJournal(history_.get());
}

void MainWindow::SourceChanged(const char* file_name) {
  if (breakpoint_file_ == file_name) return;
  breakpoint_file_ = file_name;
  ForgetBreakpoints();
}
