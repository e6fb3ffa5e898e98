// The keys a student tries first: F7 assembles from the editor as from the main window, Ctrl+S
// in the main window saves the editor's text, and Ctrl+Shift+F5 starts over even during a run.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include <ostream>
#include <string>

#include "EditorFixture.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

class KeysTest : public EditorTest {
 protected:
  // One key with modifiers pressed in the main window, the focus on the given widget.
  void MainKey(int key, int state, Fl_Widget* focus) {
    Fl::focus(focus);
    static char text[2];
    text[0] = key > 0 && key < 0x7f && !(state & FL_CTRL) ? static_cast<char>(key) : '\0';
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::e_text = text;
    Fl::e_length = text[0] ? 1 : 0;
    Fl::handle(FL_KEYBOARD, window);
    Fl::e_state = 0;
    pump_events();
  }
};

TEST_F(KeysTest, F7InTheEditorAssemblesItsText) {
  editor->buffer()->text("load A #5\nend\n");
  pump_events();
  ASSERT_TRUE(NeedsAssembling());
  ModalAnswerer answerer;
  Key(FL_F + 7);
  EXPECT_TRUE(answerer.messages.empty()) << answerer.messages[0];
  EXPECT_FALSE(NeedsAssembling());
  EXPECT_TRUE(parts(window).execute_button->active());

  // A mistake is reported as the menu's "Assemble..." reports it.
  editor->buffer()->text("lod A #5\nend\n");
  Key(FL_F + 7);
  ASSERT_FALSE(answerer.messages.empty());
  EXPECT_TRUE(any_contains(answerer.messages, "Illegal instruction error on line 1"))
      << answerer.messages[0];
  EXPECT_TRUE(NeedsAssembling());
}

// Where the keyboard focus is in the main window when Ctrl+S is pressed.
struct SaveFocus {
  const char* name;
  Fl_Widget* (*focus)(MainWindow*);
};
void PrintTo(const SaveFocus& c, std::ostream* os) {
  *os << c.name;
}

class SaveKeyTest : public KeysTest, public ::testing::WithParamInterface<SaveFocus> {};

TEST_P(SaveKeyTest, CtrlSInTheMainWindowSavesTheEditorsText) {
  write_file(Path("mine.zib"), "end\n");
  {
    ModalAnswerer answerer({"OK"}, {Path("mine.zib")});
    Pick("&File/&Open File...");
  }
  Type("ret\n");
  ASSERT_EQ(Title(), "mine.zib (modified)");
  ModalAnswerer answerer;
  MainKey('s', FL_CTRL, GetParam().focus(window));
  EXPECT_TRUE(answerer.messages.empty()) << answerer.messages[0];
  EXPECT_EQ(read_file(Path("mine.zib")), "ret\nend\n");
  EXPECT_EQ(Title(), "mine.zib");
  EXPECT_FALSE(editor->modified());
}

const SaveFocus kSaveFocus[] = {
    {"Grid", [](MainWindow* w) -> Fl_Widget* { return parts(w).memory_region; }},
    {"AddressField", [](MainWindow* w) -> Fl_Widget* { return parts(w).address_input; }},
    {"DelayField", [](MainWindow* w) -> Fl_Widget* { return parts(w).delay_input; }},
};

INSTANTIATE_TEST_SUITE_P(Focus, SaveKeyTest, ::testing::ValuesIn(kSaveFocus),
                         [](const ::testing::TestParamInfo<SaveFocus>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeysTest, CtrlSOnAnUntitledTextAsksForAName) {
  Type("end\n");
  ModalAnswerer answerer({"OK"}, {Path("new.zib")});
  MainKey('s', FL_CTRL, parts(window).memory_region);
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(read_file(Path("new.zib")), "end\n");
  EXPECT_EQ(Title(), "new.zib");
}

TEST_F(KeysTest, CtrlShiftF5DuringARunStopsItAndStartsOver) {
  editor->buffer()->text(":again\nadd A #1\njmp :again\nend\n");
  Key(FL_F + 7);
  ASSERT_FALSE(NeedsAssembling());
  parts(window).delay_input->value("20");
  parts(window).delay_input->do_callback();
  click(parts(window).execute_button);
  ASSERT_TRUE(pump_until([&] { return window->machine()->int_registers[0] >= 3; }));
  ASSERT_TRUE(parts(window).stop_button->active()) << "the run goes on";

  MainKey(FL_F + 5, FL_CTRL | FL_SHIFT, parts(window).memory_region);
  EXPECT_FALSE(parts(window).stop_button->active());
  EXPECT_TRUE(parts(window).execute_button->active());
  EXPECT_TRUE(parts(window).step_button->active());
  EXPECT_EQ(window->machine()->pc, window->machine()->program_start);
  EXPECT_EQ(window->machine()->int_registers[0], 0);
  pump_for(0.2);
  EXPECT_EQ(window->machine()->int_registers[0], 0) << "the run has ended";
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "0");
  EXPECT_EQ(std::string(parts(window).pc_output->value()),
            std::to_string(window->machine()->program_start));
}

}  // namespace
