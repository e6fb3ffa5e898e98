// The editor never holds more than a program file may: typing or pasting past 999,998 characters
// is refused with a message, so every file it saves opens again in the window and in zibrun.
#include <gtest/gtest.h>
// Xlib, which the toolkit's headers bring in, defines macros that must follow the test framework.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "assembler/ProgramFile.h"
#include "runner/SourceFile.h"
#include "ui/editor/EditorWindow.h"

namespace {

const std::string kRefusal =
    "The program would be longer than 999,998 characters, the most a program file holds.\n"
    "Nothing was added.";

class SizeLimitTest : public EditorTest {
 protected:
  // A text of the given length, the cursor at its end.
  void FillTo(int length) {
    editor->buffer()->text(std::string(static_cast<size_t>(length), ';').c_str());
    editor->text_editor->insert_position(editor->buffer()->length());
  }
};

TEST_F(SizeLimitTest, TypingStopsAtTheLimitAndTheSavedFileOpensAgain) {
  FillTo(999996);
  std::vector<std::string> alerts;
  {
    ModalAnswerer answerer;
    Type("abc");
    alerts = answerer.messages;
  }
  EXPECT_EQ(alerts, std::vector<std::string>{kRefusal});
  EXPECT_EQ(editor->buffer()->length(), 999998);
  const std::string path = Path("full.zib");
  {
    ModalAnswerer answerer({"OK"}, {path});
    Pick("&File/Save File &As...");
  }
  EXPECT_EQ(read_file(path).size(), 999998u);
  const SourceFileResult reopened = read_source_file(path);
  EXPECT_TRUE(reopened.ok) << reopened.problem;
}

TEST_F(SizeLimitTest, APastePastTheLimitAddsNothing) {
  FillTo(999990);
  Fl::copy("0123456789", 10, 1);
  std::vector<std::string> alerts;
  {
    ModalAnswerer answerer;
    Pick("&Edit/&Paste");
    alerts = answerer.messages;
  }
  EXPECT_EQ(alerts, std::vector<std::string>{kRefusal});
  EXPECT_EQ(editor->buffer()->length(), 999990);
  // A paste that fits is made, up to the last character.
  Fl::copy("01234567", 8, 1);
  {
    ModalAnswerer answerer;
    Pick("&Edit/&Paste");
    EXPECT_EQ(answerer.messages, std::vector<std::string>{});
  }
  EXPECT_EQ(editor->buffer()->length(), 999998);
}

// Typing over a selection replaces it: only the growth counts.
TEST_F(SizeLimitTest, TypingOverASelectionAtTheLimitIsAllowed) {
  FillTo(999998);
  editor->buffer()->select(999990, 999998);
  {
    ModalAnswerer answerer;
    Type("x");
    EXPECT_EQ(answerer.messages, std::vector<std::string>{});
  }
  EXPECT_EQ(editor->buffer()->length(), 999991);
}

}  // namespace
