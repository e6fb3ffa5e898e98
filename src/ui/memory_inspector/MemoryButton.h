#pragma once

#include <FL/Fl_Button.H>

class MemoryView;

// One cell of the memory view; entering it shows what its address holds.
class MemoryButton : public Fl_Button {
 public:
  // The label may cover the inner line of the cell's frame: a byte's three digits then fit at
  // the size of the characters.
  static constexpr int kLabelInset = 1;

  MemoryButton(int x, int y, int w, int h, const char* label);

  int handle(int event) override;
  void draw() override;
  // A new size, as under a new zoom, fits a byte's number into the cell again.
  void resize(int x, int y, int w, int h) override;
  // Shows the information text of this cell's address in the view's information panel.
  void Info();

  int address;
  MemoryView* view;
  // The label is a byte's three-digit number rather than its character.
  bool shows_number = false;
};
