#pragma once

#include <FL/Enumerations.H>

#include "machine/VideoMemory.h"

// The rendered picture of the video screen, kept between draws: bringing it up to date redraws
// only the character cells whose bytes changed since the last draw, and the picture is then copied
// to the window in one piece. Every pixel equals what drawing the box and all 2000 characters
// afresh would give.
class ScreenImage {
 public:
  static constexpr int kRows = video_memory::kRows;
  static constexpr int kColumns = video_memory::kColumns;
  static constexpr int kCells = kRows * kColumns;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 12;
  static constexpr int kMargin = 6;

  // What the picture shows besides the bytes: the box and the colours of a widget of w by h,
  // and the zoom in percent that scales the cells, the margin and the font.
  struct Look {
    Fl_Boxtype box;
    int w, h;
    Fl_Color box_color;
    Fl_Color text_color;
    Fl_Color surround_color;  // what the parent shows outside a box with rounded corners
    int percent;
    bool operator==(const Look& o) const {
      return box == o.box && w == o.w && h == o.h && box_color == o.box_color &&
             text_color == o.text_color && surround_color == o.surround_color &&
             percent == o.percent;
    }
  };

  ScreenImage();
  ~ScreenImage();
  ScreenImage(const ScreenImage&) = delete;
  ScreenImage& operator=(const ScreenImage&) = delete;

  // Brings the picture up to date with the look and the kCells bytes of video memory, then copies
  // it to the current window at (x, y). Must be called while the window draws.
  void Draw(int x, int y, const Look& look, const unsigned char* video);

  // Where a cell lies in the picture at percent: its left and top edges and its size, in pixels.
  struct Cell {
    int x, y, w, h;
  };
  static Cell CellAt(int cell, int percent);

 private:
  struct Extent {
    int left, top, right,
        bottom;  // ink of a character, relative to its cell; empty if left >= right
  };

  void MeasureCharacters();
  void RenderAll(const unsigned char* video);
  void RenderArea(int left, int top, int right, int bottom);
  void DrawCharacter(int cell);
  Extent CellExtent(int cell, unsigned char byte) const;

  unsigned long offscreen_;
  bool valid_;
  Look look_;
  unsigned char shown_[kCells];
  Extent extents_[256];
  bool measured_;
  int reach_x_, reach_y_;  // how far, in pixels, a character's ink may reach beyond its cell
  int measured_percent_;
};
