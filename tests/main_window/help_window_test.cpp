// The help window follows the program's zoom like every other window: its size and the page's
// text scale with it, and Ctrl+plus, Ctrl+minus and Ctrl+0 pressed inside it change the zoom of
// every window.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>

#include <ostream>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

class HelpWindowTest : public SimulatorTest {
 protected:
  HelpWindow* Help() { return parts(window).help_window; }
  // Presses Ctrl with key while the help window has the focus.
  void Press(int key) {
    static char text[2] = "";
    Fl::e_keysym = key;
    Fl::e_state = FL_CTRL;
    Fl::e_text = text;
    Fl::e_length = 0;
    Fl::handle(FL_KEYBOARD, Help());
    Fl::e_state = 0;
    pump_events();
  }
};

TEST_F(HelpWindowTest, OpensAtItsSizeWithThePageText) {
  EXPECT_EQ(window->program_zoom().percent(), 100);
  EXPECT_EQ(Help()->w(), HelpWindow::kWidth);
  EXPECT_EQ(Help()->h(), HelpWindow::kHeight);
  EXPECT_EQ(Help()->TextSize(), HelpWindow::kTextSize);
}

// The size of the window and of its text at a zoom, as the user sets it.
struct ZoomedHelp {
  int percent;
  int w, h;
  int text_size;
};
void PrintTo(const ZoomedHelp& c, std::ostream* os) {
  *os << c.percent << "%";
}

class ZoomedHelpWindowTest : public HelpWindowTest,
                             public ::testing::WithParamInterface<ZoomedHelp> {};

TEST_P(ZoomedHelpWindowTest, SizeAndTextFollowTheZoom) {
  const ZoomedHelp& c = GetParam();
  Help()->show();
  pump_events();
  ASSERT_TRUE(window->program_zoom().Set(c.percent));
  pump_events();
  EXPECT_EQ(Help()->w(), c.w);
  EXPECT_EQ(Help()->h(), c.h);
  EXPECT_EQ(Help()->TextSize(), c.text_size);
  // The page still fills the window above its bar of controls.
  const Fl_Widget* view = Help()->child(0);
  EXPECT_EQ(view->w(), c.w);
  EXPECT_LT(view->h(), c.h);
  const Fl_Widget* find = Help()->child(1);
  EXPECT_EQ(find->y() + find->h() <= c.h, true);
  EXPECT_EQ(find->labelsize(), Zoom::Scale(FL_NORMAL_SIZE, c.percent));
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedHelpWindowTest,
                         ::testing::Values(ZoomedHelp{125, 1375, 750, 15},
                                           ZoomedHelp{150, 1650, 900, 18},
                                           ZoomedHelp{90, 990, 540, 11},
                                           ZoomedHelp{100, 1100, 600, 12}),
                         [](const ::testing::TestParamInfo<ZoomedHelp>& info) {
                           return "Percent" + std::to_string(info.param.percent);
                         });

TEST_F(HelpWindowTest, CtrlPlusMinusAndZeroInsideItZoomEveryWindow) {
  Help()->show();
  pump_events();
  Press('=');
  EXPECT_EQ(window->program_zoom().percent(), 125);
  EXPECT_EQ(Help()->w(), 1375);
  EXPECT_EQ(Help()->TextSize(), 15);
  EXPECT_EQ(window->w(), 1775);
  Press('-');
  Press(FL_KP + '-');
  EXPECT_EQ(window->program_zoom().percent(), 90);
  EXPECT_EQ(Help()->TextSize(), 11);
  Press('0');
  EXPECT_EQ(window->program_zoom().percent(), 100);
  EXPECT_EQ(Help()->w(), HelpWindow::kWidth);
  EXPECT_EQ(Help()->TextSize(), HelpWindow::kTextSize);
}

TEST_F(HelpWindowTest, FindScrollsToTheTextAndCloseHidesTheWindow) {
  // The built page, wherever the tests run from: the window found none beside the test program.
  Help()->LoadPage(ZIB_BUILT_HELP_PAGE);
  Help()->show();
  pump_events();
  auto* view = static_cast<Fl_Help_View*>(Help()->child(0));
  ASSERT_EQ(view->topline(), 0);
  auto* find = static_cast<Fl_Input*>(Help()->child(1));
  find->value("When something goes wrong");
  find->do_callback();
  pump_events();
  EXPECT_GT(view->topline(), 0) << "scrolled down to the section";
  find->value("no such words on the page");
  find->do_callback();
  click(Help()->child(2));
  pump_events();
  EXPECT_FALSE(Help()->visible());
}

}  // namespace
