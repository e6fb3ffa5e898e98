// The editing panel of the memory view: opening it on a cell, writing the typed values, closing it.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "machine/ExecutionHistory.h"
#include "ui/main_window/MainWindow.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

void mem_cell_set_cb(Fl_Widget* widget, void* data) {
  MemoryButton* cell = dynamic_cast<MemoryButton*>(widget);
  MemoryView* view = static_cast<MemoryView*>(data);
  if (!cell || !view || !view->main_window || !view->info_box) return;
  view->info_box->copy_label("");
  Fl_Widget* panel[] = {view->address_output, view->byte_input,   view->integer_input,
                        view->float_input,    view->string_input, view->cancel_button};
  for (Fl_Widget* w : panel) w->show();
  view->editing = 1;
  view->edit_cell = cell;
  view->edit_address = cell->address;
  char text[16];
  std::snprintf(text, sizeof text, "%d", cell->address);
  view->address_output->value(text);
  view->info_box->redraw();
  for (Fl_Widget* w : panel) w->redraw();
  view->ShowMemory();
}

namespace {

// The fields' limit: address + reach must still be a memory address. A word thus stops short of
// the last byte, as the machine's own word writes do, and a string keeps room for its zero byte.
bool within_reach(int address, long long reach) {
  return address >= 0 && address + reach <= CPU::kLastByteAddress;
}

}  // namespace

// Writes to the address the panel shows (the one clicked), straight into memory: this is not a
// machine access, so the access record stays as the program left it.
void mv_input_cb(Fl_Widget* widget, void* data) {
  Fl_Input* field = dynamic_cast<Fl_Input*>(widget);
  MemoryView* view = static_cast<MemoryView*>(data);
  if (!field || !view || !view->edit_cell || !view->main_window || !view->main_window->machine())
    return;
  CPU& cpu = *view->main_window->machine();
  unsigned char* memory = cpu.memory;
  int address = view->edit_address;
  const char* text = field->value();
  // Each edit enters the history, so that Back undoes it.
  ExecutionHistory& history = view->main_window->history();

  if (field == view->byte_input) {
    if (within_reach(address, 0)) {
      history.BeforeEdit(cpu, address, 1);
      memory[address] = static_cast<unsigned char>(read_decimal_int(text));
    }
  } else if (field == view->integer_input) {
    if (within_reach(address, 4)) {
      int value = read_decimal_int(text);
      history.BeforeEdit(cpu, address, 4);
      std::memcpy(memory + address, &value, sizeof value);
    }
  } else if (field == view->float_input) {
    if (within_reach(address, 4)) {
      // strtof rounds to the nearest float itself; a double cast down could overflow.
      float value = std::strtof(text, nullptr);
      history.BeforeEdit(cpu, address, 4);
      std::memcpy(memory + address, &value, sizeof value);
    }
  } else if (field == view->string_input) {
    long long length = field->size();  // the text as typed, byte for byte
    if (within_reach(address, length)) {
      history.BeforeEdit(cpu, address, static_cast<int>(length) + 1);
      std::memcpy(memory + address, text, static_cast<size_t>(length));
      memory[address + length] = 0;
    }
  }
  view->main_window->ShowRunState();
  view->main_window->ShowMachineChanged();
  view->ShowMemory();
}

void mv_cancel_input_cb(Fl_Widget*, void* data) {
  MemoryView* view = static_cast<MemoryView*>(data);
  if (!view || !view->byte_input) return;
  view->editing = 0;
  Fl_Widget* panel[] = {view->byte_input,   view->integer_input, view->float_input,
                        view->string_input, view->cancel_button, view->address_output};
  for (Fl_Widget* w : panel) w->hide();
}
