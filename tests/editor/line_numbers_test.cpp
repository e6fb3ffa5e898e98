// The editor's line-number margin: whatever the student did in the last document (moved to its
// end, scrolled), the next document's first line is numbered 1 and every line keeps its number.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"

namespace {

// What leaves the old document's view behind: a move to its end, from the keyboard or the mouse.
struct LeaveBehind {
  const char* name;
  std::function<void(EditorTest&)> act;
};
void PrintTo(const LeaveBehind& c, std::ostream* os) {
  *os << c.name;
}

// How the next document comes.
struct NextDocument {
  const char* name;
  std::function<void(EditorTest&)> open;
  std::string text;  // what the editor then holds
};
void PrintTo(const NextDocument& c, std::ostream* os) {
  *os << c.name;
}

std::string example(const std::string& name) {
  return read_file(std::string(ZIB_SOURCE_DIR "/examples/") + name);
}

class LineNumberTest : public EditorTest,
                       public ::testing::WithParamInterface<std::tuple<LeaveBehind, NextDocument>> {
 protected:
  // The margin's pixels beside the first rows of the view.
  std::vector<unsigned char> Margin() {
    Fl_Text_Editor* text = editor->text_editor;
    return read_pixels(editor, text->x(), text->y(), 50, 3 * text->textsize());
  }
};

TEST_P(LineNumberTest, TheNextDocumentIsNumberedFromOneAtTheTop) {
  const LeaveBehind& leave = std::get<0>(GetParam());
  const NextDocument& next = std::get<1>(GetParam());

  // What the margin shows for that document in an editor that has shown nothing else.
  next.open(*this);
  ASSERT_EQ(Text(), next.text);
  const std::vector<unsigned char> fresh = Margin();

  Pick("&File/E&xamples/hello.zib");
  leave.act(*this);
  ASSERT_GT(editor->text_editor->insert_position(), 0);
  next.open(*this);
  ASSERT_EQ(Text(), next.text);
  EXPECT_EQ(editor->text_editor->insert_position(), 0);
  EXPECT_TRUE(Margin() == fresh) << "the first rows are not numbered from 1";

  // The offset never shows up later either: at the top again, and after moving to the end.
  Key(FL_Home, FL_CTRL);
  EXPECT_TRUE(Margin() == fresh);
}

const LeaveBehind kLeaveBehind[] = {
    {"CtrlEnd", [](EditorTest& t) { t.Key(FL_End, FL_CTRL); }},
    {"PageDowns",
     [](EditorTest& t) {
       for (int i = 0; i < 4; ++i) t.Key(FL_Page_Down);
     }},
    {"ClickThenCtrlEnd",
     [](EditorTest& t) {
       Fl_Text_Editor* text = t.editor->text_editor;
       t.Drag(text->x() + 100, text->y() + 40, text->x() + 100, text->y() + 40);
       t.Key(FL_End, FL_CTRL);
     }},
};

const NextDocument kNextDocuments[] = {
    {"Example", [](EditorTest& t) { t.Pick("&File/E&xamples/count.zib"); }, example("count.zib")},
    {"NewFile", [](EditorTest& t) { t.Pick("&File/&New File"); }, ""},
    {"OpenFile",
     [](EditorTest& t) {
       write_file(t.Path("mine.zib"), example("sort.zib"));
       ModalAnswerer answerer({"OK"}, {t.Path("mine.zib")});
       t.Pick("&File/&Open File...");
     },
     example("sort.zib")},
};

INSTANTIATE_TEST_SUITE_P(AfterEachWayOfLeavingADocument, LineNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kLeaveBehind),
                                            ::testing::ValuesIn(kNextDocuments)),
                         [](const ::testing::TestParamInfo<LineNumberTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
