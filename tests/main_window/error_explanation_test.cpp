// A run that stops on an error, through the real window: the explanation below the PC output and
// in the ERR light's tooltip, the failing instruction's row in its own colour in the listing and
// the grid; Execute, Reset, Back and an assembly take it away, Resume runs on and keeps it. The
// displays tell the truth after an assembly and a Reset.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "DebuggingTestSupport.h"
#include "DisplayTestSupport.h"
#include "MachineCheckPrograms.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ErrorColors.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

namespace {

const Rgb kFailing{156, 0, 156};
const Rgb kYellow{255, 255, 0};
const Rgb kExplanationBackground{64, 0, 64};
const char* const kErrorLightTip = "Indicates a runtime error.";

// Division by zero at 10014, line 3; pc then stands at the add on line 4.
constexpr const char* kDivision =
    "load A #8\n"
    "load D #0\n"
    "div A D     ; the division fails\n"
    "add A #1\n"
    "end\n";
constexpr int kDivisionAddress = 10014;
constexpr const char* kDivisionExplained = "Division by zero\nat 10014\nline 3 (row 0003): div A D";

std::string example_text(const std::string& name) {
  std::ifstream in(std::string(ZIB_SOURCE_DIR "/examples/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string text_of(const char* text) {
  return text ? text : "";
}

// The statement the explanation names ("line 3 (row 0003): div A D" gives "div A D").
std::string failing_statement(const std::string& explained) {
  const size_t line = explained.find("\nline ");
  const size_t start = explained.find(": ", line) + 2;
  return explained.substr(start, explained.find('\n', start) - start);
}

// The failing instruction's address the explanation names on its second line, after "at ".
int failing_address(const std::string& explained) {
  const size_t at = explained.find("at ", explained.find('\n'));
  return at == std::string::npos ? -1 : std::stoi(explained.substr(at + 3));
}

// An explanation as the window words it: the listing row's number after the source line's.
std::string with_row(const std::string& explained, int row) {
  const size_t line = explained.find("\nline ");
  if (line == std::string::npos) return explained;
  char number[32];
  std::snprintf(number, sizeof number, " (row %04d)", row);
  return explained.substr(0, explained.find(':', line)) + number +
         explained.substr(explained.find(':', line));
}

class ErrorExplanationTest : public DebuggingTest {
 protected:
  std::string Explanation() const { return text_of(window->error_explanation().label()); }
  bool ExplanationShown() const { return window->error_explanation().visible_r(); }
  std::string Tooltip() const { return text_of(parts(window).err_box->tooltip()); }
  // The colour drawn at the right end of a listing row's text cell, away from its text.
  Rgb RowColour(int row) {
    SourceView* view = parts(window).source_view;
    const int height = window->program_zoom().px(SourceView::kRowHeight);
    return read_pixel(window, view->lines->x() + view->lines->w() / 2 - 4,
                      view->lines->y() + height * row + height / 2);
  }
  // The listed rows drawn in the failing colour.
  int FailingRows() {
    int count = 0;
    for (int row = 0; row < parts(window).source_view->lines->children(); ++row)
      count += RowColour(row) == kFailing;
    return count;
  }
  // The grid row showing address, or -1 when it is not in view.
  int GridRow(int address) const {
    const int row = address - parts(window).memory_region->first_address;
    return row >= 0 && row < MemoryRegion::kRows ? row : -1;
  }
  void ExpectNothingExplained() {
    EXPECT_EQ(Explanation(), "");
    EXPECT_FALSE(ExplanationShown());
    EXPECT_EQ(Tooltip(), kErrorLightTip);
    EXPECT_EQ(FailingRows(), 0);
    EXPECT_EQ(parts(window).err_box->color(), FL_BLACK);
  }
  void RunIntoTheDivision() {
    Assemble(kDivision);
    RunAndWait(parts(window).execute_button);
    ASSERT_EQ(Explanation(), kDivisionExplained);
  }
};

// --- One program for every check of the machine ---

class EveryCheckTest : public ErrorExplanationTest,
                       public ::testing::WithParamInterface<CheckProgram> {};

TEST_P(EveryCheckTest, IsExplainedWithItsFailingRowMarked) {
  const CheckProgram& c = GetParam();
  window->editor_window()->buffer()->text(c.source.c_str());
  {
    ModalAnswerer answerer;
    click(parts(window).assemble_button);
    // A program that goes through a label never filled in is warned of it, and assembles.
    for (const std::string& message : answerer.messages)
      EXPECT_EQ(message.rfind("Warning: label ", 0), 0u) << message;
  }
  click(parts(window).pc_mode_button);
  RunAndWait(parts(window).execute_button);
  ASSERT_EQ(window->machine()->error_code, c.code);

  // The window names the listing row beside the source line.
  const int row = RowOf(failing_statement(c.explained));
  ASSERT_GE(row, 0);
  const std::string explained = with_row(c.explained, row + 1);
  EXPECT_EQ(Explanation(), explained);
  EXPECT_TRUE(ExplanationShown());
  EXPECT_EQ(Tooltip(), explained);
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);

  EXPECT_EQ(RowColour(row), kFailing);
  // Only the failing statement, with a label at its address, wears the colour.
  const int address = failing_address(c.explained);
  for (int other = 0; other < parts(window).source_view->lines->children(); ++other) {
    if (parts(window).source_view->RowAddress(other) != address) {
      EXPECT_FALSE(RowColour(other) == kFailing) << "row " << other;
    }
  }

  // The grid's PC mode shows the failing instruction, wherever pc went after it.
  const int grid_row = GridRow(address);
  ASSERT_GE(grid_row, 0) << "first address " << parts(window).memory_region->first_address;
  EXPECT_EQ(text_of(parts(window).memory_region->line_cells[grid_row]->label()),
            failing_statement(c.explained));
  EXPECT_EQ(parts(window).memory_region->line_cells[grid_row]->color(), kFailingRowColor);
}

INSTANTIATE_TEST_SUITE_P(Checks, EveryCheckTest, ::testing::ValuesIn(check_programs()),
                         [](const ::testing::TestParamInfo<CheckProgram>& info) {
                           return check_program_name(info.param);
                         });

// --- Where and how it shows ---

TEST_F(ErrorExplanationTest, TheFailingRowIsDrawnInItsOwnColourBesideTheCurrentLine) {
  RunIntoTheDivision();
  const int failing = RowOf("div A D");
  EXPECT_EQ(RowColour(failing), kFailing);
  EXPECT_EQ(RowColour(failing + 1), kYellow);  // pc has moved on to the add
  EXPECT_EQ(RowColour(failing - 1), (Rgb{0, 0, 0}));
}

// Comments and blank lines make source lines and listing rows differ: the explanation gives both,
// and the row it names is the purple one, numbered so.
TEST_F(ErrorExplanationTest, TheExampleNamesTheSourceLineAndTheListingRowOfItsDivision) {
  Assemble(example_text("error.zib"));
  RunAndWait(parts(window).execute_button);
  const std::string explained = Explanation();
  const size_t at = explained.find("\nline 36 (row ");
  ASSERT_NE(at, std::string::npos) << explained;
  EXPECT_EQ(explained.substr(explained.find(':', at)), ": div A D");
  EXPECT_EQ(Tooltip(), explained);
  const int row = std::stoi(explained.substr(at + 15, 4));
  EXPECT_GT(row, 1);
  EXPECT_NE(row, 36);
  const char* label =
      parts(window).source_view->lines->child(row - 1)->as_group()->child(0)->label();
  char expected[32];
  std::snprintf(expected, sizeof expected, "%04d ", row);
  EXPECT_EQ(text_of(label).substr(0, 5), expected);
  EXPECT_NE(text_of(label).find("div A D"), std::string::npos) << text_of(label);
  EXPECT_EQ(RowColour(row - 1), kFailing);
}

TEST_F(ErrorExplanationTest, TheExplanationIsDrawnInTheFreeSpaceBelowThePcOutput) {
  const Picture before = take_picture(window, 10, 490, 170, 200);
  EXPECT_FALSE(before.contains(kExplanationBackground));
  RunIntoTheDivision();
  const Fl_Box& box = window->error_explanation();
  EXPECT_EQ(box.x(), 10);
  EXPECT_EQ(box.y(), 490);
  EXPECT_EQ(box.x() + box.w(), 180);
  EXPECT_EQ(box.y() + box.h(), 690);
  const Picture shown = take_picture(window, 10, 490, 170, 200);
  EXPECT_EQ(shown.at(170, 680), kExplanationBackground);
  // White text on it, in the first lines.
  EXPECT_GT(take_picture(window, 12, 492, 160, 60).count(Rgb{255, 255, 255}), 50);
}

TEST_F(ErrorExplanationTest, ALongExplanationIsWrappedInsideItsSpaceAtTwiceTheSize) {
  ASSERT_TRUE(window->program_zoom().Set(200));
  pump_events();
  // The longest explanation there is: a check with its range, after an instruction.
  Assemble("load A #1\njmp 20000\nend\n");
  RunAndWait(parts(window).execute_button);
  ASSERT_EQ(Explanation(),
            "Program counter outside the program (10000..10013): pc 20000\n"
            "after the instruction at 10007\nline 2 (row 0002): jmp 20000");
  const Fl_Box& box = window->error_explanation();
  EXPECT_EQ(box.x(), 20);
  EXPECT_EQ(box.y(), 980);
  EXPECT_EQ(box.w(), 340);
  EXPECT_EQ(box.labelsize(), 28);
  fl_font(box.labelfont(), box.labelsize());
  int text_w = box.w() - 4;
  int text_h = 0;
  fl_measure(box.label(), text_w, text_h, 0);
  EXPECT_LE(text_w, box.w());
  EXPECT_LE(text_h, box.h());
  // Nothing of the text reaches past the box's right edge, into the data-flow arrow's gap.
  const Picture right = take_picture(window, box.x() + box.w(), box.y(), 10, box.h());
  EXPECT_EQ(right.count(Rgb{255, 255, 255}), 0);
}

// --- What takes it away, and what keeps it ---

class ClearedTest : public ErrorExplanationTest,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(ClearedTest, TheExplanationTheTooltipAndTheFailingRowGo) {
  RunIntoTheDivision();
  ASSERT_EQ(Tooltip(), kDivisionExplained);
  ASSERT_EQ(FailingRows(), 1);
  const std::string way = GetParam();
  if (way == "Execute") {
    // Seen while the new run waits for its second instruction.
    parts(window).delay_input->value("100000");
    parts(window).delay_input->do_callback();
    click(parts(window).execute_button);
    pump_events();
    ASSERT_TRUE(parts(window).stop_button->active());
  } else if (way == "Reset") {
    click(parts(window).reset_button);
  } else if (way == "Back") {
    click(parts(window).back_button);
  } else if (way == "Assemble") {
    Assemble("load A #1\nend\n");
  } else if (way == "FailedAssembly") {
    ModalAnswerer answerer;
    window->editor_window()->buffer()->text("load A,\nend\n");
    click(parts(window).assemble_button);
    ASSERT_FALSE(answerer.messages.empty());
  }
  pump_events();
  ExpectNothingExplained();
  if (way == "Execute") click(parts(window).stop_button);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClearedTest, ::testing::Values("Execute", "Reset", "Back", "Assemble", "FailedAssembly"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(ErrorExplanationTest, ResumeRunsOnPastTheErrorAndKeepsTheExplanation) {
  RunIntoTheDivision();
  click(parts(window).pc_mode_button);
  ASSERT_TRUE(parts(window).resume_button->active());
  RunAndWait(parts(window).resume_button);
  EXPECT_EQ(window->machine()->int_registers[0],
            9);  // A kept 8 through the failed division, then +1
  EXPECT_TRUE(parts(window).execute_button->active());
  EXPECT_EQ(Explanation(), kDivisionExplained);
  EXPECT_EQ(Tooltip(), kDivisionExplained);
  EXPECT_EQ(RowColour(RowOf("div A D")), kFailing);
  // The grid's PC mode follows pc again once the machine runs on.
  EXPECT_EQ(window->FollowedInstruction(), window->machine()->pc);
}

// --- The displays tell the truth ---

TEST_F(ErrorExplanationTest, AfterAnAssemblyThePcOutputAndTheListingShowTheNewStart) {
  Assemble("load A #1\nend\n");
  RunAndWait(parts(window).execute_button);
  ASSERT_STRNE(parts(window).pc_output->value(), "10008");
  Assemble("#I 5\n#I 6\nload A #1\nend\n");
  EXPECT_STREQ(parts(window).pc_output->value(), "10008");
  EXPECT_EQ(RowColour(RowOf("load A #1")), kYellow);
}

TEST_F(ErrorExplanationTest, AfterResetTheListingMarksTheFirstInstructionAndNoDataFlowIsLeft) {
  Assemble("load A #7\nstore A 20000\nadd A #1\nend\n");
  parts(window).address_input->value("19990");
  parts(window).address_input->do_callback();
  StepOnce();
  StepOnce();
  // The store wrote A into memory: the blue arrow, the written cell, the add marked next.
  const Rgb blue{0, 0, 255};
  const int cell = GridRow(20000);
  ASSERT_GE(cell, 0);
  ASSERT_TRUE(take_picture(window, 190, 40, 5, 650).contains(blue));
  ASSERT_EQ(parts(window).memory_region->value_cells[cell]->color(), FL_GREEN);
  ASSERT_EQ(RowColour(RowOf("add A #1")), kYellow);

  click(parts(window).reset_button);
  pump_events();
  EXPECT_EQ(RowColour(RowOf("load A #7")), kYellow);
  EXPECT_EQ(RowColour(RowOf("add A #1")), (Rgb{0, 0, 0}));
  EXPECT_FALSE(take_picture(window, 190, 40, 5, 650).contains(blue));
  EXPECT_EQ(parts(window).memory_region->value_cells[cell]->color(), FL_BLACK);
  EXPECT_STREQ(parts(window).pc_output->value(), "10000");
}

}  // namespace
