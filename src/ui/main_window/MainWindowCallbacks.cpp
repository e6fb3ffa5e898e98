#include "ui/main_window/MainWindowCallbacks.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstdio>
#include <cstdlib>

#include "machine/DecimalText.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/RunDriver.h"

void close_main_window_cb(Fl_Widget* w, void*) {
  MainWindow* window = static_cast<MainWindow*>(w);
  if (!window) return;
  // Escape, typed in a field or pressed by habit, would end the run and lose the breakpoints:
  // only the window's close button ends the simulator.
  if ((Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) && Fl::event_key() == FL_Escape)
    return;
  // Unsaved text is never lost without asking; "Cancel" keeps the simulator running.
  if (window->editor && !window->editor->CheckSave()) return;
  window->run_driver->Stop();
  if (window->editor) window->editor->hide();
  window->hide();
  delete window;
  std::exit(0);
}

void raise_editor_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->editor) return;
  window->editor->show();
}

void raise_help_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->help_window) return;
  window->help_window->show();
}

void update_mode_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->update_mode_button) return;
  window->update_mode = window->update_mode_button->value() ? 1 : 0;
}

void absolute_address_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->memory_region || !window->address_input) return;
  int address = read_decimal_int(window->address_input->value());
  if (address < 0 || address > 1048575) {
    // Not taken: the field shows again the address the grid shows.
    char text[16];
    std::snprintf(text, sizeof text, "%d", window->memory_region->user_address);
    window->address_input->value(text);
    window->ShowMachineChanged();
    return;
  }
  window->memory_region->user_address = address;
  window->ShowMachineChanged();
}

void set_monitor_mode_cb(Fl_Widget* w, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (!window || !window->memory_region) return;
  MemoryRegion* region = window->memory_region;
  if (w == window->user_mode_button)
    region->monitor_mode = MemoryRegion::kUser;
  else if (w == window->sp_mode_button)
    region->monitor_mode = MemoryRegion::kStack;
  else if (w == window->pc_mode_button)
    region->monitor_mode = MemoryRegion::kProgramCounter;
  else if (w == window->mem_mode_button)
    region->monitor_mode = MemoryRegion::kMemoryAccess;
  else if (w == window->vid_mode_button)
    region->monitor_mode = MemoryRegion::kVideo;
  window->ShowMachineChanged();
}

void back_cb(Fl_Widget*, void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->cpu) window->StepBack();
}

void memory_region_take_focus(EditorWindow* e) {
  if (!e || !e->main_window || !e->main_window->memory_region) return;
  Fl::focus(e->main_window->memory_region);
}

void clear_execute_mode(EditorWindow* e) {
  if (!e || !e->main_window) return;
  MainWindow* window = e->main_window;
  window->program_stale = true;
  window->ShowRunState();
  window->assemble_button->activate();
  window->SourceChanged(e->file_name().c_str());
}
