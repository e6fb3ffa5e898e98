// Closing the main window ends the simulator, but unsaved text is never lost without asking:
// with changes it asks the editor's Save / Discard / Cancel question, and "Cancel" keeps running.
// Escape never closes it.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>

#include <ostream>
#include <string>

#include "EditorFixture.h"
#include "MainWindowParts.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

constexpr const char* kQuestion = "The current file has not been saved.";

class MainWindowCloseTest : public EditorTest {
 protected:
  void SetUp() override {
    // The simulator is rebuilt in a fresh process for each exit, so no window is shared with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EditorTest::SetUp();
  }
  // Escape while a widget of the main window has the keyboard focus and the pointer rests on no
  // widget.
  void PressEscape(Fl_Widget* focus) {
    Fl::focus(focus);
    Fl::belowmouse(nullptr);
    Fl::e_keysym = FL_Escape;
    Fl::e_state = 0;
    static char nothing[] = "";
    Fl::e_text = nothing;
    Fl::e_length = 0;
    Fl::handle(FL_KEYBOARD, window);
    pump_events();
  }
};

TEST_F(MainWindowCloseTest, WithUnsavedChangesCancelKeepsTheSimulatorRunning) {
  Type("end");
  ModalAnswerer answerer({"Cancel"});
  window->do_callback();
  pump_events();
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].find(kQuestion), std::string::npos);
  EXPECT_TRUE(window->shown());
  EXPECT_TRUE(editor->shown());
  EXPECT_EQ(Text(), "end");
  EXPECT_TRUE(editor->modified());
}

// Where the keyboard focus is when Escape is pressed, and whether the text is saved.
struct EscapeCase {
  const char* name;
  Fl_Widget* (*focus)(MainWindow*);
  bool unsaved;
};
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeTest : public MainWindowCloseTest, public ::testing::WithParamInterface<EscapeCase> {};

// A process that ended would end the test program too: the window still shown is the proof.
TEST_P(EscapeTest, EscapeLeavesTheSimulatorRunningWithoutAsking) {
  const EscapeCase& c = GetParam();
  if (c.unsaved) Type("end");
  parts(window).address_input->value("12");
  ModalAnswerer answerer({"Discard"});
  PressEscape(c.focus(window));
  pump_events();
  EXPECT_TRUE(answerer.messages.empty()) << answerer.messages[0];
  EXPECT_TRUE(window->shown());
  EXPECT_TRUE(window->visible());
  EXPECT_TRUE(editor->shown());
  EXPECT_EQ(Text(), c.unsaved ? "end" : "");
  EXPECT_STREQ(parts(window).address_input->value(), "12");
}

const EscapeCase kEscapeCases[] = {
    {"GridSaved", [](MainWindow* w) -> Fl_Widget* { return parts(w).memory_region; }, false},
    {"GridUnsaved", [](MainWindow* w) -> Fl_Widget* { return parts(w).memory_region; }, true},
    {"AddressFieldSaved", [](MainWindow* w) -> Fl_Widget* { return parts(w).address_input; },
     false},
    {"DelayFieldUnsaved", [](MainWindow* w) -> Fl_Widget* { return parts(w).delay_input; }, true},
};

INSTANTIATE_TEST_SUITE_P(FocusAndText, EscapeTest, ::testing::ValuesIn(kEscapeCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MainWindowCloseTest, WithUnsavedChangesDiscardEndsTheProgram) {
  Type("end");
  EXPECT_EXIT(
      {
        ModalAnswerer answerer({"Discard"});
        close_main_window_cb(window, window);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowCloseTest, WithoutChangesEndsAtOnceWithoutAsking) {
  // Were a question shown, "Cancel" would answer it and the program would go on.
  EXPECT_EXIT(
      {
        ModalAnswerer answerer({"Cancel"});
        close_main_window_cb(window, window);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
