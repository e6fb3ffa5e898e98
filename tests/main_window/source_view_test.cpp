// The source listing: one numbered row per label and statement in address order, comments in
// the right half, the rows of the program counter marked and scrolled into view.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

namespace {

const Rgb kYellow{255, 255, 0};
const Rgb kBlack{0, 0, 0};

std::string label_of(const Fl_Widget* w) {
  return w && w->label() ? w->label() : "";
}

}  // namespace

class SourceViewTest : public DisplayTest {
 protected:
  SourceView* view() const { return parts(window).source_view; }
  int rows() const { return view()->lines->children(); }
  Fl_Group* Row(int i) const { return view()->lines->child(i)->as_group(); }
  Fl_Widget* TextCell(int i) const { return Row(i)->child(0); }
  bool Marked(int i) const {
    return TextCell(i)->color() == FL_YELLOW && TextCell(i)->labelcolor() == FL_BLACK;
  }
  bool Plain(int i) const {
    return TextCell(i)->color() == FL_BLACK && TextCell(i)->labelcolor() == FL_WHITE;
  }
  // The fill of a row's text cell as drawn, right of its text.
  Rgb Drawn(int i) {
    const Fl_Widget* cell = TextCell(i);
    return read_pixel(window, cell->x() + cell->w() - 4, cell->y() + 3);
  }
  void Highlight(int pc) {
    cpu()->pc = pc;
    view()->HighlightCurrentSource();
    pump_events();
  }
};

TEST_F(SourceViewTest, ListsTheWorkedExampleAsLabelLoadAndEnd) {
  const std::string text = ":msg\n.Hi\nload A #:msg\nend\n";
  ProgramBuilder program(window, text);
  program.Label(10000, ":msg").Line(10003, "load").Line(10010, "end");
  view()->Update();
  pump_events();

  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(label_of(TextCell(0)), "0001 :msg");
  EXPECT_EQ(label_of(TextCell(1)), "0002 load A #:msg");
  EXPECT_EQ(label_of(TextCell(2)), "0003 end");
  EXPECT_EQ(reinterpret_cast<fl_intptr_t>(TextCell(1)->user_data()),
            static_cast<fl_intptr_t>(text.find("load")));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Row(i)->children(), 1);  // no comments
    EXPECT_EQ(TextCell(i)->x(), view()->x());
    EXPECT_EQ(TextCell(i)->y(), view()->y() + 20 * i);
    EXPECT_EQ(TextCell(i)->w(), 317);
    EXPECT_EQ(TextCell(i)->h(), 20);
    EXPECT_TRUE(Plain(i));
  }
}

TEST_F(SourceViewTest, CommentGoesIntoTheRightHalf) {
  ProgramBuilder program(window, "load A, #5   ; five into A\n; a comment line\nend\r\n");
  program.Line(10000, "load").Line(10007, "; a comment").Line(10008, "end");
  view()->Update();
  pump_events();

  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(label_of(TextCell(0)), "0001 load A, #5   ");
  ASSERT_EQ(Row(0)->children(), 2);
  const Fl_Widget* comment = Row(0)->child(1);
  EXPECT_EQ(label_of(comment), "; five into A");
  EXPECT_EQ(comment->x(), view()->x() + 326);
  EXPECT_EQ(comment->w(), 317);
  EXPECT_EQ(comment->color(), FL_BLACK);
  EXPECT_EQ(comment->labelcolor(), FL_WHITE);
  // A comment line kept in the map: an empty text and the comment beside it.
  EXPECT_EQ(label_of(TextCell(1)), "0002 ");
  EXPECT_EQ(label_of(Row(1)->child(1)), "; a comment line");
  // A carriage return before the newline stays in the row text.
  EXPECT_EQ(label_of(TextCell(2)), "0003 end\r");
}

TEST_F(SourceViewTest, MarksBothTheLabelAndTheStatementOfTheProgramCounter) {
  ProgramBuilder program(window, ":start\nload A, #1\nend\n");
  program.Label(10000, ":start").Line(10000, "load").Line(10007, "end");
  program.Bounds(10000, 10007);
  view()->Update();

  Highlight(10000);
  EXPECT_TRUE(Marked(0));
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(Plain(2));
  EXPECT_EQ(Drawn(0), kYellow);
  EXPECT_EQ(Drawn(1), kYellow);
  EXPECT_EQ(Drawn(2), kBlack);

  Highlight(10007);
  EXPECT_TRUE(Plain(0));
  EXPECT_TRUE(Plain(1));
  EXPECT_TRUE(Marked(2));
  EXPECT_EQ(Drawn(0), kBlack);
  EXPECT_EQ(Drawn(2), kYellow);

  // Outside the program, or at an address without source, the marks stay as they were.
  Highlight(10008);
  Highlight(20000);
  EXPECT_TRUE(Marked(2));
  EXPECT_TRUE(Plain(0));
}

TEST_F(SourceViewTest, ScrollsALongProgramSoTheMarkedRowIsWhollyVisible) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "add A, #" + std::to_string(i) + "\n";
  text += "end\n";
  ProgramBuilder program(window, text);
  for (int i = 0; i < 40; ++i) program.Line(10000 + 7 * i, "add A, #" + std::to_string(i) + "\n");
  program.Line(10280, "end");
  program.Bounds(10000, 10280);
  view()->Update();
  pump_events();

  const int top = view()->y();
  const int bottom = view()->y() + view()->h();
  // Row 30 fits once the listing is scrolled down by 340 pixels (17 rows), the least whole rows.
  Highlight(10000 + 7 * 30);
  EXPECT_EQ(view()->yposition(), 340);
  EXPECT_GE(TextCell(30)->y(), top);
  EXPECT_LE(TextCell(30)->y() + 20, bottom);
  EXPECT_EQ(Drawn(30), kYellow);

  // A row already in view moves nothing.
  Highlight(10000 + 7 * 25);
  EXPECT_EQ(view()->yposition(), 340);

  // Back at the top, the listing returns to its start.
  Highlight(10000 + 7 * 2);
  EXPECT_EQ(view()->yposition(), 0);
  EXPECT_EQ(TextCell(2)->y(), top + 40);

  // The last row, "end": its bottom at 820 needs 530 pixels, so 27 rows.
  Highlight(10280);
  EXPECT_EQ(view()->yposition(), 540);
  EXPECT_LE(TextCell(40)->y() + 20, bottom);
}

TEST_F(SourceViewTest, RebuildingForgetsTheOldRows) {
  ProgramBuilder first(window, "load A, #1\nend\n");
  first.Line(10000, "load").Line(10007, "end");
  first.Bounds(10000, 10007);
  view()->Update();
  Highlight(10000);
  ASSERT_TRUE(Marked(0));

  ProgramBuilder second(window, "end\n");
  second.Line(10000, "end");
  second.Bounds(10000, 10000);
  view()->Update();
  ASSERT_EQ(rows(), 1);
  EXPECT_TRUE(Plain(0));
  Highlight(10000);
  EXPECT_TRUE(Marked(0));
}

TEST_F(SourceViewTest, ClickGivesTheViewTheKeyboardFocus) {
  Fl::focus(parts(window).memory_region);
  view()->handle(FL_PUSH);
  EXPECT_EQ(Fl::focus(), view());
  EXPECT_EQ(view()->handle(FL_FOCUS), 1);
  EXPECT_EQ(view()->handle(FL_UNFOCUS), 1);
}
