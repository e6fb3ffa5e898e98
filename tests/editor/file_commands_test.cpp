// The editor's file commands through its menu, with the file chooser and the questions answered
// as a user would: the modified flag, the file name, the execution state, unsaved text, and files
// that cannot be read or written.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "EditorFixture.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"

namespace {

// Runs the File menu's commands against real files in the test's folder and checks what each
// leaves behind: text, file name, title, modified flag, execution state and bytes on disk. A
// ModalAnswerer is set up before the command that opens a dialog; it supplies the button presses
// and chooser paths and records the messages shown. The parameterized tests first bring the editor
// into a known state, assert it, and then run one action per row. Failed commands get the same
// checks as successful ones, because they must leave the open document as it was.
constexpr const char* kProgram = "load A #1\nend\n";
// Searched for inside the recorded message, so the dialog may show other text around it.
constexpr const char* kQuestion =
    "The current file has not been saved.\nWould you like to save it now?";

// Chooses path in the file chooser that the menu item opens.
void choose(EditorTest& t, const char* item, const std::string& path) {
  // The answerer must exist before Pick opens the chooser. It ends with this function, so a caller
  // can then set up its own with other answers.
  ModalAnswerer answerer({"OK"}, {path});
  t.Pick(item);
}

// One event and the state it must leave. An empty filename stands for an untitled document, and
// chosen matters just for rows whose action opens a chooser.
struct FlagCase {
  const char* name;
  std::function<void(EditorTest&)> action;
  int changed;
  // The file name afterwards: "old.zib" or "new.zib" in the test's folder, or "" for none.
  const char* filename;
  // The path chosen in a file chooser, in the test's folder.
  const char* chosen = "";
};

// Makes GoogleTest report a failing row by its name and not as the bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) {
  *os << c.name;
}

class ModifiedFlagTest : public EditorTest, public ::testing::WithParamInterface<FlagCase> {};

// Every row starts from the file old.zib, opened and unchanged, with the cursor at its end.
TEST_P(ModifiedFlagTest, FollowsTheEvent) {
  const FlagCase& c = GetParam();
  write_file(Path("old.zib"), kProgram);
  write_file(Path("new.zib"), "end\n");
  choose(*this, "&File/&Open File...", Path("old.zib"));
  ASSERT_EQ(editor->file_name(), Path("old.zib"));
  // Rows that expect an unchanged text would prove nothing if the flag were already set here.
  ASSERT_FALSE(editor->modified());
  // Typed and inserted text lands after the last line, clear of the word "load" that some rows
  // select.
  editor->text_editor->insert_position(editor->buffer()->length());

  {
    // A chooser gets the row's path; alerts are closed.
    ModalAnswerer answerer({"OK"}, {Path(c.chosen)});
    c.action(*this);
  }
  EXPECT_EQ(editor->modified(), c.changed != 0);
  // An untitled document has an empty name, so Path is not applied to ""; the result would not be
  // empty.
  std::string expected = *c.filename ? Path(c.filename) : "";
  EXPECT_EQ(editor->file_name(), expected);
  // The title shows the bare file name where file_name() holds the full path: "old.zib (modified)"
  // after typing, "Untitled" after New File.
  EXPECT_EQ(Title(),
            (*c.filename ? c.filename : "Untitled") + std::string(c.changed ? " (modified)" : ""));
}

INSTANTIATE_TEST_SUITE_P(
    Events, ModifiedFlagTest,
    ::testing::Values(FlagCase{"Typing", [](EditorTest& t) { t.Type("x"); }, 1, "old.zib"},
                      FlagCase{"Cut",
                               [](EditorTest& t) {
                                 // Characters 0 to 4 are the word "load" of the first line.
                                 t.editor->buffer()->select(0, 4);
                                 t.Pick("&Edit/Cu&t");
                               },
                               1, "old.zib"},
                      FlagCase{"Paste",
                               [](EditorTest& t) {
                                 t.editor->buffer()->select(0, 4);
                                 // Fills the clipboard first, so that Paste has text to insert
                                 // whatever ran before this row.
                                 t.Pick("&Edit/&Copy");
                                 t.Pick("&Edit/&Paste");
                               },
                               1, "old.zib"},
                      FlagCase{"Delete",
                               [](EditorTest& t) {
                                 t.editor->buffer()->select(0, 4);
                                 t.Pick("&Edit/&Delete");
                               },
                               1, "old.zib"},
                      FlagCase{"ReplaceAll",
                               [](EditorTest& t) {
                                 t.editor->find_input->value("load");
                                 t.editor->replace_input->value("fload");
                                 // Calls the button's callback directly with the arguments FLTK
                                 // would pass, so the dialog need not be open. The new word
                                 // contains the old one: "load A #1" becomes "fload A #1", and the
                                 // search has to go on after the replacement or it would match
                                 // again.
                                 replall_cb(t.editor->replace_all_button, t.editor);
                               },
                               1, "old.zib"},
                      FlagCase{"NewFile", [](EditorTest& t) { t.Pick("&File/&New File"); }, 0, ""},
                      FlagCase{"OpenRead", [](EditorTest& t) { t.Pick("&File/&Open File..."); }, 0,
                               "new.zib", "new.zib"},
                      // A file that cannot be read changes nothing: the document stays open.
                      FlagCase{"OpenFailed", [](EditorTest& t) { t.Pick("&File/&Open File..."); },
                               0, "old.zib", "missing.zib"},
                      FlagCase{"InsertRead", [](EditorTest& t) { t.Pick("&File/&Insert File..."); },
                               1, "old.zib", "new.zib"},
                      FlagCase{"InsertFailed",
                               [](EditorTest& t) { t.Pick("&File/&Insert File..."); }, 0, "old.zib",
                               "missing.zib"},
                      FlagCase{"Save",
                               [](EditorTest& t) {
                                 // Sets the flag first; without this edit a 0 after saving would
                                 // not show that Save cleared it.
                                 t.Type("x");
                                 t.Pick("&File/&Save File");
                               },
                               0, "old.zib"},
                      FlagCase{"SaveAs",
                               [](EditorTest& t) {
                                 // The edit has to reach new.zib under its new name, and the flag
                                 // must be cleared even though old.zib was never written.
                                 t.Type("x");
                                 t.Pick("&File/Save File &As...");
                               },
                               0, "new.zib", "new.zib"},
                      // A save that fails is no save: the text stays modified under its old name.
                      FlagCase{"SaveFailed",
                               [](EditorTest& t) {
                                 // The chosen folder does not exist, so writing fails. Both the
                                 // flag from this edit and the old name must survive.
                                 t.Type("x");
                                 t.Pick("&File/Save File &As...");
                               },
                               1, "old.zib", "no/such/folder/prog.zib"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
  const char* name;
  std::function<void(EditorTest&)> action;
};

void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

// Checks that the assembled program counts as out of date once the editor is used, even by actions
// that leave the text equal to the file.
class ExecutionFollowsTextTest : public EditorTest,
                                 public ::testing::WithParamInterface<StateCase> {};

TEST_P(ExecutionFollowsTextTest, ActionMakesTheProgramNeedAssemblingAgain) {
  write_file(Path("prog.zib"), kProgram);
  ASSERT_TRUE(editor->LoadFile(Path("prog.zib"), -1));
  // Comes after the load, since opening a file is itself one of the actions that call for a new
  // assemble. The assertion below confirms the starting state.
  PretendAssembled();
  ASSERT_FALSE(NeedsAssembling());
  GetParam().action(*this);
  EXPECT_TRUE(NeedsAssembling());
}

// Selecting and saving change no text, and OpenFile reads the same file again, yet all three must
// ask for a new assemble. The text is unmodified in each row's starting state, so New File and
// Open File raise no question about saving.
INSTANTIATE_TEST_SUITE_P(
    Actions, ExecutionFollowsTextTest,
    ::testing::Values(
        StateCase{"Typing", [](EditorTest& t) { t.Type("x"); }},
        StateCase{"Selecting", [](EditorTest& t) { t.Key(FL_End, FL_SHIFT); }},
        StateCase{"NewFile", [](EditorTest& t) { t.Pick("&File/&New File"); }},
        StateCase{"OpenFile",
                  [](EditorTest& t) { choose(t, "&File/&Open File...", t.Path("prog.zib")); }},
        StateCase{"InsertFile",
                  [](EditorTest& t) { choose(t, "&File/&Insert File...", t.Path("prog.zib")); }},
        StateCase{"SaveFile", [](EditorTest& t) { t.Pick("&File/&Save File"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The answers are used in order. A row that stops at the question needs one answer; a row that
// goes on needs a second one for the chooser.
struct UnsavedCase {
  const char* name;
  bool titled;                       // the changed text has a file of its own
  std::vector<std::string> answers;  // to the question, then to the choosers
  bool opened;                       // the open went on
  std::string old_file_afterwards;   // "" when there is no old file
};

void PrintTo(const UnsavedCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenWithUnsavedChangesTest : public EditorTest,
                                   public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(OpenWithUnsavedChangesTest, AsksAndFollowsTheAnswer) {
  const UnsavedCase& c = GetParam();
  write_file(Path("other.zib"), "end\n");
  if (c.titled) {
    write_file(Path("mine.zib"), kProgram);
    // The editor is still empty and unmodified here, so this open meets the chooser alone and not
    // the question.
    choose(*this, "&File/&Open File...", Path("mine.zib"));
  } else {
    editor->buffer()->text(kProgram);
  }
  // Puts the typed note in front of the program, which is why the expected texts begin with it.
  editor->text_editor->insert_position(0);
  Type("; note\n");
  // Without unsaved changes the question would not appear and the test would check nothing.
  ASSERT_TRUE(editor->modified());

  // The one path serves whichever chooser appears: the open's, or the one that asks for a name
  // when an untitled text is saved.
  ModalAnswerer answerer(c.answers, {Path("other.zib")});
  Pick("&File/&Open File...");
  ASSERT_FALSE(answerer.messages.empty());
  // Being the first message, the question must come before the file chooser, while the old text
  // can still be saved.
  EXPECT_NE(answerer.messages[0].find(kQuestion), std::string::npos) << answerer.messages[0];
  if (c.opened) {
    EXPECT_EQ(Text(), "end\n");
    EXPECT_EQ(editor->file_name(), Path("other.zib"));
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(Title(), "other.zib");
  } else {
    EXPECT_EQ(Text(), std::string("; note\n") + kProgram);
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->file_name(), c.titled ? Path("mine.zib") : "");
  }
  if (c.titled) {
    // Cancel and Discard leave the file as it was. After Save it must hold the note, which shows
    // that the old text was written before the new file replaced it in the editor.
    EXPECT_EQ(read_file(Path("mine.zib")), c.old_file_afterwards);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenWithUnsavedChangesTest,
    ::testing::Values(
        UnsavedCase{"Cancel", true, {"Cancel"}, false, kProgram},
        UnsavedCase{"Discard", true, {"Discard", "OK"}, true, kProgram},
        UnsavedCase{"Save", true, {"Save", "OK"}, true, std::string("; note\n") + kProgram},
        // Saving an untitled text asks for a name; cancelling that abandons the open.
        UnsavedCase{"SaveUntitledThenCancelChooser", false, {"Save", "Cancel"}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, NewFileWithUnsavedChangesAndDiscardEmptiesTheText) {
  Type("end");
  ModalAnswerer answerer({"Discard"});
  Pick("&File/&New File");
  // Discard is the sole answer given: New File needs no chooser once the question is settled.
  EXPECT_TRUE(any_contains(answerer.messages, kQuestion));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Title(), "Untitled");
  EXPECT_FALSE(editor->modified());
}

TEST_F(EditorTest, SaveOfAnUntitledTextAsksForAName) {
  Type("end\n");
  ModalAnswerer answerer({"OK"}, {Path("first.zib")});
  Pick("&File/&Save File");
  // The file holds exactly the typed text, with nothing added at its end.
  EXPECT_EQ(read_file(Path("first.zib")), "end\n");
  EXPECT_EQ(editor->file_name(), Path("first.zib"));
  EXPECT_EQ(Title(), "first.zib");
}

// A file named on the command line (or opened from the desktop) is the document: Save writes
// back to it without asking for a name, replacing it whole.
TEST_F(EditorTest, APreloadedFileIsTheDocumentAndSaveWritesBackToIt) {
  write_file(Path("given.zib"), kProgram);
  // Takes the main window and not the editor, as at program start; the file still becomes the
  // editor's document.
  preload_source(window, Path("given.zib").c_str());
  pump_events();
  EXPECT_EQ(Title(), "given.zib");
  EXPECT_FALSE(editor->modified());
  EXPECT_EQ(editor->file_name(), Path("given.zib"));
  Type("; note\n");
  EXPECT_EQ(Title(), "given.zib (modified)");
  // Has no answers to give; it is here to record any dialog, and the save must raise none.
  ModalAnswerer answerer;
  Pick("&File/&Save File");
  EXPECT_TRUE(answerer.messages.empty()) << "no chooser, no alert";
  EXPECT_EQ(read_file(Path("given.zib")), std::string("; note\n") + kProgram);
  // The folder holds just the document, so the save leaves no temporary or backup file beside it.
  EXPECT_EQ(list_folder(dir), std::vector<std::string>{"given.zib"});
  EXPECT_EQ(Title(), "given.zib");
}

TEST_F(EditorTest, InsertPutsTheFileAtTheCursorAndKeepsTheName) {
  write_file(Path("main.zib"), "load A #1\nend\n");
  write_file(Path("part.zib"), "add A #2\n");
  choose(*this, "&File/&Open File...", Path("main.zib"));
  // "load A #1" and its newline take 10 characters, so the cursor stands at the start of "end" and
  // the inserted line falls between the two.
  editor->text_editor->insert_position(10);
  choose(*this, "&File/&Insert File...", Path("part.zib"));
  EXPECT_EQ(Text(), "load A #1\nadd A #2\nend\n");
  EXPECT_EQ(Title(), "main.zib (modified)");
}

struct UnreadableCase {
  const char* name;
  const char* path;  // in the test's folder
  const char* system_text;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableFileTest : public EditorTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// All the files are made for every row, so rows differ in the chosen path alone; missing.zib is
// the one never created. A good document is opened first, to show that a failed open does not
// replace it.
TEST_P(UnreadableFileTest, OpenShowsTheSystemErrorAndKeepsTheOpenDocument) {
  const UnreadableCase& c = GetParam();
  mkdir(Path("folder.zib").c_str(), 0755);
  // Opening a FIFO for reading normally waits until something writes to it. None does here, so the
  // file's type has to be noticed before a read can hang the editor.
  mkfifo(Path("fifo.zib").c_str(), 0644);
  // The explicit length of 5 keeps the zero byte and what follows it; built from the bare literal,
  // the string would stop at "end". Counting from 0, the zero is byte 3, as the expected message
  // says.
  write_file(Path("zero.zib"), std::string("end\0\n", 5));
  write_file(Path("old.zib"), kProgram);
  choose(*this, "&File/&Open File...", Path("old.zib"));

  // "OK" confirms the chooser and "Close" dismisses the error alert that follows.
  ModalAnswerer answerer({"OK", "Close"}, {Path(c.path)});
  Pick("&File/&Open File...");
  // The chooser may add a "/" to a folder's path.
  EXPECT_TRUE(any_contains(answerer.messages, "Error reading from file '" + Path(c.path)))
      << answerer.messages.back();
  EXPECT_TRUE(any_contains(answerer.messages, std::string("':\n") + c.system_text + "."))
      << answerer.messages.back();
  EXPECT_EQ(editor->file_name(), Path("old.zib"));
  EXPECT_EQ(Title(), "old.zib");
  EXPECT_EQ(Text(), kProgram);
  EXPECT_FALSE(editor->modified());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"Missing", "missing.zib", "No such file or directory"},
                      UnreadableCase{"Folder", "folder.zib", "Not a regular file (a directory)"},
                      UnreadableCase{"Fifo", "fifo.zib", "Not a regular file (a FIFO)"},
                      UnreadableCase{"ZeroByte", "zero.zib",
                                     "Not a text file (byte 3 is a zero byte)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing of a file over the limit is loaded: a cut text saved back would destroy the rest.
TEST_F(EditorTest, OpenOfAFileOverTheLimitLoadsNothingAndSaysWhy) {
  // A newline is one byte and one character, so the file is 2 characters over the limit of 999,998
  // named in the message.
  write_file(Path("big.zib"), std::string(1000000, '\n'));
  ModalAnswerer answerer({"OK", "Close"}, {Path("big.zib")});
  Pick("&File/&Open File...");
  EXPECT_TRUE(any_contains(answerer.messages,
                           "Zib source program is too long to be loaded.\n'" + Path("big.zib") +
                               "': Too long: it holds 1,000,000 characters and a program holds "
                               "at most 999,998.\nNothing of it was loaded."));
  // The editor began empty and untitled, so a partly loaded text or an adopted name would show
  // here.
  EXPECT_EQ(editor->buffer()->length(), 0);
  EXPECT_EQ(editor->file_name(), std::string());
  EXPECT_EQ(Title(), "Untitled");
}

// Insert must refuse a FIFO just as Open does, without waiting for a writer. The document it would
// have gone into keeps both its text and its name.
TEST_F(EditorTest, InsertOfAFifoAlertsAtOnceAndKeepsTheText) {
  mkfifo(Path("fifo.zib").c_str(), 0644);
  write_file(Path("main.zib"), kProgram);
  choose(*this, "&File/&Open File...", Path("main.zib"));
  ModalAnswerer answerer({"OK", "Close"}, {Path("fifo.zib")});
  Pick("&File/&Insert File...");
  EXPECT_TRUE(any_contains(answerer.messages, "Error reading from file '" + Path("fifo.zib") +
                                                  "':\nNot a regular file (a FIFO)."));
  EXPECT_EQ(Text(), kProgram);
  EXPECT_EQ(editor->file_name(), Path("main.zib"));
}

}  // namespace
