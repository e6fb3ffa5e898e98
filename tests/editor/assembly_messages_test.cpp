// After a failed assembly the editor leads to the line where the assembler stopped; the margin
// numbers the lines; undefined labels and slips that assemble into something else are listed in one
// alert after a successful assembly.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "MainWindowParts.h"
#include "SlipPrograms.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {

// Enough lines that the editor must scroll to show the last ones.
std::string filler(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "add A #1\n";
  return text;
}

struct FailedCase {
  std::string name;
  std::string source;
  std::string alert;          // the first alert, exactly as before
  std::string selected_line;  // the whole line selected in the editor
};

void PrintTo(const FailedCase& c, std::ostream* os) {
  *os << c.name;
}

class AssemblyMessageTest : public EditorTest, public ::testing::WithParamInterface<FailedCase> {
 protected:
  std::string Selection() {
    char* text = editor->buffer()->selection_text();
    std::string selected = text;
    std::free(text);
    return selected;
  }
};

TEST_P(AssemblyMessageTest, TheEditorComesUpWithTheLineSelectedInViewWithItsNeighbours) {
  const FailedCase& c = GetParam();
  editor->buffer()->text(c.source.c_str());
  // From the top of the file and from its end: the editor scrolls down or up to the line.
  for (const int from : {0, editor->buffer()->length()}) {
    SCOPED_TRACE(from == 0 ? "scrolled to the top" : "scrolled to the end");
    editor->text_editor->insert_position(from);
    editor->text_editor->show_insert_position();
    editor->hide();
    pump_events();
    {
      ModalAnswerer answerer;
      click(parts(window).assemble_button);
      ASSERT_FALSE(answerer.messages.empty());
      EXPECT_EQ(answerer.messages.front(), c.alert);
    }
    pump_events();
    EXPECT_TRUE(editor->shown() && editor->visible());
    EXPECT_EQ(Selection(), c.selected_line);
    int start = 0, end = 0;
    ASSERT_TRUE(editor->buffer()->selection_position(&start, &end));
    EXPECT_EQ(editor->text_editor->insert_position(), start);
    int x = 0, y = 0;
    EXPECT_TRUE(editor->text_editor->position_to_xy(start, &x, &y)) << "the line is out of view";
    // A few lines on each side are shown with it, not cut off at the window's edge.
    EXPECT_TRUE(editor->text_editor->position_to_xy(editor->buffer()->skip_lines(start, 3), &x, &y))
        << "the lines after it are out of view";
    EXPECT_TRUE(
        editor->text_editor->position_to_xy(editor->buffer()->rewind_lines(start, 3), &x, &y))
        << "the lines before it are out of view";
  }
  EXPECT_TRUE(NeedsAssembling());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AssemblyMessageTest,
    ::testing::Values(
        FailedCase{"message_with_a_line_number", filler(50) + "laod B #2\n" + filler(10) + "end\n",
                   "Error: Illegal instruction error on line 51: laod B #2.", "laod B #2"},
        FailedCase{"message_without_a_line_number",
                   filler(40) + "  add A, #1   ; a stray comma\n" + filler(10) + "end\n",
                   "Error: Illegal addressing scheme.", "  add A, #1   ; a stray comma"},
        FailedCase{"missing_end", filler(60) + "jmp 10000\n\n\n",
                   "Error: No end instruction found.", "jmp 10000"},
        FailedCase{"first_line", "load A, #1\nend\n", "Error: Illegal addressing scheme.",
                   "load A, #1"}),
    [](const ::testing::TestParamInfo<FailedCase>& info) { return info.param.name; });

TEST_F(EditorTest, TheMarginNumbersTheLines) {
  editor->buffer()->text("load A #1\nadd A #2\nend\n");
  pump_events();
  Fl_Text_Editor* text = editor->text_editor;
  ASSERT_GT(text->linenumber_width(), 0);
  // The margin has a colour of its own, with the numbers drawn in it.
  const Rgb margin = read_pixel(editor, text->x() + 2, text->y() + 4);
  const Rgb page = read_pixel(editor, text->x() + text->w() - 30, text->y() + 4);
  EXPECT_FALSE(margin == page);
  const std::vector<unsigned char> row =
      read_pixels(editor, text->x(), text->y() + 2, text->linenumber_width(), 14);
  int drawn = 0;
  for (size_t i = 0; i + 2 < row.size(); i += 3) {
    if (std::abs(row[i] - margin.r) + std::abs(row[i + 1] - margin.g) +
            std::abs(row[i + 2] - margin.b) >
        30)
      ++drawn;
  }
  EXPECT_GT(drawn, 3) << "no number drawn in the margin";
  // The text starts right of the margin.
  int x = 0, y = 0;
  ASSERT_TRUE(text->position_to_xy(0, &x, &y));
  EXPECT_GE(x, text->x() + text->linenumber_width());
}

// --- Undefined labels ---

class UndefinedLabelAlertTest : public EditorTest {
 protected:
  bool Runnable() {
    return parts(window).execute_button->active() && parts(window).reset_button->active() &&
           parts(window).step_button->active();
  }
};

TEST_F(UndefinedLabelAlertTest, OneAlertListsThemAfterASuccessfulAssembly) {
  std::string source;
  for (int i = 1; i <= 12; ++i) source += "jmp :nowhere" + std::to_string(i) + "\n";
  editor->buffer()->text((source + "end\n").c_str());
  ModalAnswerer answerer;
  click(parts(window).assemble_button);
  ASSERT_EQ(answerer.messages.size(), 1u);
  std::string expected;
  for (int i = 1; i <= 10; ++i) {
    expected += "Warning: label :nowhere" + std::to_string(i) + " is not defined (line " +
                std::to_string(i) + ")\n";
  }
  expected += "... and 2 more undefined labels";
  EXPECT_EQ(answerer.messages.front(), expected);
  EXPECT_TRUE(Runnable());
}

TEST_F(UndefinedLabelAlertTest, AnUnreachedUndefinedLabelStillRuns) {
  editor->buffer()->text(
      "load A #7\n"
      "cmp A #7\n"
      "ifeq :done\n"
      "jmp :dnoe     ; never reached\n"
      ":done\n"
      "bstore A 0\n"
      "end\n");
  {
    ModalAnswerer answerer;
    click(parts(window).assemble_button);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages.front(), "Warning: label :dnoe is not defined (line 4)");
  }
  ASSERT_TRUE(Runnable());
  window->run().SetDelay(0);
  click(parts(window).execute_button);
  ASSERT_TRUE(pump_until([&] { return window->machine()->started == 0; }));
  EXPECT_EQ(window->machine()->memory[0], 7);
  EXPECT_EQ(window->machine()->error_code, 0);
}

TEST_F(UndefinedLabelAlertTest, NoAlertWhenEveryLabelIsDefined) {
  editor->buffer()->text(":top\nadd A #1\ncmp A #3\niflt :top\nend\n");
  ModalAnswerer answerer;
  click(parts(window).assemble_button);
  EXPECT_TRUE(answerer.messages.empty());
  EXPECT_TRUE(Runnable());
}

// --- Slips that assemble into something other than they look ---

class SlipAlertTest : public UndefinedLabelAlertTest,
                      public ::testing::WithParamInterface<SlipProgram> {};

TEST_P(SlipAlertTest, OneAlertListsTheWarningsAndTheProgramRuns) {
  const SlipProgram& c = GetParam();
  editor->buffer()->text(c.source.c_str());
  ModalAnswerer answerer;
  click(parts(window).assemble_button);
  std::string expected;
  for (const std::string& warning : c.warnings)
    expected += (expected.empty() ? "" : "\n") + warning;
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(answerer.messages.front(), expected);
  EXPECT_TRUE(Runnable());
}

INSTANTIATE_TEST_SUITE_P(Slips, SlipAlertTest, ::testing::ValuesIn(slip_programs()),
                         [](const ::testing::TestParamInfo<SlipProgram>& info) {
                           return slip_program_name(info.param);
                         });

}  // namespace
