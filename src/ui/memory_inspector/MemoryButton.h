#pragma once

#include <FL/Fl_Button.H>

class MemoryView;

// One cell of the memory view; entering it shows what its address holds.
class MemoryButton : public Fl_Button {
 public:
  MemoryButton(int x, int y, int w, int h, const char* label);

  int handle(int event) override;
  // Shows the information text of this cell's address in the view's information panel.
  void Info();

  int address;
  MemoryView* view;
};
