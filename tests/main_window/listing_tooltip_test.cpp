// The listing's tooltip explains its clicks, but never pops up over the rows a student clicks to
// set breakpoints: it shows over the listing's free space and its scroll bar only.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

class ListingTooltipTest : public DebuggingTest {
 protected:
  // The pointer rests at window coordinates (x, y), moved there as a user's mouse moves it, for
  // longer than the tooltip's delay; returns whether a tooltip is then up.
  bool TooltipAt(int x, int y) {
    const std::string move = "xdotool mousemove " + std::to_string(window->x_root() + x) + " " +
                             std::to_string(window->y_root() + y);
    EXPECT_EQ(std::system(move.c_str()), 0);
    pump_for(Fl_Tooltip::delay() + 0.5);
    // A tooltip is a small window of its own, over the others.
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w->visible() && w->override()) return true;
    return false;
  }
};

TEST_F(ListingTooltipTest, NoTooltipOverARowButOverTheFreeSpaceBelowThem) {
  Assemble("load A #1\nadd A #2\nend\n");
  SourceView* view = parts(window).source_view;
  ASSERT_EQ(view->lines->children(), 3);
  const int row_height = window->program_zoom().px(SourceView::kRowHeight);
  // Over the second row's text and over the first row's comment half.
  EXPECT_FALSE(TooltipAt(view->x() + 60, view->lines->y() + row_height + row_height / 2));
  EXPECT_FALSE(TooltipAt(view->x() + view->w() * 3 / 4, view->lines->y() + row_height / 2));
  // Below the last row.
  EXPECT_TRUE(TooltipAt(view->x() + 60, view->y() + view->h() - 20));
  EXPECT_NE(std::string(view->tooltip()).find("breakpoint"), std::string::npos);
}

}  // namespace
