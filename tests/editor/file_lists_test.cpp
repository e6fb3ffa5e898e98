// The "File" menu's lists: every example program one click away, opened as a new text so that
// the installed example is never overwritten, and the files last opened or saved, kept for the
// next start.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"
#include "ui/editor/RecentFiles.h"
#include "ui/main_window/MainWindow.h"

namespace {

// Compared with find(), so the dialog may show more text around it, but the line break inside has
// to match as well.
constexpr const char* kQuestion =
    "The current file has not been saved.\nWould you like to save it now?";

// Reads the lists back from the menu bar's own items, so the tests compare what the menu holds and
// not what the editor keeps behind it.
class FileListsTest : public EditorTest {
 protected:
  // The labels of a submenu of the editor's menu bar, in order.
  std::vector<std::string> Items(const char* submenu) {
    std::vector<std::string> labels;
    const Fl_Menu_Item* menu = MenuBar()->menu();
    int index = MenuBar()->find_index(submenu);
    // find_index() gives -1 for an unknown path. ASSERT macros need a void function, so a missing
    // submenu shows up here as an empty list.
    if (index < 0) return labels;
    // FLTK keeps a menu as one flat array: the items of a submenu follow its title and end at an
    // item whose label is null. next() steps over the contents of nested submenus, so only this
    // level is listed.
    for (const Fl_Menu_Item* item = menu + index + 1; item->label(); item = item->next())
      labels.push_back(item->label());
    return labels;
  }
  // Picks the recent file with this path.
  void PickRecent(const std::string& path) {
    int index = MenuBar()->find_index("&File/Open &Recent");
    // A failed ASSERT or FAIL leaves only this helper, not the calling test, so the test still
    // needs its own checks after the call.
    ASSERT_GE(index, 0);
    for (const Fl_Menu_Item* item = MenuBar()->menu() + index + 1; item->label();
         item = item->next()) {
      // Labels are compared as stored, so this suits paths without characters such as "&" that the
      // menu has to escape. RecentLabelTest takes its item by position instead.
      if (path == item->label()) {
        // The pick runs the item's callback, which moves the file to the front of the list, so the
        // item pointer is not used again afterwards.
        MenuBar()->picked(item);
        pump_events();
        return;
      }
    }
    FAIL() << path << " is not a recent file";
  }
  void Open(const std::string& path) {
    // First the button to press, then the path to enter. The answerer lives only for this one
    // pick.
    ModalAnswerer answerer({"OK"}, {path});
    Pick("&File/&Open File...");
  }
};

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  // The length test keeps size() - 4 from wrapping around and drops a file named just ".zib";
  // "a.zib" has five characters and is kept.
  for (const std::string& name : list_folder(ZIB_SOURCE_DIR "/examples"))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".zib") names.push_back(name);
  // The menu is expected in this byte order, whatever order list_folder() gives.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileListsTest, EveryExampleIsInTheMenuAndOpensAsAnUntitledUnchangedText) {
  std::vector<std::string> names = example_names();
  // Without a minimum, an empty folder would match an empty menu and the loop below would check
  // nothing.
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(Items("&File/E&xamples"), names);

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ModalAnswerer answerer;
    // The loop relies on each example leaving the text unmodified: otherwise the next pick would
    // ask about unsaved changes and the check for no messages would fail.
    Pick(("&File/E&xamples/" + name).c_str());
    // The streamed operand is evaluated only when the check fails, so messages[0] is not read from
    // an empty vector.
    EXPECT_TRUE(answerer.messages.empty()) << answerer.messages[0];
    EXPECT_EQ(Text(), read_file(std::string(ZIB_SOURCE_DIR "/examples/") + name));
    EXPECT_EQ(editor->file_name(), "");
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(Title(), "Untitled");
  }
  // An example is no file of the student's: it never shows among the recent files.
  for (const std::string& recent : Items("&File/Open &Recent"))
    EXPECT_EQ(recent.find("/examples/"), std::string::npos) << recent;
}

TEST_F(FileListsTest, AnExampleThatCannotBeReadLeavesTheOpenFileAsItWas) {
  write_file(Path("mine.zib"), "end\n");
  Open(Path("mine.zib"));
  ASSERT_EQ(Title(), "mine.zib");
  // The example was removed after the menu was made.
  editor->example_files.front()->path = Path("removed.zib");
  ModalAnswerer answerer;
  // The label is unchanged, so the pick still finds the item and only its path leads to no file.
  // This needs example_files to be in the same sorted order as example_names().
  Pick(("&File/E&xamples/" + example_names().front()).c_str());
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_TRUE(any_contains(answerer.messages, "Error reading from file"));
  EXPECT_EQ(Text(), "end\n");
  EXPECT_EQ(editor->file_name(), Path("mine.zib")) << "Save still writes to the open file";
  EXPECT_EQ(Title(), "mine.zib");
}

TEST_F(FileListsTest, SavingAnOpenedExampleAsksForANameAndLeavesTheExampleAlone) {
  Pick("&File/E&xamples/hello.zib");
  std::string example = read_file(ZIB_SOURCE_DIR "/examples/hello.zib");
  ASSERT_EQ(Text(), example);
  // The cursor is at the start after opening, so the typed line lands in front of the example, as
  // the expected file content below shows.
  Type("; mine\n");
  {
    ModalAnswerer answerer({"OK"}, {Path("mine.zib")});
    Pick("&File/&Save File");
    ASSERT_EQ(answerer.messages.size(), 1u) << "Save File asks for a name";
  }
  EXPECT_EQ(editor->file_name(), Path("mine.zib"));
  EXPECT_EQ(read_file(Path("mine.zib")), "; mine\n" + example);
  EXPECT_EQ(read_file(ZIB_SOURCE_DIR "/examples/hello.zib"), example);
  EXPECT_EQ(Title(), "mine.zib");
}

TEST_F(FileListsTest, AnExampleAsksAboutUnsavedChangesFirst) {
  editor->buffer()->text("load A #1\n");
  // Typed at the start of the buffer, which gives "xload A #1"; the stray letter shows later
  // whether the text survived the cancelled pick.
  Type("x");
  ASSERT_TRUE(editor->modified());
  {
    ModalAnswerer answerer({"Cancel"});
    Pick("&File/E&xamples/count.zib");
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_NE(answerer.messages[0].find(kQuestion), std::string::npos);
  }
  EXPECT_EQ(Text(), "xload A #1\n");
  EXPECT_TRUE(editor->modified());
  {
    ModalAnswerer answerer({"Discard"});
    Pick("&File/E&xamples/count.zib");
  }
  EXPECT_EQ(Text(), read_file(ZIB_SOURCE_DIR "/examples/count.zib"));
  EXPECT_FALSE(editor->modified());
}

TEST_F(FileListsTest, OpenedAndSavedFilesComeFirstAndAreKeptForTheNextStart) {
  write_file(Path("a.zib"), "end\n");
  write_file(Path("c.zib"), "ret\nend\n");
  Open(Path("a.zib"));
  {
    // b.zib is not written beforehand: saving under the new name has to put it in the list just as
    // opening does.
    ModalAnswerer answerer({"OK"}, {Path("b.zib")});
    Pick("&File/Save File &As...");
  }
  Open(Path("c.zib"));
  Open(Path("a.zib"));
  // Newest first, the list grows as a; b a; c b a. Opening a.zib again moves it to the front
  // instead of adding it twice: a c b.
  std::vector<std::string> recent = Items("&File/Open &Recent");
  // Only the first three entries are compared, so older ones behind them do no harm.
  ASSERT_GE(recent.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(recent.begin(), recent.begin() + 3),
            (std::vector<std::string>{Path("a.zib"), Path("c.zib"), Path("b.zib")}));

  // Picking one opens it as "Open File..." does.
  PickRecent(Path("c.zib"));
  EXPECT_EQ(Text(), "ret\nend\n");
  EXPECT_EQ(editor->file_name(), Path("c.zib"));
  EXPECT_EQ(Title(), "c.zib");
  EXPECT_EQ(Items("&File/Open &Recent")[0], Path("c.zib"));

  // The next start of the simulator offers the same files.
  destroy_simulator(window);
  window = make_simulator();
  // The fixture's editor pointer still belongs to the destroyed window, so it has to be fetched
  // from the new one before the menu is read.
  editor = window->editor_window();
  editor->show();
  pump_events();
  recent = Items("&File/Open &Recent");
  ASSERT_GE(recent.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(recent.begin(), recent.begin() + 3),
            (std::vector<std::string>{Path("c.zib"), Path("a.zib"), Path("b.zib")}));
}

TEST_F(FileListsTest, ARecentFileAsksAboutUnsavedChangesFirst) {
  write_file(Path("a.zib"), "end\n");
  Open(Path("a.zib"));
  // Starts an empty, untitled text, so a.zib is no longer the open file and the typed letter is
  // the unsaved change.
  Pick("&File/&New File");
  Type("x");
  {
    ModalAnswerer answerer({"Cancel"});
    PickRecent(Path("a.zib"));
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_NE(answerer.messages[0].find(kQuestion), std::string::npos);
  }
  EXPECT_EQ(Text(), "x");
  EXPECT_TRUE(editor->modified());
}

TEST_F(FileListsTest, TheListKeepsTheLastFewFilesOnceEach) {
  for (int i = 0; i < RecentFiles::kMaxFiles + 3; ++i) {
    std::string path = Path("f" + std::to_string(i) + ".zib");
    write_file(path, "end\n");
    Open(path);
    // The second opening would show up as a duplicate if the list did not drop the older entry.
    Open(path);
  }
  std::vector<std::string> recent = Items("&File/Open &Recent");
  ASSERT_EQ(recent.size(), static_cast<size_t>(RecentFiles::kMaxFiles));
  // With a limit of N, files f0 to fN+2 were opened. The newest, fN+2, is expected at index 0 and
  // f3 at index N-1; f0, f1 and f2 have dropped out.
  for (int i = 0; i < RecentFiles::kMaxFiles; ++i)
    EXPECT_EQ(recent[i], Path("f" + std::to_string(RecentFiles::kMaxFiles + 2 - i) + ".zib"));
}

// What a menu item's label shows: "&&" draws one "&", a single "&" underlines the next letter.
std::string shown_label(const std::string& label) {
  std::string shown;
  for (size_t i = 0; i < label.size(); ++i) {
    // Skips the marker and takes the next character as it is: "r&&d" gives "r&d" and "&File" gives
    // "File". A lone "&" at the very end is kept.
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

// Folder and file names a student's files really have.
struct RecentName {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
  const char* name;
  std::string folder;
  std::string file;
};
// Googletest finds this by the argument's type; without it a failure would print the struct's raw
// bytes.
void PrintTo(const RecentName& c, std::ostream* os) {
  *os << c.name;
}

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RecentLabelTest : public FileListsTest, public ::testing::WithParamInterface<RecentName> {};

TEST_P(RecentLabelTest, TheRecentItemShowsThePathAsItIsAndOpensIt) {
  const RecentName& c = GetParam();
  ASSERT_EQ(mkdir(Path(c.folder).c_str(), 0700), 0);
  const std::string path = Path(c.folder + "/" + c.file);
  write_file(path, "ret\nend\n");
  Open(path);
  // Clears the text and file name, so the checks after the pick can pass only if the pick really
  // opened the file.
  Pick("&File/&New File");
  std::vector<std::string> recent = Items("&File/Open &Recent");
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(shown_label(recent[0]), path);

  const Fl_Menu_Item* item = MenuBar()->menu() + MenuBar()->find_index("&File/Open &Recent") + 1;
  // FLTK's add() takes an underscore at the start of an item's text as a request for a divider,
  // which must not happen to a path.
  EXPECT_FALSE(item->flags & FL_MENU_DIVIDER);
  MenuBar()->picked(item);
  pump_events();
  EXPECT_EQ(Text(), "ret\nend\n");
  EXPECT_EQ(editor->file_name(), path);
}

// Each row holds characters that a menu label or its path syntax may treat specially, or letters
// outside ASCII, in both the folder and the file name.
const RecentName kRecentNames[] = {
    {"Underscore", "usability_t3", "sum.zib"},
    {"LeadingUnderscore", "_work", "_first.zib"},
    {"Backslash", "back\\slash", "a\\b.zib"},
    {"Ampersand", "fish&chips", "r&d.zib"},
    {"Accented", "t\u00e2che", "r\u00e9sum\u00e9.zib"},
};

INSTANTIATE_TEST_SUITE_P(FolderAndFileNames, RecentLabelTest, ::testing::ValuesIn(kRecentNames),
                         [](const ::testing::TestParamInfo<RecentName>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
