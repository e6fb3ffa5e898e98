#pragma once

#include <string>

#include "GuiTestSupport.h"

class Fl_Widget;
class MemoryView;
class MemoryButton;

// The whole simulator, with helpers that open the "ASCII View" window and drive it with the events
// a user's keyboard and mouse produce.
class MemoryViewTest : public SimulatorTest {
 protected:
  // Opens the view as the "ASCII View" button does, with the grid showing first_address.
  MemoryView* Open(int first_address = 0);

  // Press and release of a key while the view holds the keyboard focus.
  void Stroke(int key);
  // One notch of the mouse wheel (dy > 0 scrolls down).
  int Wheel(int dy);
  // The pointer moves onto a widget of the view.
  void Hover(Fl_Widget* widget);
  // Press and release of the left mouse button on a widget of the view.
  void Click(Fl_Widget* widget);
  // Types text into a field as keystrokes, replacing what it held.
  void Type(Fl_Widget* field, const std::string& text);
  // Enter in the field that has the focus.
  void PressEnter();

  MemoryButton* CellAt(int address);
  unsigned char* memory();

  MemoryView* view = nullptr;
};
