// The main window as the machine's observer: each report becomes widget values, colours and the
// marks the data-flow arrow and the grid are drawn from.
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstdio>

#include "machine/CPU.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
void reset_bank(Fl_Output* const outputs[8]) {
  for (int i = 0; i < 8; ++i) {
    outputs[i]->color(FL_BLACK);
    outputs[i]->textcolor(FL_WHITE);
    outputs[i]->redraw();
  }
}

void highlight(Fl_Output* output) {
  output->color(FL_YELLOW);
  output->textcolor(FL_BLACK);
  output->redraw();
}

void show_number(Fl_Output* output, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  output->value(text);
}
}  // namespace

Fl_Widget* MainWindow::WidgetOf(Place place, int index) const {
  switch (place) {
    case Place::kIntRegister:
      return int_register_outputs[index];
    case Place::kFloatRegister:
      return float_register_outputs[index];
    case Place::kMemory:
      break;
  }
  return memory_region;
}

void MainWindow::ShowRegister(Place file, int reg, bool highlighted) {
  if (!cpu || reg < 0 || reg >= CPU::kRegisterCount) return;
  const bool integer = file == Place::kIntRegister;
  Fl_Output* const* bank = integer ? int_register_outputs : float_register_outputs;
  Fl_Output* output = bank[reg];
  reset_bank(bank);
  highlighted_[integer ? 0 : 1] = static_cast<signed char>(highlighted ? reg : -1);
  char text[32];
  if (integer)
    std::snprintf(text, sizeof text, "%d", cpu->int_registers[reg]);
  else
    std::snprintf(text, sizeof text, "%g", static_cast<double>(cpu->float_registers[reg]));
  output->value(text);
  if (highlighted) {
    highlight(output);
    write_widget = output;
  }
  redraw();
}

void MainWindow::InstructionStarting(const CPU&) {
  shown_before_steps_.Push(ShownNow());
}

void MainWindow::RegisterWritten(Place file, int reg) {
  ShowRegister(file, reg, true);
}

void MainWindow::RegisterInitialized(Place file, int reg) {
  ShowRegister(file, reg, false);
}

void MainWindow::ProgramCounterShown(int pc) {
  show_number(pc_output, pc);
  redraw();
}

void MainWindow::StackPointerShown(int sp) {
  show_number(sp_output, sp);
  redraw();
}

void MainWindow::CompareShown(unsigned char compare) {
  if (lt_box && eq_box && gt_box) {
    if (compare == 0 || compare == 255 || compare == 1) {
      lt_box->color(compare == 255 ? FL_GREEN : FL_BLACK);
      eq_box->color(compare == 0 ? FL_GREEN : FL_BLACK);
      gt_box->color(compare == 1 ? FL_GREEN : FL_BLACK);
    }
    lt_box->redraw();
    eq_box->redraw();
    gt_box->redraw();
  }
  redraw();
}

void MainWindow::MarksCleared() {
  read_widget = write_widget = nullptr;
  access_cell = -1;
}

void MainWindow::ReadFrom(Place place, int index) {
  read_widget = WidgetOf(place, index);
}

void MainWindow::WrittenTo(Place place, int index) {
  write_widget = WidgetOf(place, index);
}

void MainWindow::MemoryAccessed(int address) {
  access_address = address;
}

void MainWindow::Running(bool running) {
  // The machine goes on past its error (Resume): the grid follows pc again.
  if (running) standing_on_error_ = false;
  exec_box->color(running ? FL_GREEN : FL_BLACK);
  exec_box->redraw();
  redraw();
}

void MainWindow::InstructionFinished() {
  redraw();
  if (source_view) {
    source_view->HighlightCurrentSource();
    source_view->redraw();
  }
  if (memory_view) memory_view->redraw();
}

void MainWindow::Halted() {
  if (run_driver) run_driver->Stop();
  Running(false);
  ShowPausedMachine();
}

void MainWindow::ShowPausedMachine() {
  display_enabled = 1;
  redraw();
}

void MainWindow::ErrorRaised(int code) {
  if (!err_box) return;
  if (code != 0) {
    err_box->color(FL_RED);
    stop_cb(nullptr, this);
    step_button->deactivate();  // also cancels a held Step's auto-repeat
  } else {
    err_box->color(FL_BLACK);
  }
  err_box->redraw();
  ShowMachineError();
  redraw();
}

void MainWindow::Exited() {
  stop_cb(nullptr, this);
}

void MainWindow::Initialized() {
  if (!cpu) return;
  if (memory_region) memory_region->user_address = cpu->program_start;
  ClearScreen();
  address_input->redraw();
  if (memory_region) memory_region->redraw();
  // The listing shows where the run starts, not where the last one stopped.
  if (source_view) {
    source_view->HighlightCurrentSource();
    source_view->redraw();
  }
  redraw();
}
