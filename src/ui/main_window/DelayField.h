#pragma once

#include <FL/Fl_Input.H>

// The Delay field. A delay has no upper limit, so the field shows a number too long for its width
// (100000 and more) in smaller text, whole, rather than scrolled to its last digits; a number that
// fits keeps the text size the layout (and the zoom) gives the field.
class DelayField : public Fl_Input {
 public:
  DelayField(int x, int y, int w, int h, const char* label = nullptr);

  // Shows a delay in milliseconds.
  void ShowDelay(int milliseconds);
  // A new size, as under a new zoom, fits the number to the new width.
  void resize(int x, int y, int w, int h) override;
  // The text size the field has when its number fits.
  int FullTextSize() const { return full_text_size_; }

 private:
  // Takes a text size set from outside (the zoom's) as the full size, then fits the value.
  void FitText();

  int full_text_size_;
  int fitted_text_size_;
};
