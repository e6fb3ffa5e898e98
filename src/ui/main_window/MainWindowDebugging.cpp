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

void show_register(Fl_Output* output, const char* text) {
  output->value(text);
  output->color(FL_BLACK);
  output->textcolor(FL_WHITE);
  output->redraw();
}
}  // namespace

Breakpoints& MainWindow::breakpoints() {
  return run_stops_->breakpoints();
}

void MainWindow::ToggleBreakpoint(int address) {
  breakpoints().Toggle(address);
  if (source_view) source_view->redraw();
  redraw();
}

void MainWindow::ToggleBreakpointAtCurrentLine() {
  if (!cpu || !assembler || static_cast<unsigned>(cpu->pc) >= CPU::kMemorySize) return;
  if (holds_statement(*assembler, cpu->pc)) ToggleBreakpoint(cpu->pc);
}

void MainWindow::ClearBreakpoints() {
  breakpoints().Clear();
  if (source_view) source_view->redraw();
  redraw();
}

bool MainWindow::CanRunToAddress() const {
  return stop_button->active() || resume_button->active() || execute_button->active();
}

void MainWindow::RunToAddress(int address) {
  if (stop_button->active()) {
    run_stops_->RunTo(address);  // the run under way stops there
  } else if (resume_button->active()) {
    resume_button->do_callback();
    run_stops_->RunTo(address);
  } else if (execute_button->active()) {
    execute_button->do_callback();
    run_stops_->RunTo(address);
  }
}

void MainWindow::ShowBackState() {
  if (history_->empty() || stop_button->active())
    back_button->deactivate();  // the repeat button's own: a held Back stops repeating
  else
    back_button->activate();
}

// Every value the machine shows, from its state, with no register highlighted and no data-flow
// marks: what the window shows before the first instruction, or after memory edited by hand.
void MainWindow::ShowWholeMachine() {
  char text[32];
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    std::snprintf(text, sizeof text, "%d", cpu->int_registers[n]);
    show_register(int_register_outputs[n], text);
    std::snprintf(text, sizeof text, "%g", static_cast<double>(cpu->float_registers[n]));
    show_register(float_register_outputs[n], text);
  }
  std::snprintf(text, sizeof text, "%d", cpu->pc);
  pc_output->value(text);
  std::snprintf(text, sizeof text, "%d", cpu->sp);
  sp_output->value(text);
  lt_box->color(cpu->compare == 255 ? FL_GREEN : FL_BLACK);
  eq_box->color(cpu->compare == 0 ? FL_GREEN : FL_BLACK);
  gt_box->color(cpu->compare == 1 ? FL_GREEN : FL_BLACK);
  err_box->color(cpu->error_code != 0 ? FL_RED : FL_BLACK);
  ShowMachineError();
  exec_box->color(FL_BLACK);
  read_widget = write_widget = nullptr;
  access_cell = -1;
  if (source_view) {
    source_view->HighlightCurrentSource();
    source_view->redraw();
  }
  if (memory_view) memory_view->redraw();
  redraw();
}

ShownBeforeStep MainWindow::ShownNow() const {
  ShownBeforeStep shown;
  shown.int_register = highlighted_[0];
  shown.float_register = highlighted_[1];
  shown.listing_position = source_view ? source_view->ScrollPosition() : -1;
  return shown;
}

void MainWindow::ShowHighlights(const ShownBeforeStep& shown) {
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    for (Fl_Output* output : {int_register_outputs[n], float_register_outputs[n]}) {
      const bool marked =
          n == (output == int_register_outputs[n] ? shown.int_register : shown.float_register);
      output->color(marked ? FL_YELLOW : FL_BLACK);
      output->textcolor(marked ? FL_BLACK : FL_WHITE);
      output->redraw();
    }
  }
  highlighted_[0] = shown.int_register;
  highlighted_[1] = shown.float_register;
}

void MainWindow::StepBack() {
  if (!cpu || stepping_back_ || stop_button->active()) return;
  ExecutionHistory& journal = *history_;
  // An edit by hand changed no highlight; an instruction gives back what was shown before it.
  ShownBeforeStep shown = ShownNow();
  const bool by_hand = journal.NewestByHand();
  if (!journal.Back(*cpu)) return;
  if (!by_hand && !shown_before_steps_.Pop(&shown)) shown = ShownBeforeStep();
  stepping_back_ = true;
  display_enabled = 1;
  // The instruction before is undone as well and executed again, so that its data-flow arrow,
  // access marks, register highlight and listing mark show exactly as they did.
  const bool replay = !journal.empty() && !journal.NewestByHand();
  if (replay) {
    journal.Back(*cpu);
    if (!shown_before_steps_.Pop(&shown)) shown = ShownBeforeStep();
  }
  if (source_view && shown.listing_position >= 0) source_view->ScrollTo(shown.listing_position);
  ShowWholeMachine();
  ShowHighlights(shown);
  stop_cb(nullptr, this);
  if (replay) {
    const int delay = cpu->delay;
    cpu->delay = 0;
    cpu->halted = 0;
    cpu->Step();
    cpu->Halt();
    cpu->delay = delay;
  }
  stepping_back_ = false;
  ShowBackState();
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
  // Memory holds another program: the last run's error is no longer told, and pc stands at the
  // new program's start, where the listing marks it.
  if (cpu) {
    cpu->Error(0);
    ProgramCounterShown(cpu->pc);
    if (succeeded && source_view) source_view->HighlightCurrentSource();
  }
  history_->Clear();
  ShowBackState();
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
  redraw();
}

void MainWindow::ForgetBreakpoints() {
  breakpoint_lines_.clear();
  ClearBreakpoints();
}

void MainWindow::ObserveMachine() {
  observers_.Add(this);
  cpu->SetObserver(&observers_);
  cpu->SetJournal(history_.get());
}

void MainWindow::SourceChanged(const char* file_name) {
  if (breakpoint_file_ == file_name) return;
  breakpoint_file_ = file_name;
  ForgetBreakpoints();
}
