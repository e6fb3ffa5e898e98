// The zoomed window: every widget of the layout at its scaled place and size, the video screen's
// cells, the grid's rows and the data-flow arrow scaled with it, nothing past the window's edge,
// and the keys that change the zoom in every window of the program, remembered between runs.
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Roller.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "ScratchFolder.h"
#include "machine/CPU.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"
#include "ui/zoom/ZoomPreference.h"

namespace {

const Rgb kRed{255, 0, 0};
const Rgb kGap{40, 40, 40};

// A layout-table number at percent, rounded to the nearest pixel.
int at(int v, int percent) {
  // Adding 50 before the integer division rounds halves up for the non-negative numbers used here.
  // At 75 percent, 45 gives (3375 + 50) / 100 = 34 and 30 gives 2300 / 100 = 23.
  return (v * percent + 50) / 100;
}

// One row of the expected layout. The widget is fetched through a function because the table is
// built before any window exists, so each test resolves it against its own window.
struct Placed {
  const char* name;
  std::function<const Fl_Widget*(MainWindow*)> get;
  int x, y, w, h;  // in the layout table, at 100%
  int label_size;  // likewise
};

// Widgets across the whole window, from the corners of the layout to the grid's last row.
const Placed kPlaced[] = {
    {"gt_box", [](MainWindow* m) -> Fl_Widget* { return parts(m).gt_box; }, 30, 10, 10, 10, 10},
    {"exec_box", [](MainWindow* m) -> Fl_Widget* { return parts(m).exec_box; }, 100, 30, 10, 10,
     10},
    {"register_a", [](MainWindow* m) -> Fl_Widget* { return parts(m).int_register_outputs[0]; }, 30,
     45, 150, 20, 14},
    {"pc_output", [](MainWindow* m) -> Fl_Widget* { return parts(m).pc_output; }, 30, 463, 150, 20,
     14},
    {"error_explanation", [](MainWindow* m) -> const Fl_Widget* { return &m->error_explanation(); },
     10, 490, 170, 200, 14},
    {"address_input", [](MainWindow* m) -> Fl_Widget* { return parts(m).address_input; }, 264, 23,
     100, 20, 10},
    {"memory_region", [](MainWindow* m) -> Fl_Widget* { return parts(m).memory_region; }, 204, 45,
     375, 641, 14},
    {"first_grid_row",
     [](MainWindow* m) -> Fl_Widget* { return parts(m).memory_region->value_cells[0]; }, 280, 45,
     45, 20, 14},
    {"last_grid_row",
     [](MainWindow* m) -> Fl_Widget* { return parts(m).memory_region->value_cells[31]; }, 280, 665,
     45, 20, 14},
    {"last_label_cell",
     [](MainWindow* m) -> Fl_Widget* { return parts(m).memory_region->label_cells[31]; }, 475, 665,
     100, 20, 14},
    {"execute_button", [](MainWindow* m) -> Fl_Widget* { return parts(m).execute_button; }, 590, 45,
     100, 20, 10},
    {"delay_input", [](MainWindow* m) -> Fl_Widget* { return parts(m).delay_input; }, 692, 45, 50,
     20, 14},
    {"delay_roller", [](MainWindow* m) -> Fl_Widget* { return parts(m).delay_roller; }, 692, 35, 50,
     10, 10},
    {"vid_mode_button", [](MainWindow* m) -> Fl_Widget* { return parts(m).vid_mode_button; }, 590,
     235, 100, 20, 10},
    {"assemble_button", [](MainWindow* m) -> Fl_Widget* { return parts(m).assemble_button; }, 590,
     305, 100, 20, 10},
    {"screen", [](MainWindow* m) -> Fl_Widget* { return parts(m).screen; }, 750, 35, 652, 312, 10},
    {"reverse_button", [](MainWindow* m) -> Fl_Widget* { return parts(m).reverse_button; }, 770,
     349, 20, 20, 14},
    {"contrast_dial", [](MainWindow* m) -> Fl_Widget* { return parts(m).contrast_dial; }, 845, 354,
     30, 30, 14},
    {"source_view", [](MainWindow* m) -> Fl_Widget* { return parts(m).source_view; }, 750, 395, 652,
     290, 14},
};

// Test names may hold only letters, digits and underscores, so the percent sign is left out: 75
// becomes "At75".
std::string percent_name(const ::testing::TestParamInfo<int>& info) {
  return "At" + std::to_string(info.param);
}

// Every widget that shows something lies inside its window. Groups without a box of their own
// only hold others. The grid's frame reaches 5 pixels past the window's bottom in the layout
// itself; its scaled overhang is allowed.
void expect_inside(Fl_Group* group, int w, int h, const std::string& path,
                   const Fl_Widget* overhanging = nullptr) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    const std::string name = path + "/" + std::to_string(i);
    // A nested window has its own coordinate origin, so its children cannot be measured against
    // this w and h. Such windows get a call of their own.
    if (child->as_window() || child == overhanging) continue;
    Fl_Group* inner = child->as_group();
    if (!inner || child->box() != FL_NO_BOX) {
      EXPECT_GE(child->x(), 0) << name;
      EXPECT_GE(child->y(), 0) << name;
      EXPECT_LE(child->x() + child->w(), w) << name;
      EXPECT_LE(child->y() + child->h(), h) << name;
    }
    // Toolkit coordinates are relative to the enclosing window, not to the group, so the same w
    // and h hold at every depth. The path grows with each level, for example "main/3/0", to locate
    // a failing widget.
    if (inner) expect_inside(inner, w, h, name, overhanging);
  }
}

}  // namespace

// Runs each test with the window already set to the percent given as the parameter. Expected
// positions come from px(), which scales the layout numbers independently of the program's own
// scaling.
class ZoomedWindowTest : public DisplayTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The base SetUp has to run first because the window is used here. A refused zoom is fatal, so
    // the test body does not run against a window of the wrong size.
    ASSERT_TRUE(window->program_zoom().Set(GetParam()));
    pump_events();
  }
  int px(int v) const { return at(v, GetParam()); }
};

TEST_P(ZoomedWindowTest, WindowAndWidgetsAreTheLayoutScaled) {
  EXPECT_EQ(window->w(), px(MainWindow::kWidth));
  EXPECT_EQ(window->h(), px(MainWindow::kHeight));
  for (const Placed& row : kPlaced) {
    SCOPED_TRACE(row.name);
    const Fl_Widget* w = row.get(window);
    EXPECT_EQ(w->x(), px(row.x));
    EXPECT_EQ(w->y(), px(row.y));
    // A size is the distance between two scaled edges, not the scaled size, so neighbours that
    // touch in the layout still touch after rounding. At 75 percent exec_box spans y 30 to 40,
    // which gives 30 - 23 = 7 pixels, while px(10) would be 8.
    EXPECT_EQ(w->w(), px(row.x + row.w) - px(row.x));
    EXPECT_EQ(w->h(), px(row.y + row.h) - px(row.y));
    EXPECT_EQ(w->labelsize(), px(row.label_size));
  }
  EXPECT_EQ(parts(window).pc_output->textsize(), px(14));
  EXPECT_EQ(parts(window).delay_input->textsize(), px(14));
}

TEST_P(ZoomedWindowTest, GridRowsFollowEachOtherAtTheScaledRowHeight) {
  MemoryRegion* grid = parts(window).memory_region;
  for (int i = 0; i < MemoryRegion::kRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid->address_cells[i]->y(), px(45 + 20 * i));
    // The bottom of row i must equal the top of row i + 1, which rules out gaps and overlaps. At
    // 75 percent row 0 runs from 34 to 49 and row 1 starts at 49.
    EXPECT_EQ(grid->address_cells[i]->y() + grid->address_cells[i]->h(), px(45 + 20 * (i + 1)));
  }
}

TEST_P(ZoomedWindowTest, NothingExtendsPastTheWindows) {
  // The frame has to stay the first child of the grid, because it is picked by index and exempted
  // from the check below. Its bottom is pinned exactly instead: 705 in the layout against a window
  // height of 700.
  Fl_Widget* grid_frame = parts(window).memory_region->child(0);
  EXPECT_EQ(grid_frame->y() + grid_frame->h(), px(45 + 660));
  expect_inside(window, window->w(), window->h(), "main", grid_frame);
  // The memory view is opened after the zoom was set, so it has to come up at the scaled size. At
  // 200 percent that is 1404 by 1100.
  click(parts(window).ascii_view_button);
  pump_events();
  ASSERT_NE(parts(window).memory_view, nullptr);
  EXPECT_EQ(parts(window).memory_view->w(), px(702));
  EXPECT_EQ(parts(window).memory_view->h(), px(550));
  expect_inside(parts(window).memory_view, parts(window).memory_view->w(),
                parts(window).memory_view->h(), "view");
  EXPECT_EQ(window->editor_window()->w(), px(660));
  EXPECT_EQ(window->editor_window()->text_editor->textsize(), px(14));
  expect_inside(window->editor_window(), window->editor_window()->w(), window->editor_window()->h(),
                "editor");
  Fl_Window* replace = window->editor_window()->replace_window;
  EXPECT_EQ(replace->w(), px(300));
  EXPECT_EQ(window->editor_window()->replace_all_button->labelsize(), px(14));
  expect_inside(replace, replace->w(), replace->h(), "replace");
}

TEST_P(ZoomedWindowTest, LetterAtTheLastRowAndColumnLandsInTheScaledCell) {
  // Row 24, column 79 is address 1999, the last cell of the 80 by 25 screen. Rounding errors that
  // add up from cell to cell would show most here.
  cpu()->memory[24 * 80 + 79] = 'I';
  parts(window).screen->redraw();
  // The cell of row 24, column 79 and its neighbours to the left and above.
  const int left = parts(window).screen->x() + px(6 + 8 * 79);
  // Cells are 8 by 12 layout pixels inside a margin of 6, and both edges are scaled separately. At
  // 75 percent this cell runs from 479 to 485 across and from 221 to 230 down, so it is 6 by 9
  // pixels.
  const int top = parts(window).screen->y() + px(6 + 12 * 24);
  const int right = parts(window).screen->x() + px(6 + 8 * 80);
  const int bottom = parts(window).screen->y() + px(6 + 12 * 25);
  Picture cell = take_picture(window, left, top, right - left, bottom - top);
  // The top left pixel stands for the background, which relies on the letter leaving that corner
  // empty.
  const Rgb background = cell.at(left, top);
  // Total pixels (three bytes each) less background pixels is the ink. It must exceed one scaled
  // cell width, so more than 16 of the 384 pixels at 200 percent.
  EXPECT_GT(cell.rgb.size() / 3 - cell.count(background), static_cast<size_t>(px(8)))
      << "the letter's ink fills part of its cell";
  const int cell_w = right - left;
  const int cell_h = bottom - top;
  Picture before = take_picture(window, left - cell_w, top, cell_w, cell_h);
  Picture above = take_picture(window, left, top - cell_h, cell_w, cell_h);
  EXPECT_EQ(before.count(background), cell_w * cell_h) << "nothing in column 78";
  EXPECT_EQ(above.count(background), cell_w * cell_h) << "nothing in row 23";
}

TEST_P(ZoomedWindowTest, ArrowFromAShownCellRunsFromItsRowToTheRegister) {
  // With the grid starting at address 0, address 5 is shown in row 5, whose top is 45 + 5 * 20 =
  // 145 in the layout.
  parts(window).address_input->value("0");
  cpu()->last_read = 5;
  // The reports of an instruction that read memory at 5 into A.
  window->MarksCleared();
  // The observer calls stand in for a running instruction: old marks are cleared first, then
  // source, destination and address are reported. The arrow is drawn once the events are pumped.
  window->ReadFrom(MachineObserver::Place::kMemory, 0);
  window->WrittenTo(MachineObserver::Place::kIntRegister, 0);
  window->MemoryAccessed(5);
  pump_events();
  const int row_top = px(45 + 5 * 20);
  // Half the row height is taken after scaling, as an integer. At 75 percent the row is 109 to
  // 124, so its middle is 109 + 15 / 2 = 116.
  const int row_middle = row_top + (px(65) - px(45)) / 2;
  const int connector = px(190) + px(5) / 2;
  // The strip between the right edge of the registers (30 + 150 = 180) and the left edge of the
  // grid (204), over the full window height. Pixels are looked up in it by window coordinates.
  Picture gap = take_picture(window, px(180), 0, px(204) - px(180), window->h());
  // access_cell is measured from the top of the grid, not of the window: 290 - 90 = 200 at 200
  // percent.
  EXPECT_EQ(parts(window).access_cell, row_top - px(45));
  EXPECT_EQ(gap.at(px(204) - 2, row_middle + 1), kRed) << "stub left of the cell's row";
  EXPECT_EQ(gap.at(connector, row_middle - 2), kRed) << "connector up from the row";
  // Sampling just beyond both ends of the connector shows that it has the right length, which red
  // pixels along it alone would not prove.
  EXPECT_EQ(gap.at(connector, row_middle + px(5) + 2), kGap) << "connector ends at the row";
  const int register_middle = px(45) + (px(65) - px(45)) / 2;
  EXPECT_EQ(gap.at(connector, register_middle + 1), kRed) << "connector reaches register A";
  EXPECT_EQ(gap.at(connector, register_middle - px(6)), kGap) << "and goes no higher";
  EXPECT_EQ(gap.at(px(180) + 2, register_middle + px(2)), kRed) << "head at register A";
}

// 200 doubles every number exactly, while 75 produces fractions such as 33.75 and so exercises the
// rounding.
INSTANTIATE_TEST_SUITE_P(Zoom, ZoomedWindowTest, ::testing::Values(200, 75), percent_name);

// Drives the zoom by key events, with the choice stored in a scratch folder so that the tests
// leave the user's own preferences alone.
class ZoomKeysTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    preference_ = std::make_unique<ZoomPreference>(folder_.string());
    // The zoom receives a plain pointer and the fixture keeps ownership. preference_ lives until
    // the fixture is destroyed, which is after TearDown.
    window->program_zoom().Remember(preference_.get());
  }
  void TearDown() override { DisplayTest::TearDown(); }
  // Presses Ctrl with key while the focus is in the given window.
  void Press(Fl_Window* target, int key) {
    // The toolkit keeps only the pointer in e_text, so the buffer is static to outlive this call.
    // It is empty with length 0: the key carries no text to type.
    static char text[2] = "";
    Fl::e_keysym = key;
    Fl::e_state = FL_CTRL;
    Fl::e_text = text;
    Fl::e_length = 0;
    Fl::handle(FL_KEYBOARD, target);
    // The event state is global, so Ctrl is released here to keep it out of later events.
    Fl::e_state = 0;
    pump_events();
  }

  // Declaration order matters: folder_ is initialised from scratch_, and destruction in reverse
  // order drops preference_ before the folder it writes to.
  ScratchFolder scratch_{"zib-zoom"};
  std::filesystem::path folder_ = scratch_.path();
  std::unique_ptr<ZoomPreference> preference_;
};

TEST_F(ZoomKeysTest, PlusMinusAndZeroStepTheZoomAndResizeTheWindow) {
  Press(window, '=');
  EXPECT_EQ(window->program_zoom().percent(), 125);
  EXPECT_EQ(window->w(), 1775);
  EXPECT_EQ(window->h(), 875);
  Press(window, FL_KP + '+');
  EXPECT_EQ(window->program_zoom().percent(), 150);
  Press(window, '-');
  Press(window, '-');
  Press(window, FL_KP + '-');
  // Three steps down from 150 pass 125 and 100 and end at 90. The width is then 1420 * 0.9 = 1278
  // and a label of 10 becomes 9.
  EXPECT_EQ(window->program_zoom().percent(), 90);
  EXPECT_EQ(window->w(), 1278);
  EXPECT_EQ(parts(window).execute_button->labelsize(), 9);
  Press(window, '0');
  EXPECT_EQ(window->program_zoom().percent(), 100);
  EXPECT_EQ(window->w(), 1420);
  EXPECT_EQ(window->h(), 700);
  // Going back to 100 must restore the layout numbers exactly, so no rounding from the steps in
  // between may remain.
  EXPECT_EQ(parts(window).execute_button->x(), 590);
  EXPECT_EQ(parts(window).execute_button->labelsize(), 10);
}

TEST_F(ZoomKeysTest, StepsStopAtTheEnds) {
  for (int i = 0; i < 10; ++i) Press(window, '-');
  EXPECT_EQ(window->program_zoom().percent(), 75);
  for (int i = 0; i < 10; ++i) Press(window, '=');
  // This fixture does not call apply_start_zoom, so the work area sets no limit and the top step
  // is reached even at 4260 pixels wide.
  EXPECT_EQ(window->program_zoom().percent(), 300);
  EXPECT_EQ(window->w(), 4260);
}

TEST_F(ZoomKeysTest, KeysInTheEditorZoomEveryWindowAndTypeNothing) {
  window->editor_window()->show();
  window->editor_window()->activate();
  Fl::focus(window->editor_window()->text_editor);
  const int length = window->editor_window()->buffer()->length();
  Press(window->editor_window(), '=');
  EXPECT_EQ(window->program_zoom().percent(), 125);
  // An unchanged length shows that the '=' was taken as a zoom key and not inserted into the text.
  EXPECT_EQ(window->editor_window()->buffer()->length(), length);
  EXPECT_EQ(window->editor_window()->w(), 825);
  EXPECT_EQ(window->w(), 1775);
}

TEST_F(ZoomKeysTest, TheChoiceIsWrittenAndReadBack) {
  // Read gives 0 while nothing has been stored, which keeps that case apart from a stored 100,
  // checked at the end of this test.
  EXPECT_EQ(preference_->Read(), 0);
  Press(window, '=');
  Press(window, '=');
  // A new ZoomPreference on the same folder is used so that the value comes from storage and not
  // from the object that wrote it.
  EXPECT_EQ(ZoomPreference(folder_.string()).Read(), 150);
  EXPECT_FALSE(std::filesystem::is_empty(folder_)) << "the preferences file is on disk";
  Press(window, '0');
  EXPECT_EQ(ZoomPreference(folder_.string()).Read(), 100);
}

// The window as the program opens it: Ctrl+plus offers only the steps at which it fits the
// work area of its screen.
class ZoomOnScreenTest : public ZoomKeysTest {
 protected:
  void SetUp() override {
    ZoomKeysTest::SetUp();
    apply_start_zoom(window, Zoom::kNormal, preference_.get());
    pump_events();
    int x, y;
    // Only the size of the work area is needed; x and y just receive its origin. The screen is the
    // one that holds the window's top left corner.
    Fl::screen_work_area(x, y, area_w_, area_h_, Fl::screen_num(window->x(), window->y()));
  }
  int area_w_ = 0;
  int area_h_ = 0;
};

TEST_F(ZoomOnScreenTest, PlusStopsAtTheLargestStepThatFitsTheWorkArea) {
  // On a display at least 4260 pixels wide the width would never stop the climb, and the test
  // would prove nothing about it.
  ASSERT_LT(area_w_, at(MainWindow::kWidth, 300)) << "the display is smaller than the top step";
  int largest = Zoom::kNormal;
  for (int i = 0; i < 10; ++i) {
    Press(window, '=');
    SCOPED_TRACE(window->program_zoom().percent());
    EXPECT_LE(window->w(), area_w_);
    EXPECT_LE(window->h(), area_h_);
    largest = window->program_zoom().percent();
  }
  // upper_bound needs kSteps in ascending order and finds the first step above the one reached. On
  // a work area of 1920 by 1080, 125 percent fits at 1775 by 875, and the next step, 150, is too
  // wide at 2130.
  const int* next = std::upper_bound(std::begin(Zoom::kSteps), std::end(Zoom::kSteps), largest);
  ASSERT_NE(next, std::end(Zoom::kSteps));
  EXPECT_TRUE(at(MainWindow::kWidth, *next) > area_w_ || at(MainWindow::kHeight, *next) > area_h_)
      << "the next step would not fit: " << *next;
  EXPECT_EQ(window->w(), at(MainWindow::kWidth, largest));
  EXPECT_EQ(window->h(), at(MainWindow::kHeight, largest));
  // If not even the first step up fits, no press changes the zoom and nothing is stored, hence 0
  // rather than 100.
  EXPECT_EQ(ZoomPreference(folder_.string()).Read(), largest == Zoom::kNormal ? 0 : largest);
}

TEST_F(ZoomOnScreenTest, MinusAndZeroStillStepDownAndBack) {
  for (int i = 0; i < 10; ++i) Press(window, '=');
  Press(window, '-');
  Press(window, '-');
  // Two steps down end below 100 only if the climb stopped at 100 or 125, since 150 would come
  // down to exactly 100. The test display must therefore be too small for 150 percent.
  EXPECT_LT(window->program_zoom().percent(), Zoom::kNormal);
  EXPECT_EQ(window->w(), at(MainWindow::kWidth, window->program_zoom().percent()));
  Press(window, '0');
  EXPECT_EQ(window->program_zoom().percent(), Zoom::kNormal);
  EXPECT_EQ(window->w(), MainWindow::kWidth);
  // The work area limit must still hold after stepping down and resetting.
  Press(window, '=');
  EXPECT_LE(window->w(), area_w_);
}
