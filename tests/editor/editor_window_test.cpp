// The editor window: its layout and menu, the title with the file name and modified flag,
// typing, the edit commands, and closing the window without losing the text.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstring>
#include <string>

#include "EditorFixture.h"
#include "MainWindowParts.h"
#include "ui/editor/DocumentTitles.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

// Checks the editor window through the EditorTest fixture, which supplies the main window, its
// editor and the helpers that type, drag and pick menu items. Layout and menu are compared with
// tables of expected values, so changing either means changing its table too. Title rules are
// tested on a plain function without a window, then on the live window as text is typed, saved and
// selected. The clipboard test is one chain: each step starts from the text and clipboard that the
// step before left.
struct Box {
  int x, y, w, h;
};

// The widget is dereferenced at once, so callers first assert that it is not null. Positions are
// relative to the window that holds the widget, not to the screen.
void expect_box(const Fl_Widget* w, Box b) {
  EXPECT_EQ(w->x(), b.x);
  EXPECT_EQ(w->y(), b.y);
  EXPECT_EQ(w->w(), b.w);
  EXPECT_EQ(w->h(), b.h);
}

TEST_F(EditorTest, WindowHoldsTheMenuBarAndAWrappingCourierEditorOnBlack) {
  EXPECT_EQ(editor->w(), 660);
  EXPECT_EQ(editor->h(), 400);
  ASSERT_EQ(editor->children(), 2);
  ASSERT_NE(MenuBar(), nullptr);
  expect_box(MenuBar(), {0, 0, 660, 30});
  ASSERT_NE(editor->text_editor, nullptr);
  // The editor starts where the 30 pixel menu bar ends and fills the rest: 30 + 370 = 400, the
  // window's height.
  expect_box(editor->text_editor, {0, 30, 660, 370});
  EXPECT_EQ(editor->text_editor->buffer(), editor->buffer());
  EXPECT_EQ(editor->text_editor->textfont(), FL_COURIER);
  EXPECT_EQ(editor->text_editor->color(), FL_BLACK);
  // As the resizable widget, the text area takes up a change of window size while the menu bar
  // keeps its height.
  EXPECT_EQ(editor->resizable(), editor->text_editor);

  // Continuous wrapping: a line far wider than the window takes several rows.
  editor->buffer()->text(std::string(400, 'x').c_str());
  pump_events();
  // The text has no newline, so without wrapping the count would be 0; more than 1 means it was
  // broken at least twice.
  EXPECT_GT(editor->text_editor->count_lines(0, editor->buffer()->length(), true), 1);
}

TEST_F(EditorTest, ReplaceDialogIsAHiddenNonModalWindowWithItsFieldsAndButtons) {
  Fl_Window* dialog = editor->replace_window;
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->shown());
  EXPECT_STREQ(dialog->label(), "Replace");
  EXPECT_EQ(dialog->w(), 300);
  EXPECT_EQ(dialog->h(), 105);
  EXPECT_TRUE(dialog->non_modal());
  // In FLTK non_modal() is also true for a modal window, so this second check is what proves that
  // the editor stays usable while the dialog is open.
  EXPECT_FALSE(dialog->modal());
  // A window created while another group is still open would become its child; the dialog must be
  // a top-level window of its own.
  EXPECT_EQ(dialog->parent(), nullptr);

  struct Row {
    Fl_Widget* widget;
    const char* label;
    Box box;
  };
  const Row rows[] = {
      {editor->find_input, "Find:", {80, 10, 210, 25}},
      {editor->replace_input, "Replace:", {80, 40, 210, 25}},
      {editor->replace_all_button, "Replace All", {10, 70, 90, 25}},
      {editor->replace_next_button, "Replace Next", {105, 70, 120, 25}},
      {editor->replace_cancel_button, "Cancel", {230, 70, 60, 25}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_NE(row.widget, nullptr);
    EXPECT_EQ(row.widget->parent(), dialog);
    EXPECT_STREQ(row.widget->label(), row.label);
    expect_box(row.widget, row.box);
  }
  // The casts give the braced list a single element type, which the loop needs because the buttons
  // need not share a class. The callbacks checked below receive the editor through this user data.
  for (Fl_Widget* button : {static_cast<Fl_Widget*>(editor->replace_all_button),
                            static_cast<Fl_Widget*>(editor->replace_next_button),
                            static_cast<Fl_Widget*>(editor->replace_cancel_button)})
    EXPECT_EQ(button->user_data(), editor);
  EXPECT_EQ(editor->replace_all_button->callback(), replall_cb);
  EXPECT_EQ(editor->replace_next_button->callback(), replace2_cb);
  EXPECT_EQ(editor->replace_cancel_button->callback(), replcan_cb);
  EXPECT_EQ(editor->find_input->textcolor(), FL_WHITE);
  EXPECT_EQ(editor->replace_input->textcolor(), FL_WHITE);
  EXPECT_EQ(editor->find_input->align(), FL_ALIGN_LEFT);
  EXPECT_EQ(editor->replace_input->align(), FL_ALIGN_LEFT);
}

// FLTK keeps a menu bar as one flat array: a submenu's items follow its title, and an item with a
// null label closes it. The table mirrors that order, and its last empty row closes the bar
// itself.
TEST_F(EditorTest, MenuHasTheFourMenusWithTheirItemsShortcutsAndDividers) {
  struct Item {
    const char* label;  // nullptr for the empty item that closes a menu
    int shortcut;
    bool submenu;
    bool divider;
    bool file_list = false;  // a submenu whose items are files, checked on their own
  };
  const Item expected[] = {
      {"&File", 0, true, false},
      {"&New File", 0, false, false},
      {"&Open File...", FL_CTRL + 'o', false, false},
      {"&Insert File...", FL_CTRL + 'i', false, true},
      {"&Save File", FL_CTRL + 's', false, false},
      {"Save File &As...", FL_CTRL + FL_SHIFT + 's', false, true},
      // Lists of files, their items tested with the examples and recent files.
      {"E&xamples", 0, true, false, true},
      {"Open &Recent", 0, true, false, true},
      {nullptr, 0, false, false},
      {"&Edit", 0, true, false},
      {"Cu&t", FL_CTRL + 'x', false, false},
      {"&Copy", FL_CTRL + 'c', false, false},
      {"&Paste", FL_CTRL + 'v', false, false},
      {"&Delete", 0, false, false},
      {nullptr, 0, false, false},
      {"&Search", 0, true, false},
      {"&Find...", FL_CTRL + 'f', false, false},
      {"F&ind Again", FL_CTRL + 'g', false, false},
      {"&Replace...", FL_CTRL + 'r', false, false},
      {"Re&place Again", FL_CTRL + 't', false, false},
      {nullptr, 0, false, false},
      {"&Assemble", 0, true, false},
      {"Assemble...", FL_F + 7, false, false},
      {nullptr, 0, false, false},
      {nullptr, 0, false, false},
  };
  const Fl_Menu_Item* items = MenuBar()->menu();
  ASSERT_NE(items, nullptr);
  int i = 0;
  for (const Item& e : expected) {
    SCOPED_TRACE(e.label ? e.label : "(end of menu)");
    const Fl_Menu_Item& item = items[i++];
    if (!e.label) {
      EXPECT_EQ(item.label(), nullptr);
      continue;
    }
    ASSERT_NE(item.label(), nullptr);
    EXPECT_STREQ(item.label(), e.label);
    EXPECT_EQ(item.shortcut(), e.shortcut);
    EXPECT_EQ(item.submenu() != 0, e.submenu);
    EXPECT_EQ((item.flags & FL_MENU_DIVIDER) != 0, e.divider);
    // Zero font and size make an item use the menu bar's own settings, so no item may look
    // different from its neighbours.
    EXPECT_EQ(item.labeltype_, 0);
    EXPECT_EQ(item.labelfont_, 0);
    EXPECT_EQ(item.labelsize_, 0);
    EXPECT_EQ(item.labelcolor_, 0u);
    if (e.file_list) {
      // The number of files varies, so the walk jumps past the list and its closing item. With
      // "E&xamples" at index 6, two files at 7 and 8 and the end at 9, next() gives index 10,
      // "Open &Recent".
      i = static_cast<int>(item.next() - items);
      continue;
    }
    // Every command reaches this editor window.
    if (!e.submenu) {
      EXPECT_NE(item.callback(), nullptr);
      EXPECT_EQ(item.user_data(), editor);
    }
  }
}

struct TitleCase {
  const char* name;
  std::string file_name;
  bool modified;
  std::string title;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(EditorTitleTest, ShowsTheFileNameAndWhetherTheTextIsModified) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(editor_title(c.file_name, c.modified), c.title);
}

// At 304 bytes this name must be shortened. The expected titles stay within 255 bytes: 252 + 3
// dots, or 241 + 3 + 11 for " (modified)". In the accented case byte 252 would be the first half
// of a two-byte "é", so the cut moves back to 251.
const std::string kLongName = std::string(300, 'n') + ".zib";

INSTANTIATE_TEST_SUITE_P(
    Titles, EditorTitleTest,
    ::testing::Values(
        TitleCase{"Untitled", "", false, "Untitled"},
        TitleCase{"UntitledModified", "", true, "Untitled (modified)"},
        TitleCase{"NameAfterLastSlash", "/home/student/work/prog.zib", false, "prog.zib"},
        TitleCase{"NameModified", "/home/student/work/prog.zib", true, "prog.zib (modified)"},
        TitleCase{"NoSlash", "prog.zib", false, "prog.zib"},
        TitleCase{"LongNameShortened", "/tmp/" + kLongName, false, std::string(252, 'n') + "..."},
        TitleCase{"LongAccentedNameCutBeforeACharacter",
                  "/tmp/" + std::string(251, 'n') + "ééééé.zib", false,
                  std::string(251, 'n') + "..."},
        TitleCase{"LongNameKeepsModified", "/tmp/" + kLongName, true,
                  std::string(241, 'n') + "... (modified)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, StartsUntitledAndTypingMarksTheTextModified) {
  EXPECT_EQ(Title(), "Untitled");
  EXPECT_FALSE(editor->modified());
  Type("l");
  EXPECT_EQ(Text(), "l");
  EXPECT_EQ(Title(), "Untitled (modified)");
  EXPECT_TRUE(editor->modified());
}

TEST_F(EditorTest, SelectingWithTheMouseKeepsTheTitleButAsksForANewAssemble) {
  editor->buffer()->text("load A #1\nend\n");
  editor->SaveFile(Path("prog.zib"));
  ASSERT_EQ(Title(), "prog.zib");
  // Set after the text is filled and saved, so that the drag alone can account for the state
  // checked at the end.
  PretendAssembled();
  Drag(60, 40, 170, 40);  // right of the line numbers
  EXPECT_TRUE(editor->buffer()->selected());
  EXPECT_EQ(Title(), "prog.zib");
  EXPECT_FALSE(editor->modified());
  EXPECT_TRUE(NeedsAssembling());
}

TEST_F(EditorTest, CutCopyPasteAndDeleteWorkOnTheSelection) {
  editor->buffer()->text("hello world");
  editor->buffer()->select(6, 11);
  Pick("&Edit/&Copy");
  EXPECT_EQ(Text(), "hello world");
  // The cursor moves to the start and the selection is dropped, so the paste inserts there and
  // leaves the copied word in place.
  editor->text_editor->insert_position(0);
  editor->buffer()->unselect();
  Pick("&Edit/&Paste");
  EXPECT_EQ(Text(), "worldhello world");

  editor->buffer()->select(0, 5);
  Pick("&Edit/Cu&t");
  EXPECT_EQ(Text(), "hello world");
  editor->text_editor->insert_position(editor->buffer()->length());
  Pick("&Edit/&Paste");
  EXPECT_EQ(Text(), "hello worldworld");

  // Delete leaves the clipboard alone: pasting afterwards still gives the cut text.
  editor->buffer()->select(0, 6);
  Pick("&Edit/&Delete");
  EXPECT_EQ(Text(), "worldworld");
  editor->text_editor->insert_position(0);
  Pick("&Edit/&Paste");
  // Had Delete put its text on the clipboard, this would read "hello worldworld".
  EXPECT_EQ(Text(), "worldworldworld");
  EXPECT_TRUE(editor->modified());
}

TEST_F(EditorTest, ClosingTheEditorKeepsTheTextAndEditShowsItAgain) {
  Type("end");
  // Runs the window's callback, as its close button does.
  editor->do_callback();
  pump_events();
  EXPECT_FALSE(editor->shown() && editor->visible());
  EXPECT_EQ(Fl::focus(), parts(window).memory_region);
  EXPECT_EQ(Text(), "end");
  EXPECT_TRUE(editor->modified());

  // The same editor pointer is used after closing, so closing must hide the window and not delete
  // it.
  click(parts(window).edit_button);
  EXPECT_TRUE(editor->visible());
  EXPECT_EQ(Text(), "end");
  EXPECT_EQ(Title(), "Untitled (modified)");
}

}  // namespace
