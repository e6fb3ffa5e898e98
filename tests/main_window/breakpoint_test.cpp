// Breakpoints and run to line through the real listing, buttons and keys: a run stops before a
// marked statement with the buttons Stop leaves, Resume goes on past it, a breakpoint in a loop
// stops every pass, breakpoints follow their source lines over an assembly.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

namespace {

const char* const kLoop = kCountingLoop;
constexpr int kStore = 10014;
constexpr int kCmp = 10021;

class BreakpointTest : public DebuggingTest {
 protected:
  CPU* cpu() const { return window->machine(); }
};

TEST_F(BreakpointTest, AClickOnARowMarksItsStatementInTheListingAndTheGrid) {
  Assemble(kLoop);
  const int row = RowOf("store A 20000");
  ASSERT_GE(row, 0);
  EXPECT_FALSE(kBreakpointRed == RowEdge(row)) << "no breakpoint mark";
  ClickRow(row);
  EXPECT_TRUE(window->breakpoints().Has(kStore));
  EXPECT_EQ(RowEdge(row), kBreakpointRed);
  EXPECT_FALSE(kBreakpointRed == RowEdge(row + 1)) << "no breakpoint mark";

  parts(window).address_input->value("10000");
  parts(window).address_input->do_callback();
  pump_events();
  EXPECT_EQ(parts(window).memory_region->line_cells[kStore - 10000]->color(), FL_RED);
  EXPECT_EQ(parts(window).memory_region->line_cells[kCmp - 10000]->color(), FL_BLACK);

  ClickRow(row);
  EXPECT_TRUE(window->breakpoints().empty());
  EXPECT_FALSE(kBreakpointRed == RowEdge(row)) << "no breakpoint mark";
  // A label row stands for the statement at its address; a row of no statement does nothing.
  ClickRow(RowOf(":loop"));
  EXPECT_TRUE(window->breakpoints().Has(10007));
}

TEST_F(BreakpointTest, ARunStopsBeforeTheMarkedLineOnEveryPassAndResumeGoesOn) {
  Assemble(kLoop);
  ClickRow(RowOf("store A 20000"));
  RunAndWait(parts(window).execute_button);
  EXPECT_EQ(cpu()->pc, kStore);
  EXPECT_EQ(cpu()->int_registers[0], 1);
  EXPECT_EQ(WordAt(20000), 0) << "the store is not executed yet";
  EXPECT_TRUE(ShowsStopButtons());
  EXPECT_STREQ(parts(window).pc_output->value(), "10014");

  for (int pass = 2; pass <= 3; ++pass) {
    RunAndWait(parts(window).resume_button);
    EXPECT_EQ(cpu()->pc, kStore) << "pass " << pass;
    EXPECT_EQ(cpu()->int_registers[0], pass);
    EXPECT_EQ(WordAt(20000), pass - 1);
    EXPECT_TRUE(ShowsStopButtons());
  }
  RunAndWait(parts(window).resume_button);
  EXPECT_EQ(WordAt(20000), 3);
  EXPECT_FALSE(parts(window).resume_button->active()) << "the program reached its end";
}

TEST_F(BreakpointTest, StepFromABreakpointExecutesItsInstruction) {
  Assemble(kLoop);
  ClickRow(RowOf("store A 20000"));
  RunAndWait(parts(window).execute_button);
  StepOnce();
  EXPECT_EQ(WordAt(20000), 1);
  EXPECT_EQ(cpu()->pc, kCmp);
}

TEST_F(BreakpointTest, BreakpointsFollowTheirLineOverAnAssembly) {
  Assemble(kLoop);
  ClickRow(RowOf("store A 20000"));
  ClickRow(RowOf("cmp A #3"));
  // The text changes below both lines: they keep their breakpoints.
  Assemble(std::string(kLoop) + "; done\n");
  EXPECT_TRUE(window->breakpoints().Has(kStore));
  EXPECT_TRUE(window->breakpoints().Has(kCmp));
  EXPECT_EQ(RowEdge(RowOf("store A 20000")), kBreakpointRed);

  // The store's line becomes a comment: its breakpoint goes, the other stays.
  std::string changed = kLoop;
  changed.replace(changed.find("store A 20000"), 1, ";");
  Assemble(changed);
  EXPECT_EQ(window->breakpoints().count(), 1);
  EXPECT_TRUE(window->breakpoints().Has(kStore)) << "the cmp now stands at 10014";
  EXPECT_EQ(RowEdge(RowOf("cmp A #3")), kBreakpointRed);

  // A failed assembly keeps them for the next one that succeeds.
  {
    ModalAnswerer answerer;
    window->editor_window()->buffer()->text("        load A #0\n        add A #1\n");
    click(parts(window).assemble_button);
  }
  Assemble(changed);
  EXPECT_TRUE(window->breakpoints().Has(kStore));
}

TEST_F(BreakpointTest, AnotherFileForgetsTheBreakpoints) {
  Assemble(kLoop);
  ClickRow(RowOf("store A 20000"));
  const std::string another = ::testing::TempDir() + "another.zib";
  std::ofstream(another) << kLoop;
  ASSERT_TRUE(window->editor_window()->LoadFile(another, -1));
  std::remove(another.c_str());
  EXPECT_TRUE(window->breakpoints().empty());
  EXPECT_FALSE(kBreakpointRed == RowEdge(RowOf("store A 20000"))) << "no breakpoint mark";
}

TEST_F(BreakpointTest, DoubleClickRunsToTheLineOnce) {
  Assemble(kLoop);
  ClickRow(RowOf("cmp A #3"));
  ClickRow(RowOf("cmp A #3"), 1);  // the second click of a double click
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_EQ(cpu()->pc, kCmp);
  EXPECT_EQ(cpu()->int_registers[0], 1);
  EXPECT_TRUE(window->breakpoints().empty()) << "a double click sets no breakpoint";
  EXPECT_TRUE(ShowsStopButtons());
  // Only once: Resume runs to the end.
  RunAndWait(parts(window).resume_button);
  EXPECT_EQ(WordAt(20000), 3);
}

TEST_F(BreakpointTest, KeysToggleAtTheCurrentLineAndClearAll) {
  Assemble(kLoop);
  StepOnce();
  StepOnce();  // pc on the store
  Key(FL_F + 9);
  EXPECT_TRUE(window->breakpoints().Has(kStore));
  ClickRow(RowOf("end"));
  EXPECT_EQ(window->breakpoints().count(), 2);
  Key(FL_F + 9, FL_CTRL | FL_SHIFT);
  EXPECT_TRUE(window->breakpoints().empty());
}

TEST_F(BreakpointTest, F5RunsAndContinuesWhateverHasTheFocusAndTheInputsStillType) {
  Assemble(kLoop);
  ClickRow(RowOf("store A 20000"));
  Key(FL_F + 5, 0, parts(window).delay_input);
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_EQ(cpu()->int_registers[0], 1);
  Key(FL_F + 5, 0, parts(window).address_input);
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_EQ(cpu()->int_registers[0], 2);
  Key(FL_F + 10, 0, parts(window).source_view);
  EXPECT_EQ(WordAt(20000), 2) << "F10 stepped";

  parts(window).delay_input->value("");
  Key('7', 0, parts(window).delay_input);
  EXPECT_STREQ(parts(window).delay_input->value(), "7");
}

}  // namespace
