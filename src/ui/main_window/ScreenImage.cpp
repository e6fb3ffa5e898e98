#include "ui/main_window/ScreenImage.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ui/zoom/Zoom.h"

namespace {

constexpr Fl_Font kFont = FL_SCREEN;
constexpr Fl_Fontsize kFontSize = 12;
// Ink measurements may miss the faint edge of a smoothed glyph; a little more is always redrawn.
constexpr int kInkSafety = 2;
// Past this many changed cells, drawing everything afresh is cheaper than cell by cell.
constexpr int kMostCellsRedrawn = 300;

}  // namespace

ScreenImage::Cell ScreenImage::CellAt(int cell, int percent) {
  const int left = kMargin + kCellWidth * (cell % kColumns);
  const int top = kMargin + kCellHeight * (cell / kColumns);
  const int x = Zoom::Scale(left, percent);
  const int y = Zoom::Scale(top, percent);
  return {x, y, Zoom::Scale(left + kCellWidth, percent) - x,
          Zoom::Scale(top + kCellHeight, percent) - y};
}

ScreenImage::ScreenImage()
    : offscreen_(0),
      valid_(false),
      look_{},
      shown_{},
      extents_{},
      measured_(false),
      reach_x_(0),
      reach_y_(0),
      measured_percent_(0) {}

ScreenImage::~ScreenImage() {
  if (offscreen_ && fl_display) fl_delete_offscreen(offscreen_);
}

void ScreenImage::MeasureCharacters() {
  const int percent = look_.percent;
  const int cell_w = Zoom::Scale(kCellWidth, percent);
  const int cell_h = Zoom::Scale(kCellHeight, percent);
  fl_font(kFont, Zoom::Scale(kFontSize, percent));
  reach_x_ = reach_y_ = 0;
  std::fill(std::begin(extents_), std::end(extents_), Extent{0, 0, 0, 0});
  // Where the toolkit's centred text puts a one-line string: its baseline and its left edge.
  const int baseline = (cell_h - fl_height()) / 2 + fl_height() - fl_descent();
  for (int b = 1; b < 256; ++b) {
    const char text[2] = {static_cast<char>(b), '\0'};
    // Measured as the toolkit draws it: a control byte as ^A, a tab as blanks, a line feed as
    // nothing.
    char drawn[16];
    int length = 0;
    double width = 0;
    fl_expand_text(text, drawn, sizeof drawn, 0, length, width, 0);
    int dx, dy, w, h;
    fl_text_extents(drawn, length, dx, dy, w, h);
    if (length == 0 || w <= 0 || h <= 0) continue;  // no ink, as for the blank
    const int origin = static_cast<int>((cell_w - width) / 2);
    Extent e = {origin + dx - kInkSafety, baseline + dy - kInkSafety, origin + dx + w + kInkSafety,
                baseline + dy + h + kInkSafety};
    extents_[b] = e;
    reach_x_ = std::max({reach_x_, -e.left, e.right - cell_w});
    reach_y_ = std::max({reach_y_, -e.top, e.bottom - cell_h});
  }
  measured_ = true;
  measured_percent_ = percent;
}

ScreenImage::Extent ScreenImage::CellExtent(int cell, unsigned char byte) const {
  const Extent& e = extents_[byte];
  if (e.left >= e.right) return {0, 0, 0, 0};
  const Cell at = CellAt(cell, look_.percent);
  return {at.x + e.left, at.y + e.top, at.x + e.right, at.y + e.bottom};
}

void ScreenImage::DrawCharacter(int cell) {
  const char text[2] = {static_cast<char>(shown_[cell]), '\0'};
  const Cell at = CellAt(cell, look_.percent);
  fl_draw(text, at.x, at.y, at.w, at.h, FL_ALIGN_CENTER, nullptr, 0);
}

void ScreenImage::RenderAll(const unsigned char* video) {
  std::memcpy(shown_, video, kCells);
  fl_color(look_.surround_color);
  fl_rectf(0, 0, look_.w, look_.h);
  fl_draw_box(look_.box, 0, 0, look_.w, look_.h, look_.box_color);
  fl_font(kFont, Zoom::Scale(kFontSize, look_.percent));
  fl_color(look_.text_color);
  for (int cell = 0; cell < kCells; ++cell)
    if (shown_[cell]) DrawCharacter(cell);
}

// Draws every pixel of the area again as a fresh drawing would: the box under it, then, in
// drawing order, every character whose ink reaches into it.
void ScreenImage::RenderArea(int left, int top, int right, int bottom) {
  fl_push_clip(left, top, right - left, bottom - top);
  fl_color(look_.surround_color);
  fl_rectf(left, top, right - left, bottom - top);
  fl_draw_box(look_.box, 0, 0, look_.w, look_.h, look_.box_color);
  fl_color(look_.text_color);
  const int percent = look_.percent;
  const int margin = Zoom::Scale(kMargin, percent);
  const int cell_w = Zoom::Scale(kCellWidth, percent);
  const int cell_h = Zoom::Scale(kCellHeight, percent);
  const int first_row = std::max(0, (top - reach_y_ - margin) / cell_h - 1);
  const int last_row = std::min(kRows - 1, (bottom + reach_y_ - margin) / cell_h + 1);
  const int first_column = std::max(0, (left - reach_x_ - margin) / cell_w - 1);
  const int last_column = std::min(kColumns - 1, (right + reach_x_ - margin) / cell_w + 1);
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = first_column; c <= last_column; ++c) {
      const int cell = r * kColumns + c;
      if (!shown_[cell]) continue;
      const Extent e = CellExtent(cell, shown_[cell]);
      if (e.left < right && left < e.right && e.top < bottom && top < e.bottom) DrawCharacter(cell);
    }
  }
  fl_pop_clip();
}

void ScreenImage::Draw(int x, int y, const Look& look, const unsigned char* video) {
  if (offscreen_ && (look.w != look_.w || look.h != look_.h)) {
    fl_delete_offscreen(offscreen_);
    offscreen_ = 0;
  }
  if (!offscreen_) {
    offscreen_ = fl_create_offscreen(look.w, look.h);
    valid_ = false;
  }
  if (!(look == look_)) valid_ = false;
  look_ = look;
  if (!measured_ || measured_percent_ != look_.percent) MeasureCharacters();

  fl_begin_offscreen(offscreen_);
  int changed = 0;
  if (valid_) {
    for (int cell = 0; cell < kCells; ++cell) changed += shown_[cell] != video[cell];
  }
  if (!valid_ || changed > kMostCellsRedrawn) {
    RenderAll(video);
    valid_ = true;
  } else if (changed > 0) {
    fl_font(kFont, Zoom::Scale(kFontSize, look_.percent));
    for (int cell = 0; cell < kCells; ++cell) {
      if (shown_[cell] == video[cell]) continue;
      const Extent before = CellExtent(cell, shown_[cell]);
      const Extent after = CellExtent(cell, video[cell]);
      shown_[cell] = video[cell];
      // Cells later in the scan are still shown with their old bytes here; their own turn
      // draws their area again with the new ones.
      if (before.left < before.right)
        RenderArea(before.left, before.top, before.right, before.bottom);
      if (after.left < after.right) RenderArea(after.left, after.top, after.right, after.bottom);
    }
  }
  fl_end_offscreen();
  fl_copy_offscreen(x, y, look_.w, look_.h, offscreen_, 0, 0);
}
