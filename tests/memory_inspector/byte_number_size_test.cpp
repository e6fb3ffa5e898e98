// A byte without a character shows its three-digit number as large as the characters at 100%,
// whole inside its cell, and at every zoom never smaller than the old small print nor wider than
// the cell; the cells themselves stay where the layout puts them.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <ostream>
#include <string>
#include <vector>

#include "MemoryViewFixture.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"
#include "ui/zoom/Zoom.h"

namespace {

constexpr int kCharacterSize = 10;
constexpr int kOldNumberSize = 7;

// Rows and columns of a cell's picture where the label's white ink lies: light pixels where it
// differs from the picture of a blank cell, whose frame has light lines of its own.
struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1;
  int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink ink_of(MemoryView* view, const MemoryButton* cell, const MemoryButton* blank) {
  const std::vector<unsigned char> pixels =
      read_pixels(view, cell->x(), cell->y(), cell->w(), cell->h());
  const std::vector<unsigned char> frame =
      read_pixels(view, blank->x(), blank->y(), blank->w(), blank->h());
  Ink ink;
  for (int y = 0; y < cell->h(); ++y) {
    for (int x = 0; x < cell->w(); ++x) {
      const size_t at = 3 * (y * cell->w() + x);
      const bool as_blank = pixels[at] == frame[at] && pixels[at + 1] == frame[at + 1] &&
                            pixels[at + 2] == frame[at + 2];
      const bool light = pixels[at] > 128 && pixels[at + 1] > 128 && pixels[at + 2] > 128;
      if (as_blank || !light) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
  }
  return ink;
}

class ByteNumberTest : public MemoryViewTest {};

TEST_F(ByteNumberTest, AtNormalSizeNumbersAreAsLargeAsCharactersAndFitTheirCell) {
  memory()[20000] = 'A';
  memory()[20001] = 200;
  memory()[20002] = ' ';
  Open(20000);
  const MemoryButton* character = view->cells[0][0];
  const MemoryButton* number = view->cells[0][1];
  ASSERT_STREQ(number->label(), "200");
  EXPECT_EQ(number->labelsize(), kCharacterSize);
  EXPECT_EQ(character->labelsize(), kCharacterSize);
  EXPECT_EQ(number->x(), 80);
  EXPECT_EQ(number->y(), 30);
  EXPECT_EQ(number->w(), 20);
  EXPECT_EQ(number->h(), 20);
  const Ink ink = ink_of(view, number, view->cells[0][2]);
  EXPECT_GE(ink.Height(), 7) << "digits 5 pixels high were too small to read";
  EXPECT_GT(ink.left, 0) << "the digits stay off the cell's outer edge";
  EXPECT_LT(ink.right, number->w() - 1);
  // Beside the digits the frame's light line is cleared: they stand apart from it.
  const std::vector<unsigned char> pixels =
      read_pixels(view, number->x(), number->y(), number->w(), number->h());
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x : {ink.left - 1, ink.right + 1}) {
      const unsigned char* p = &pixels[3 * (y * number->w() + x)];
      EXPECT_FALSE(p[0] > 128 && p[1] > 128 && p[2] > 128) << "row " << y << ", column " << x;
    }
  }
}

// At each zoom: the number fits its cell, and is no smaller than before.
class ZoomedByteNumberTest : public MemoryViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZoomedByteNumberTest, NumbersFitTheirCellAndAreNoSmallerThanBefore) {
  const int percent = GetParam();
  memory()[20000] = 255;
  memory()[20001] = 0;
  memory()[20003] = ' ';
  Open(20000);
  ASSERT_TRUE(window->program_zoom().Set(percent));
  pump_events();
  for (const MemoryButton* cell : {view->cells[0][0], view->cells[0][1]}) {
    SCOPED_TRACE(cell->label());
    EXPECT_EQ(cell->w(), Zoom::Scale(80, percent) - Zoom::Scale(60, percent));
    EXPECT_GE(cell->labelsize(), Zoom::Scale(kOldNumberSize, percent));
    EXPECT_LE(cell->labelsize(), Zoom::Scale(kCharacterSize, percent));
    fl_font(cell->labelfont(), cell->labelsize());
    EXPECT_LE(fl_width(cell->label()), cell->w() - 2 * MemoryButton::kLabelInset);
    const Ink ink = ink_of(view, cell, view->cells[0][3]);
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, cell->w() - 1);
  }
  // A number that appears under the zoom gets the same size.
  memory()[20002] = 7;
  view->ShowMemory();
  EXPECT_EQ(view->cells[0][2]->labelsize(), view->cells[0][1]->labelsize());
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedByteNumberTest, ::testing::Values(75, 90, 100, 125, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Percent" + std::to_string(info.param);
                         });

}  // namespace
