#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Box.H>

#include <memory>

#include "machine/VideoMemory.h"

class Fl_Widget;
class MainWindow;
class ScreenImage;

// The video screen: memory bytes 0..1999 as 25 rows of 80 characters.
class MyScreen : public Fl_Box {
 public:
  static constexpr int kRows = video_memory::kRows;
  static constexpr int kColumns = video_memory::kColumns;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 12;
  static constexpr int kMargin = 6;

  MyScreen(int x, int y, int w, int h);
  ~MyScreen() override;

  void draw() override;
  // Zeroes video memory and schedules a redraw.
  void Clear();
  // Computes the colours of text and background from the colour, reverse, brightness and
  // contrast settings, and redraws the screen in them.
  void ShowLook();

  MainWindow* main_window;
  Fl_Color text_color;
  Fl_Color background_color;
  unsigned char reverse;
  unsigned char color_index;
  double brightness;
  double contrast;

 private:
  // The colours ShowLook computed, as drawn.
  Fl_Color shown_text_ = FL_GREEN;
  Fl_Color shown_background_ = FL_BLACK;
  // The rendered screen, kept so that a draw redraws only the cells whose bytes changed.
  std::unique_ptr<ScreenImage> image_;
};

// The callbacks of the screen's four controls; the user data is the screen.
void screen_color_cb(Fl_Widget* w, void* screen);
void reverse_color_cb(Fl_Widget* w, void* screen);
void brightness_cb(Fl_Widget* w, void* screen);
void contrast_cb(Fl_Widget* w, void* screen);
