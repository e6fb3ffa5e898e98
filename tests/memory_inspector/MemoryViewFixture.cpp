/*
 * Drives the memory view by filling the toolkit's global event fields and then dispatching an
 * event, as real input would. Open has to come first, since it sets the view pointer that the
 * other view helpers use. Each helper pumps events before it returns, so a test sees the finished
 * result.
 */
#include "MemoryViewFixture.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstring>

#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
// Puts the pointer on the middle of a widget, in window and screen coordinates.
void point_at(Fl_Widget* widget) {
  // A top-level window has no enclosing window, so it serves as its own reference for the screen
  // position.
  Fl_Window* top = widget->window() ? widget->window() : widget->as_window();
  Fl::e_x = widget->x() + widget->w() / 2;
  Fl::e_y = widget->y() + widget->h() / 2;
  Fl::e_x_root = top->x_root() + Fl::e_x;
  Fl::e_y_root = top->y_root() + Fl::e_y;
}

void key_event(int key, const char* text) {
  // The toolkit keeps only the pointer to the text, so the buffer must outlive the call. It holds
  // at most 7 characters.
  static char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  Fl::e_keysym = key;
  Fl::e_text = buffer;
  Fl::e_length = static_cast<int>(std::strlen(buffer));
  Fl::e_state = 0;
}
}  // namespace

MemoryView* MemoryViewTest::Open(int first_address) {
  // The grid recomputes its first address whenever it draws, so no events are pumped in between.
  parts(window).memory_region->first_address = first_address;
  memory_view_cb(parts(window).ascii_view_button, window);
  view = parts(window).memory_view;
  pump_events();
  return view;
}

void MemoryViewTest::Stroke(int key) {
  // Focus moves only when it lies outside the view, so a widget focused by an earlier stroke keeps
  // it.
  if (!Fl::focus() || Fl::focus()->window() != view) Fl::focus(view);
  key_event(key, "");
  Fl::handle(FL_KEYDOWN, view);
  key_event(key, "");
  Fl::handle(FL_KEYUP, view);
  pump_events();
}

int MemoryViewTest::Wheel(int dy) {
  point_at(CellAt(view->start_address));
  Fl::e_dx = 0;
  Fl::e_dy = dy;
  // The view is called directly because its return value tells whether it used the wheel.
  int used = view->handle(FL_MOUSEWHEEL);
  pump_events();
  return used;
}

void MemoryViewTest::Hover(Fl_Widget* widget) {
  point_at(widget);
  Fl::handle(FL_MOVE, view);
  pump_events();
}

void MemoryViewTest::Click(Fl_Widget* widget) {
  point_at(widget);
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_state = FL_BUTTON1;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::handle(FL_PUSH, view);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, view);
  pump_events();
}

void MemoryViewTest::Type(Fl_Widget* field, const std::string& text) {
  Fl_Input* input = static_cast<Fl_Input*>(field);
  Fl::focus(input);
  input->value("");
  for (char c : text) {
    char typed[2] = {c, '\0'};
    key_event(static_cast<unsigned char>(c), typed);
    Fl::handle(FL_KEYDOWN, view);
  }
  pump_events();
}

void MemoryViewTest::PressEnter() {
  key_event(FL_Enter, "\r");
  Fl::handle(FL_KEYDOWN, view);
  pump_events();
}

MemoryButton* MemoryViewTest::CellAt(int address) {
  int offset = address - view->start_address;
  // Addresses outside the shown cells give a null pointer. Otherwise start_address + kColumns, for
  // example, is row 1, column 0.
  if (offset < 0 || offset >= MemoryView::kCellCount) return nullptr;
  return view->cells[offset / MemoryView::kColumns][offset % MemoryView::kColumns];
}

unsigned char* MemoryViewTest::memory() {
  return window->machine()->memory;
}
