// The listing's right-button menu, chosen from as a user does: "Toggle breakpoint" marks and
// unmarks the row, "Run to line" runs to it once, "Clear breakpoints" takes every mark away, and
// entries that cannot act are passed over.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <string>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

// The loop behind four bytes of data: the data label's row stands for no instruction, and each
// instruction lies 4 bytes further on.
const std::string kLoop = std::string(":numbers\n#I 42\n") + kCountingLoop;
constexpr int kStore = 10018;
constexpr int kCmp = 10025;

// The menu's entries, counted as Down presses when all of them can be chosen.
constexpr int kToggle = 1;
constexpr int kRunTo = 2;
constexpr int kClear = 3;

class ListingMenuTest : public DebuggingTest {
 protected:
  void SetUp() override {
    DebuggingTest::SetUp();
    Assemble(kLoop);
    // The grid shows the program, with its source-line column.
    parts(window).address_input->value("10000");
    parts(window).address_input->do_callback();
    pump_events();
  }
  bool Marked(const char* text) { return RowEdge(RowOf(text)) == kBreakpointRed; }
  Fl_Color GridLine(int address) const {
    return parts(window).memory_region->line_cells[address - 10000]->color();
  }
};

TEST_F(ListingMenuTest, ToggleBreakpointMarksTheRowAndTheGridThenUnmarks) {
  ChooseFromRowMenu(RowOf("store A 20000"), kToggle);
  EXPECT_TRUE(Marked("store A 20000"));
  EXPECT_FALSE(Marked("cmp A #3")) << "only the row chosen";
  EXPECT_EQ(GridLine(kStore), FL_RED);

  RunAndWait(parts(window).execute_button);
  EXPECT_EQ(window->machine()->pc, kStore) << "the run stops before the marked row";
  EXPECT_TRUE(ShowsStopButtons());

  ChooseFromRowMenu(RowOf("store A 20000"), kToggle);
  EXPECT_FALSE(Marked("store A 20000"));
  EXPECT_NE(GridLine(kStore), FL_RED);
  RunAndWait(parts(window).resume_button);
  EXPECT_EQ(WordAt(20000), 3) << "unmarked, the run goes to the end";
}

TEST_F(ListingMenuTest, RunToLineStartsARunThatStopsThereOnce) {
  ChooseFromRowMenu(RowOf("cmp A #3"), kRunTo);
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_EQ(window->machine()->pc, kCmp);
  EXPECT_EQ(window->machine()->int_registers[0], 1);
  EXPECT_STREQ(parts(window).pc_output->value(), "10025");
  EXPECT_TRUE(ShowsStopButtons());
  EXPECT_FALSE(Marked("cmp A #3")) << "no breakpoint is left behind";
  EXPECT_TRUE(window->breakpoints().empty());

  // From a stop it goes on from there, to the next pass's store.
  ChooseFromRowMenu(RowOf("store A 20000"), kRunTo);
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_EQ(window->machine()->pc, kStore);
  EXPECT_EQ(window->machine()->int_registers[0], 2);
  EXPECT_EQ(WordAt(20000), 1);

  RunAndWait(parts(window).resume_button);
  EXPECT_EQ(WordAt(20000), 3) << "only once: Resume runs to the end";
}

TEST_F(ListingMenuTest, ClearBreakpointsTakesEveryMarkAwayAndTheRunGoesThrough) {
  ClickRow(RowOf("store A 20000"));
  ClickRow(RowOf(":loop"));
  ASSERT_TRUE(Marked("store A 20000"));
  ASSERT_TRUE(Marked("add A #1"));
  ChooseFromRowMenu(RowOf("end"), kClear);
  EXPECT_FALSE(Marked("store A 20000"));
  EXPECT_FALSE(Marked(":loop"));
  EXPECT_FALSE(Marked("add A #1"));
  EXPECT_NE(GridLine(kStore), FL_RED);
  EXPECT_NE(GridLine(10011), FL_RED);
  RunAndWait(parts(window).execute_button);
  EXPECT_EQ(WordAt(20000), 3);
  EXPECT_FALSE(parts(window).resume_button->active()) << "the program reached its end";
}

TEST_F(ListingMenuTest, OnARowOfNoInstructionOnlyClearBreakpointsActs) {
  ClickRow(RowOf("store A 20000"));
  // The first entry that can be chosen is the last one.
  ChooseFromRowMenu(RowOf(":numbers"), 1);
  EXPECT_FALSE(Marked("store A 20000"));
  EXPECT_FALSE(Marked(":numbers"));
  EXPECT_FALSE(parts(window).stop_button->active()) << "no run started";
  // With no breakpoint left, nothing on that row can be chosen at all.
  ChooseFromRowMenu(RowOf(":numbers"), 1);
  EXPECT_TRUE(window->breakpoints().empty());
  EXPECT_FALSE(Marked(":numbers"));
  EXPECT_FALSE(parts(window).stop_button->active()) << "no run started";
}

TEST_F(ListingMenuTest, AfterAnEditRunToLineIsPassedOver) {
  ClickRow(RowOf("cmp A #3"));
  window->editor_window()->buffer()->append(
      "; changed\n");  // the program in memory no longer matches the text
  pump_events();
  ASSERT_FALSE(parts(window).execute_button->active());
  // Toggle, then the next that can be chosen: "Clear breakpoints", not "Run to line".
  ChooseFromRowMenu(RowOf("store A 20000"), 2);
  EXPECT_TRUE(window->breakpoints().empty());
  EXPECT_FALSE(Marked("cmp A #3"));
  EXPECT_FALSE(parts(window).stop_button->active()) << "no run started";
}

}  // namespace
