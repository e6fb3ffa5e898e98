#include "ui/main_window/DelayField.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstring>

namespace {
// The input draws its text this far inside its box on each side.
constexpr int kTextMargin = 3;
}  // namespace

DelayField::DelayField(int x, int y, int w, int h, const char* label)
    : Fl_Input(x, y, w, h, label), full_text_size_(textsize()), fitted_text_size_(textsize()) {}

void DelayField::ShowDelay(int milliseconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", milliseconds);
  const bool changed = std::strcmp(text, value()) != 0;
  if (changed) value(text);
  FitText();
  // Shown from its first digit, not scrolled to where typing ended.
  if (changed || textsize() < full_text_size_) position(0);
}

void DelayField::resize(int x, int y, int w, int h) {
  // Only the zoom gives the field a new width, and it sets the text size just before.
  const bool zoomed = w != this->w();
  Fl_Input::resize(x, y, w, h);
  if (zoomed) full_text_size_ = textsize();
  FitText();
}

void DelayField::FitText() {
  if (textsize() != fitted_text_size_) full_text_size_ = textsize();
  const int room = w() - Fl::box_dw(box()) - 2 * kTextMargin;
  int size = full_text_size_;
  for (; size > 1; --size) {
    fl_font(textfont(), size);
    if (fl_width(value()) <= room) break;
  }
  fitted_text_size_ = size;
  if (size != textsize()) {
    textsize(size);
    redraw();
  }
}
