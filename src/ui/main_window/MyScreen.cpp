/*
 * Sets up the screen widget with its starting look, and clears its picture by zeroing machine
 * memory rather than pixels.
 */
#include "ui/main_window/MyScreen.h"

#include <FL/Fl.H>

#include <cstring>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/ScreenImage.h"

MyScreen::MyScreen(int x, int y, int w, int h)
    : Fl_Box(x, y, w, h, "Screen"),
      main_window(nullptr),
      text_color(fl_rgb_color(0, 255, 0)),
      background_color(FL_BLACK),
      reverse(0),
      color_index(0),
      brightness(1.0),
      contrast(1.0),
      image_(new ScreenImage()) {
  align(FL_ALIGN_TOP);
  labelsize(10);
  ShowLook();
}

MyScreen::~MyScreen() = default;

void MyScreen::Clear() {
  // The video bytes are the first kVideoSize of memory; without a machine only the redraw happens.
  if (main_window && main_window->machine())
    std::memset(main_window->machine()->memory, 0, CPU::kVideoSize);
  redraw();
}
