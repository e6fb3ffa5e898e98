// Find and replace through the "Search" menu and the "Replace" dialog: forward from the cursor,
// ignoring letter case, never wrapping around.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>

#include <string>
#include <utility>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"

namespace {

class FindReplaceTest : public EditorTest {
 protected:
  // Searches start at the cursor, so it is set explicitly after the text is replaced.
  void Start(const char* text, int cursor = 0) {
    editor->buffer()->text(text);
    editor->text_editor->insert_position(cursor);
  }
  // Offsets are half-open: "ABC" at the start of the text gives {0, 3}. {-1, -1} stands for no
  // selection, which no real selection can equal.
  std::pair<int, int> Selection() {
    int start = 0, end = 0;
    if (!editor->buffer()->selection_position(&start, &end)) return {-1, -1};
    return {start, end};
  }
  int Cursor() { return editor->text_editor->insert_position(); }
  // Fills the dialog's fields and presses one of its buttons; returns the dialogs shown.
  std::vector<std::string> Press(Fl_Button* button, const char* find, const char* replacement) {
    // Setting the values runs no callback, so the button press is what starts the search. The
    // dialog is not opened here; a test that needs it open picks the menu item first.
    editor->find_input->value(find);
    editor->replace_input->value(replacement);
    ModalAnswerer answerer;
    click(button);
    // Returns a copy, as the answerer ends with this function.
    return answerer.messages;
  }
};

TEST_F(FindReplaceTest, FindIgnoresCaseAndFindAgainMovesOnWithoutWrapping) {
  Start("ABC abc Abc");
  // One answerer spans the whole test, so its messages add up: one for the search prompt, still
  // one after two repeats, and two once the alert appears.
  ModalAnswerer answerer({"OK"}, {"abc"});
  Pick("&Search/&Find...");
  EXPECT_EQ(editor->search_string, "abc");
  EXPECT_EQ(Selection(), std::make_pair(0, 3));
  EXPECT_EQ(Cursor(), 3);
  // The search resumes at the cursor, which the last match left at its end: from 3 it finds offset
  // 4, and from 7 it finds offset 8.
  Pick("&Search/F&ind Again");
  EXPECT_EQ(Selection(), std::make_pair(4, 7));
  Pick("&Search/F&ind Again");
  EXPECT_EQ(Selection(), std::make_pair(8, 11));
  EXPECT_EQ(Cursor(), 11);
  ASSERT_EQ(answerer.messages.size(), 1u);

  // Behind the last occurrence: an alert, and nothing moves.
  Pick("&Search/F&ind Again");
  ASSERT_EQ(answerer.messages.size(), 2u);
  EXPECT_NE(answerer.messages[1].find("No occurrences of 'abc' found!"), std::string::npos);
  EXPECT_EQ(Selection(), std::make_pair(8, 11));
  EXPECT_EQ(Cursor(), 11);
  EXPECT_EQ(Text(), "ABC abc Abc");
}

TEST_F(FindReplaceTest, FindAgainWithNothingToFindAsksForIt) {
  Start("load A #1\nend\n");
  {
    ModalAnswerer cancels({"Cancel"});
    Pick("&Search/F&ind Again");
    ASSERT_EQ(cancels.messages.size(), 1u);
    EXPECT_NE(cancels.messages[0].find("Search String:"), std::string::npos);
    // Cancelling must also leave the search text empty, or the next pick would search at once
    // instead of asking.
    EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  }
  // An empty answer asks again, until a text is given.
  ModalAnswerer answerer({"OK", "OK"}, {"", "END"});
  Pick("&Search/F&ind Again");
  EXPECT_EQ(answerer.messages.size(), 2u);
  // "load A #1" and its line break take offsets 0 to 9, so "end" starts at 10; "END" finds it
  // because case is ignored.
  EXPECT_EQ(Selection(), std::make_pair(10, 13));
}

TEST_F(FindReplaceTest, FindProposesTheLastSearchAndCancelKeepsIt) {
  Start("one two");
  // Set directly, as if an earlier search had left it. The word does occur in the text, so an
  // empty selection shows that cancelling started no search.
  editor->search_string = "two";
  ModalAnswerer answerer({"Cancel"});
  Pick("&Search/&Find...");
  EXPECT_EQ(editor->search_string, "two");
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

TEST_F(FindReplaceTest, ReplaceShowsTheDialogAndCancelHidesIt) {
  Pick("&Search/&Replace...");
  EXPECT_TRUE(editor->replace_window->visible());
  click(editor->replace_cancel_button);
  EXPECT_FALSE(editor->replace_window->visible());
}

TEST_F(FindReplaceTest, ReplaceNextReplacesOnlyAfterTheCursorAndSelectsTheReplacement) {
  // Offset 3 is just behind the first "add", so the next match is the one on the second line, at
  // offset 9.
  Start("add A #1\nadd B #2\n", 3);
  Pick("&Search/&Replace...");
  std::vector<std::string> shown = Press(editor->replace_next_button, "ADD", "sub");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Text(), "add A #1\nsub B #2\n");
  EXPECT_EQ(Selection(), std::make_pair(9, 12));
  EXPECT_EQ(Cursor(), 12);
  EXPECT_FALSE(editor->replace_window->visible());
  EXPECT_TRUE(editor->modified());

  // "Replace Again" from the menu: no further occurrence after the cursor.
  ModalAnswerer answerer;
  // Repeats the search for "ADD" from offset 12. The "add" at offset 0 is still there, but
  // reaching it would take wrapping around.
  Pick("&Search/Re&place Again");
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].find("No occurrences of 'ADD' found!"), std::string::npos);
  EXPECT_EQ(Text(), "add A #1\nsub B #2\n");
}

struct ReplaceAllCase {
  const char* name;
  const char* text;
  // Replacing everywhere must not depend on the cursor, so one case puts it at the end of the
  // text.
  int cursor;
  const char* find;
  const char* replacement;
  const char* result;
  // A part of the single dialog expected: the count, or the alert when nothing was found.
  const char* message;
};

void PrintTo(const ReplaceAllCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplaceAllTest : public FindReplaceTest,
                       public ::testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(ReplaceAllTest, ReplacesInTheWholeTextAndReportsTheCount) {
  const ReplaceAllCase& c = GetParam();
  Start(c.text, c.cursor);
  Pick("&Search/&Replace...");
  std::vector<std::string> shown = Press(editor->replace_all_button, c.find, c.replacement);
  // For "aaa" with "a" replaced by "aa", the matches are at 0, 2 and 4, each search resuming
  // behind the two new letters. That gives six letters and a count of 3; searching the replacement
  // again would never end.
  EXPECT_EQ(Text(), c.result);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  // The dialog closes even when nothing was found, unlike with an empty search field, where it
  // stays open.
  EXPECT_FALSE(editor->replace_window->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(
        // Each search resumes behind the replacement, which is never searched again.
        ReplaceAllCase{"ReplacementHoldsTheFindText", "aaa", 0, "a", "aa", "aaaaaa",
                       "Replaced 3 occurrences."},
        ReplaceAllCase{"AlsoBeforeTheCursor", "x1 x2 x3", 8, "X", "y", "y1 y2 y3",
                       "Replaced 3 occurrences."},
        ReplaceAllCase{"EmptyReplacementDeletes", "a;b;c", 0, ";", "", "abc",
                       "Replaced 2 occurrences."},
        ReplaceAllCase{"OneReplacement", "load A #1", 0, "#1", "#2", "load A #2",
                       "Replaced 1 occurrences."},
        ReplaceAllCase{"NothingFound", "load A #1", 0, "xyz", "q", "load A #1",
                       "No occurrences of 'xyz' found!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindReplaceTest, AnEmptyFindFieldNeverSearchesButShowsTheDialog) {
  Start("abc");
  // The cast gives both list elements the same type, which the braced list needs to be deduced.
  for (Fl_Button* button :
       {static_cast<Fl_Button*>(editor->replace_next_button), editor->replace_all_button}) {
    // Hidden before each press, so that finding it visible afterwards proves that this button
    // showed it and not the round before.
    editor->replace_window->hide();
    std::vector<std::string> shown = Press(button, "", "x");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(editor->replace_window->visible());
    EXPECT_EQ(Text(), "abc");
  }
}

TEST_F(FindReplaceTest, LongSearchTextIsSearchedWhole) {
  // Longer than any fixed field: a prefix of it must not be found instead.
  std::string prefix(300, 'q');
  Start((prefix + " " + prefix + "z").c_str());
  ModalAnswerer answerer({"OK"}, {prefix + "z"});
  Pick("&Search/&Find...");
  // The first 300 letters and the space put the full match at 301, and its 301 letters end at 602.
  // A search cut short to the letters "q" would select from offset 0 instead.
  EXPECT_EQ(Selection(), std::make_pair(301, 602));
}

}  // namespace
