// The listing of the examples as a student first sees it: rows numbered in listing order, a
// comment line that stands before data kept as a row of its own (the data take its address and
// are not listed), every later row numbered on from it.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

struct Row {
  std::string text;     // the left cell, number included
  std::string comment;  // the right cell, or empty when the row has none
};

struct ListedExample {
  const char* name;
  const char* file;
  std::vector<Row> first_rows;
};
void PrintTo(const ListedExample& c, std::ostream* os) {
  *os << c.file;
}

std::string example_text(const std::string& file) {
  std::ifstream in(std::string(ZIB_SOURCE_DIR "/examples/") + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ListingRowsTest : public DebuggingTest, public ::testing::WithParamInterface<ListedExample> {
 protected:
  Row Listed(int row) const {
    Fl_Group* group = parts(window).source_view->lines->child(row)->as_group();
    Row shown;
    shown.text = group->child(0)->label() ? group->child(0)->label() : "";
    if (group->children() > 1 && group->child(1)->label()) shown.comment = group->child(1)->label();
    return shown;
  }
};

TEST_P(ListingRowsTest, TheFirstRowsAreNumberedInListingOrder) {
  const ListedExample& c = GetParam();
  Assemble(example_text(c.file));
  ASSERT_GE(parts(window).source_view->lines->children(), static_cast<int>(c.first_rows.size()));
  for (size_t i = 0; i < c.first_rows.size(); ++i) {
    SCOPED_TRACE(i);
    const Row shown = Listed(static_cast<int>(i));
    EXPECT_EQ(shown.text, c.first_rows[i].text);
    EXPECT_EQ(shown.comment, c.first_rows[i].comment);
  }
  // The comment's row stands for no instruction: it cannot take a breakpoint.
  EXPECT_EQ(parts(window).source_view->RowAddress(1), -1);
}

const ListedExample kExamples[] = {
    {"Sort",
     "sort.zib",
     {{"0001 :numbers", ""},
      {"0002 ", "; The numbers are shown before sorting on row 1 and after it on row 3."},
      {"0003 :numbers_end", ""},
      {"0004 jmp :main", ""}}},
    {"Error",
     "error.zib",
     {{"0001 :count", ""},
      {"0002 ", "; (error 2), and SP used as a destination or as a float operand (error 4)."},
      {"0003 :title", ""},
      {"0004 :done", ""},
      {"0005 load A #:title", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Examples, ListingRowsTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ListedExample>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
