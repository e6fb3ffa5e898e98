// The main window's title names the document the editor holds ("sort.zib - Zib CPU"), so that a
// student sees which file is loaded; a text that belongs to no file leaves it "Zib CPU".
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>

#include <functional>
#include <ostream>
#include <string>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

struct DocumentCase {
  const char* name;
  std::function<void(EditorTest&)> act;
  const char* title;  // the main window's
};
void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << c.name;
}

void open_file(EditorTest& t, const std::string& name) {
  write_file(t.Path(name), "end\n");
  ModalAnswerer answerer({"OK"}, {t.Path(name)});
  t.Pick("&File/&Open File...");
}

class DocumentTitleTest : public EditorTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentTitleTest, TheMainWindowsTitleNamesTheDocument) {
  ASSERT_STREQ(window->label(), "Zib CPU");
  GetParam().act(*this);
  EXPECT_STREQ(window->label(), GetParam().title);
  // Typing changes the text, not its name.
  Type("; more\n");
  EXPECT_STREQ(window->label(), GetParam().title);
}

const DocumentCase kDocuments[] = {
    {"Opened", [](EditorTest& t) { open_file(t, "sort.zib"); }, "sort.zib - Zib CPU"},
    {"Accented", [](EditorTest& t) { open_file(t, "tri\u00e9.zib"); }, "tri\u00e9.zib - Zib CPU"},
    {"SavedUnderANewName",
     [](EditorTest& t) {
       open_file(t, "old.zib");
       ModalAnswerer answerer({"OK"}, {t.Path("new.zib")});
       t.Pick("&File/Save File &As...");
     },
     "new.zib - Zib CPU"},
    {"NewAfterAFile",
     [](EditorTest& t) {
       open_file(t, "sort.zib");
       t.Pick("&File/&New File");
     },
     "Zib CPU"},
    {"Example", [](EditorTest& t) { t.Pick("&File/E&xamples/sort.zib"); }, "Zib CPU"},
};

INSTANTIATE_TEST_SUITE_P(Documents, DocumentTitleTest, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
