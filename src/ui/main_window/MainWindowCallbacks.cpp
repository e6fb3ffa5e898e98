/*
 * Connects the toolkit's callbacks, and the editor's two calls, to the window. The free functions
 * turn an untyped pointer back into a window, do nothing when it is null, and leave the work to
 * MainWindow methods defined below them. Those methods read the control, change the grid, the run
 * driver or a flag, and write back to a field what is really in effect. Changes of the grid's
 * address or mode end in ShowMachineChanged, which has the machine presented again.
 */
#include "ui/main_window/MainWindowCallbacks.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/DecimalText.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

// The order matters: the question about unsaved text comes before the run is stopped, so "Cancel"
// leaves a run going undisturbed.
void close_main_window_cb(Fl_Widget* w, void*) {
  MainWindow* window = static_cast<MainWindow*>(w);
  if (!window) return;
  // Escape, typed in a field or pressed by habit, would end the run and lose the breakpoints:
  // only the window's close button ends the simulator.
  if ((Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) && Fl::event_key() == FL_Escape)
    return;
  // Unsaved text is never lost without asking; "Cancel" keeps the simulator running.
  if (window->editor_window() && !window->editor_window()->CheckSave()) return;
  window->run().Stop();
  if (window->editor_window()) window->editor_window()->hide();
  window->hide();
  delete window;
  // The window is deleted by now, so control must not return to the toolkit, which called this
  // function with it.
  std::exit(0);
}

void raise_editor_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->editor_window()) return;
  // show() also raises an editor that is already open.
  window->editor_window()->show();
}

void raise_help_cb(Fl_Widget*, void* data) {
  if (MainWindow* window = static_cast<MainWindow*>(data)) window->ShowHelp();
}

void update_mode_cb(Fl_Widget* w, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  // A widget that is no button gives null here, and the mode stays as it was.
  const Fl_Button* button = dynamic_cast<Fl_Button*>(w);
  if (window && button) window->SetUpdateMode(button->value() != 0);
}

void absolute_address_cb(Fl_Widget*, void* data) {
  if (MainWindow* window = static_cast<MainWindow*>(data)) window->AddressEntered();
}

void set_monitor_mode_cb(Fl_Widget* w, void* data) {
  if (MainWindow* window = static_cast<MainWindow*>(data)) window->MonitorModeChosen(w);
}

void back_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->machine()) window->StepBack();
}

void memory_region_take_focus(EditorWindow* e) {
  if (e && e->main_window) e->main_window->FocusMemoryGrid();
}

void clear_execute_mode(EditorWindow* e) {
  // SourceChanged copies the name into a string of its own, so the pointer needs to last for this
  // call only.
  if (e && e->main_window) e->main_window->SourceEdited(e->file_name().c_str());
}

void MainWindow::SetUpdateMode(bool on) {
  // display_enabled is not touched here: a run already under way goes quiet at its next
  // RunTurnStarting.
  update_mode = on ? 1 : 0;
}

void MainWindow::AddressEntered() {
  if (!memory_region || !address_input) return;
  const int address = TypedAddress();
  // Both ends are accepted: 1048575 moves the grid, while 1048576 or -1 puts the grid's present
  // address back in the field.
  if (address >= 0 && address <= 1048575) {
    memory_region->user_address = address;
  } else {
    // Not taken: the field shows again the address the grid shows.
    ShowAddressInField(memory_region->user_address, false);
  }
  ShowMachineChanged();
}

// The button is recognised by its pointer; any other widget leaves the mode unchanged.
void MainWindow::MonitorModeChosen(const Fl_Widget* button) {
  if (!memory_region) return;
  if (button == user_mode_button)
    memory_region->monitor_mode = MemoryRegion::kUser;
  else if (button == sp_mode_button)
    memory_region->monitor_mode = MemoryRegion::kStack;
  else if (button == pc_mode_button)
    memory_region->monitor_mode = MemoryRegion::kProgramCounter;
  else if (button == mem_mode_button)
    memory_region->monitor_mode = MemoryRegion::kMemoryAccess;
  else if (button == vid_mode_button)
    memory_region->monitor_mode = MemoryRegion::kVideo;
  ShowMachineChanged();
}

int MainWindow::TypedAddress() const {
  return read_decimal_int(address_input->value());
}

void MainWindow::ShowAddressInField(int address, bool unless_typing) {
  // Rewriting the field would disturb what the user is typing.
  if (unless_typing && Fl::focus() == address_input) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", address);
  // Equal text is left alone, which saves a redraw when the address has not moved.
  if (std::strcmp(address_input->value(), text) == 0) return;
  address_input->value(text);
  address_input->redraw();
}

void MainWindow::ShowHelp() {
  if (help_window) help_window->show();
}

void MainWindow::ShowAsciiView() {
  if (!memory_region || !cpu) return;
  if (!memory_view) {
    // The grid's first address counts only at this first opening; later presses bring back the
    // same view and refresh its contents.
    memory_view = MemoryView::Open(this, memory_region->first_address);
    zoom.Manage(memory_view);
  }
  memory_view->show();
  memory_view->ShowMemory();
}

void MainWindow::SourceEdited(const char* file_name) {
  // Set before ShowRunState, so that a driver asking ProgramStale() already gets the new answer.
  program_stale = true;
  ShowRunState();
  assemble_button->activate();
  SourceChanged(file_name);
}

void MainWindow::FocusMemoryGrid() {
  if (memory_region) Fl::focus(memory_region);
}

void MainWindow::ShowAssembledListing() {
  if (source_view) source_view->Update();
}

void MainWindow::ShowCurrentStatement() {
  if (!source_view) return;
  source_view->HighlightCurrentSource();
  source_view->redraw();
}

void MainWindow::DelayEntered() {
  if (!delay_input) return;
  // A reading of 0 is a valid delay. After a reading of -5 the driver keeps its delay, say 25, and
  // the field shows 25 again.
  const int milliseconds = read_decimal_int(delay_input->value());
  if (milliseconds >= 0) run_driver->SetDelay(milliseconds);  // a negative delay is ignored
  // The field shows the delay in effect, not text that was read as something else.
  delay_input->ShowDelay(run_driver->delay());
}

void MainWindow::DelayRolled() {
  if (!delay_roller || !delay_input) return;
  // The cast drops the fraction: 0.0259 seconds becomes 25 milliseconds. The field and the driver
  // both get this whole number, so they agree.
  const int milliseconds = static_cast<int>(delay_roller->value() * 1000.0);
  delay_input->ShowDelay(milliseconds);
  run_driver->SetDelay(milliseconds);
}
