// The main window as the machine's observer: each report during an instruction only marks what
// changed; the window presents from the machine's state and the marks once a frame is due, and at
// once whenever the machine pauses. Rarer reports (halts, errors, the end) act at once.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstring>

#include "display/DataFlowArrow.h"
#include "display/MachinePanel.h"
#include "machine/CPU.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SecondsNow.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
// Delays from this many milliseconds up show every instruction; shorter ones are a fast run.
constexpr int kShownDelay = 20;

void show_text(Fl_Output* output, const char* text) {
  if (std::strcmp(output->value(), text) != 0) output->value(text);
}

void show_colors(Fl_Widget* widget, Fl_Color background, Fl_Color text) {
  Fl_Output* output = static_cast<Fl_Output*>(widget);
  if (output->color() == background && output->textcolor() == text) return;
  output->color(background);
  output->textcolor(text);
  output->redraw();
}

void show_register(Fl_Output* output, const MachinePanel::Register& shown) {
  show_text(output, shown.text);
  show_colors(output, shown.written ? FL_YELLOW : FL_BLACK, shown.written ? FL_BLACK : FL_WHITE);
}

void show_light(Fl_Box* light, bool on, Fl_Color on_color) {
  const Fl_Color color = on ? on_color : FL_BLACK;
  if (light->color() == color) return;
  light->color(color);
  light->redraw();
}
}  // namespace

Fl_Widget* MainWindow::WidgetOf(const MachineChanges::End& end) const {
  if (!end.marked) return nullptr;
  switch (end.place) {
    case Place::kIntRegister:
      return int_register_outputs[end.index & 7];
    case Place::kFloatRegister:
      return float_register_outputs[end.index & 7];
    case Place::kMemory:
      break;
  }
  return memory_region;
}

void MainWindow::MemoryWritten(int address, int length) {
  changes_.MemoryWritten(address, length);
}

void MainWindow::InstructionStarting(const CPU&) {
  shown_before_steps_.Push(ShownNow());
}

void MainWindow::RegisterWritten(Place file, int reg) {
  changes_.RegisterWritten(file, reg);
}

void MainWindow::RegisterInitialized(Place file, int reg) {
  changes_.RegisterInitialized(file, reg);
}

void MainWindow::ProgramCounterShown(int pc) {
  changes_.ProgramCounterShown(pc);
}

void MainWindow::StackPointerShown(int sp) {
  changes_.StackPointerShown(sp);
}

void MainWindow::CompareShown(unsigned char compare) {
  changes_.CompareShown(compare);
}

void MainWindow::MarksCleared() {
  changes_.MarksCleared();
}

void MainWindow::ReadFrom(Place place, int index) {
  changes_.ReadFrom(place, index);
}

void MainWindow::WrittenTo(Place place, int index) {
  changes_.WrittenTo(place, index);
}

void MainWindow::MemoryAccessed(int address) {
  changes_.MemoryAccessed(address);
}

void MainWindow::Running(bool running) {
  changes_.Running(running);
}

void MainWindow::InstructionFinished() {
  changes_.InstructionFinished();
}

void MainWindow::Halted() {
  if (run_driver) run_driver->Stop();
  ShowPausedMachine();
}

void MainWindow::ShowPausedMachine() {
  display_enabled = 1;
  PresentMachine();
}

void MainWindow::ErrorRaised(int code) {
  if (!err_box) return;
  if (code != 0) {
    changes_.ErrorShown();
    err_box->color(FL_RED);
    stop_cb(nullptr, this);
    run_driver->Failed();
  } else {
    err_box->color(FL_BLACK);
  }
  err_box->redraw();
  ShowMachineError();
}

void MainWindow::Exited() {
  stop_cb(nullptr, this);
}

void MainWindow::Initialized() {
  if (!cpu) return;
  if (memory_region) memory_region->user_address = cpu->program_start;
  ClearScreen();
  // The listing shows where the run starts, not where the last one stopped.
  changes_.MarkAll();
}

void MainWindow::ShowMachineChanged() {
  changes_.MarkAll();
}

bool MainWindow::InFastRun() const {
  return cpu && cpu->started && !cpu->halted && run_driver->delay() < kShownDelay;
}

void MainWindow::PresentWhenDue() {
  if (!changes_.any()) return;
  // Only a run the driver paces at a short delay waits for the next frame.
  const bool fast_run = run_driver && run_driver->running() && run_driver->delay() < kShownDelay;
  if (fast_run && seconds_now() - last_present_ < kFramePeriod) return;
  PresentMachine();
}

void MainWindow::present_changes_cb(void* data) {
  static_cast<MainWindow*>(data)->PresentWhenDue();
}

void MainWindow::PresentMachine() {
  if (!cpu) return;
  last_present_ = seconds_now();
  if (screen && changes_.video_low() < changes_.video_high()) screen->redraw();
  if (display_enabled != 1) {
    // Update Mode off: the rest waits for the run to pause; its marks stay until then.
    changes_.ClearVideo();
    return;
  }
  const MachinePanel panel = MachinePanel::Of(*cpu, changes_);
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    show_register(int_register_outputs[n], panel.integers[n]);
    show_register(float_register_outputs[n], panel.floats[n]);
  }
  show_text(sp_output, panel.stack_pointer);
  show_text(pc_output, panel.program_counter);
  show_light(lt_box, panel.less, FL_GREEN);
  show_light(eq_box, panel.equal, FL_GREEN);
  show_light(gt_box, panel.greater, FL_GREEN);
  show_light(exec_box, panel.executing || (run_driver && run_driver->running()), FL_GREEN);
  // The machine went on past its error (Resume): the grid follows pc again.
  if (changes_.ran()) standing_on_error_ = false;
  if (source_view) {
    if (changes_.instructions_finished()) source_view->HighlightCurrentSource();
    shown_listing_position_ = source_view->ScrollPosition();
  }

  int access_row = -1;
  if (memory_region) {
    memory_region->ShowRows();
    access_row = memory_region->rows().access_row();
  }
  const DataFlowArrow arrow = DataFlowArrow::Of(
      changes_.read_end(), changes_.write_end(), access_row, changes_.access_address(),
      memory_region ? memory_region->first_address : 0, MemoryRegion::kRows);
  read_widget = WidgetOf(changes_.read_end());
  write_widget = WidgetOf(changes_.write_end());
  access_cell = -1;
  access_address = changes_.access_address();
  if (access_row >= 0 && memory_region) {
    access_cell = memory_region->value_cells[access_row]->y() - memory_region->y();
    access_address = memory_region->rows().row(access_row).address;
  } else if (arrow.memory_end == DataFlowArrow::MemoryEnd::kRow && memory_region) {
    access_cell = memory_region->value_cells[arrow.row]->y() - memory_region->y();
  }
  // The arrow lies over the window's own background: it is drawn anew when it changes.
  if (arrow != arrow_) Fl_Double_Window::redraw();
  arrow_ = arrow;
  if (memory_view && memory_view->shown()) memory_view->ShowMemory();
  changes_.Presented();
}
