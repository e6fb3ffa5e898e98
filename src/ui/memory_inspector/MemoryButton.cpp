/*
 * Draws a memory cell and, when the pointer enters it, formats the values at its address into the
 * view's information panel. MemoryView supplies the address, the label and the back pointer, which
 * is null until then and so is tested before use. The view also works out the size of number
 * labels.
 */
#include "ui/memory_inspector/MemoryButton.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/fl_draw.H>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/memory_inspector/CellValues.h"
#include "ui/memory_inspector/MemoryView.h"

MemoryButton::MemoryButton(int x, int y, int w, int h, const char* label)
    : Fl_Button(x, y, w, h, label), address(0), view(nullptr) {}

void MemoryButton::draw() {
  const Fl_Boxtype shown_box = value() ? (down_box() ? down_box() : fl_down(box())) : box();
  const Fl_Color background = value() ? selection_color() : color();
  draw_box(shown_box, background);
  if (label() && *label()) {
    // The frame's inner line is cleared beside the text's ink, so that digits reaching it stay
    // apart from it.
    fl_font(labelfont(), labelsize());
    int ink_x, ink_y, ink_w, ink_h;
    fl_text_extents(label(), ink_x, ink_y, ink_w, ink_h);
    // Rounds the width to the nearest pixel. In a cell 20 wide, a text of 16 clears 18 pixels from
    // x + 1, one spare on each side.
    const int text_w = static_cast<int>(fl_width(label()) + 0.5);
    const int clear_h = ink_h + 2;
    fl_color(background);
    fl_rectf(x() + (w() - text_w) / 2 - 1, y() + (h() - clear_h) / 2, text_w + 2, clear_h);
  }
  // Comes after the clearing, which would otherwise wipe out the text.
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
  if (!view || !view->main_window || !view->main_window->machine() || !view->info_box) return;
  char text[kCellValuesTextSize];
  cell_values_text(*view->main_window->machine(), address, text);
  view->info_box->copy_label(text);
  view->info_box->redraw();
  // The editing widgets share the panel's area, so they are hidden to leave the text readable.
  Fl_Widget* panel[] = {view->byte_input,   view->integer_input, view->float_input,
                        view->string_input, view->cancel_button, view->address_output};
  for (Fl_Widget* w : panel) w->hide();
}
