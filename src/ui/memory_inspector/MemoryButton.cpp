#include "ui/memory_inspector/MemoryButton.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/memory_inspector/MemoryView.h"

MemoryButton::MemoryButton(int x, int y, int w, int h, const char* label)
    : Fl_Button(x, y, w, h, label), address(0), view(nullptr) {}

void MemoryButton::draw() {
  const Fl_Boxtype shown_box = value() ? (down_box() ? down_box() : fl_down(box())) : box();
  draw_box(shown_box, value() ? selection_color() : color());
  draw_label(x() + kLabelInset, y() + Fl::box_dy(shown_box), w() - 2 * kLabelInset,
             h() - Fl::box_dh(shown_box), align());
  if (Fl::focus() == this) draw_focus();
}

void MemoryButton::resize(int x, int y, int w, int h) {
  Fl_Button::resize(x, y, w, h);
  if (shows_number && view) labelsize(view->NumberLabelSize(w));
}

int MemoryButton::handle(int event) {
  // While a cell is being edited the panel stays as it is.
  if (event == FL_ENTER && view && !view->editing) Info();
  return Fl_Button::handle(event);
}

void MemoryButton::Info() {
  if (!view || !view->main_window || !view->main_window->cpu || !view->info_box) return;
  char text[CPU::kInfoTextSize];
  view->main_window->cpu->ResolveValues(text, address);
  view->info_box->copy_label(text);
  view->info_box->redraw();
  Fl_Widget* panel[] = {view->byte_input,   view->integer_input, view->float_input,
                        view->string_input, view->cancel_button, view->address_output};
  for (Fl_Widget* w : panel) w->hide();
}
