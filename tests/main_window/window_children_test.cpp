// Every control is part of the main window, so the window draws it and a mouse click on it
// reaches it: the window's constructor gives the memory grid the keyboard focus half-way through
// building, and the widgets built after that must still be added to the window.

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <utility>
#include <vector>

#include "MainWindowParts.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/SourceView.h"

namespace {

// Sends a left-button press and release at window coordinates (x, y) through the toolkit's own
// event dispatch, as a click of the real mouse arrives.
void click_window_at(Fl_Window* window, int x, int y) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x_root() + x;
  Fl::e_y_root = window->y_root() + y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_is_click = 1;
  Fl::e_clicks = 0;
  Fl::e_state = FL_BUTTON1;
  Fl::handle(FL_PUSH, window);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, window);
  pump_events();
}

}  // namespace

TEST_F(SimulatorTest, EveryControlIsPartOfTheMainWindow) {
  const std::vector<std::pair<const char*, Fl_Widget*>> controls = {
      {"Address", parts(window).address_input},
      {"memory grid", parts(window).memory_region},
      {"Execute", parts(window).execute_button},
      {"Delay", parts(window).delay_input},
      {"delay roller", parts(window).delay_roller},
      {"Stop", parts(window).stop_button},
      {"Resume", parts(window).resume_button},
      {"Step", parts(window).step_button},
      {"Reset", parts(window).reset_button},
      {"User", parts(window).user_mode_button},
      {"SP", parts(window).sp_mode_button},
      {"PC", parts(window).pc_mode_button},
      {"MEM", parts(window).mem_mode_button},
      {"VID", parts(window).vid_mode_button},
      {"Edit", parts(window).edit_button},
      {"Help", parts(window).help_button},
      {"Assemble", parts(window).assemble_button},
      {"Screen", parts(window).screen},
      {"C", parts(window).color_button},
      {"R", parts(window).reverse_button},
      {"brightness dial", parts(window).brightness_dial},
      {"contrast dial", parts(window).contrast_dial},
      {"source listing", parts(window).source_view},
  };
  for (const auto& [name, widget] : controls) {
    SCOPED_TRACE(name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->window(), window);
  }
}

TEST_F(SimulatorTest, ClickingHelpInTheWindowShowsTheHelpWindow) {
  ASSERT_FALSE(parts(window).help_window->visible());
  click_window_at(window, 640, 295);  // the middle of "Help"
  EXPECT_TRUE(parts(window).help_window->visible());
  parts(window).help_window->hide();
}
