// The "ASCII View" window: opening, moving through memory, the typed address, cell labels and
// row headers.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <cstdio>
#include <memory>
#include <string>

#include "MainWindowParts.h"
#include "MemoryViewFixture.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {

// The highest start at which 20 rows of 32 cells still fit: 1048576 - 640.
constexpr int kLastStart = 1047936;

// Turns a missing label into an empty string, as std::string must not be built from null, and lets
// EXPECT_EQ compare text instead of pointers.
std::string label_of(Fl_Widget* w) {
  return w->label() ? w->label() : "";
}

// The "Display Address" field: the only text input of the header bar.
Fl_Input* display_address_field(MemoryView* view) {
  // Searches the window's direct children only. The cast alone isn't enough, because the editing
  // panel has text inputs of its own; the label settles which one is meant.
  for (int i = 0; i < view->children(); ++i) {
    Fl_Input* field = dynamic_cast<Fl_Input*>(view->child(i));
    if (field && label_of(field) == "Display Address") return field;
  }
  return nullptr;
}

// Works like the field search above: the label tells this button from others in the window, and
// null means that none carries it.
Fl_Button* refresh_button(MemoryView* view) {
  for (int i = 0; i < view->children(); ++i) {
    Fl_Button* button = dynamic_cast<Fl_Button*>(view->child(i));
    if (button && label_of(button) == "Refresh") return button;
  }
  return nullptr;
}

// Row headers and cell addresses agree with the start address the view shows.
void expect_view_starts_at(MemoryView* view, int start) {
  // A failed ASSERT leaves only this helper; the calling test carries on after it.
  ASSERT_EQ(view->start_address, start);
  char header[16];
  std::snprintf(header, sizeof header, "%06d", start);
  EXPECT_EQ(label_of(view->address_labels[0]), header);
  EXPECT_EQ(view->cells[0][0]->address, start);
  // The last cell is 19 rows and 31 columns on: 19 * 32 + 31 = 639. Checking the first and last
  // cell catches a grid that was only partly readdressed.
  EXPECT_EQ(view->cells[19][31]->address, start + 639);
}

}  // namespace

TEST_F(MemoryViewTest, OpensAsTitledWindowWithTheWholeLayout) {
  Open(0);
  // The remaining checks all go through this pointer, so the test ends here if no view was opened.
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->shown());
  EXPECT_EQ(std::string(view->label()), "ASCII View");
  EXPECT_EQ(view->w(), 702);
  EXPECT_EQ(view->h(), 550);
  EXPECT_EQ(view->box(), FL_FLAT_BOX);
  EXPECT_EQ(view->color(), fl_rgb_color(40, 40, 40));
  // Cells are 20 pixels square, to the right of the 60-pixel row headers and below a 30-pixel
  // header bar, so this one sits at 120, 70. The last row starts at 410 and ends at 430, where the
  // information box begins.
  EXPECT_EQ(view->cells[2][3]->x(), 60 + 20 * 3);
  EXPECT_EQ(view->cells[2][3]->y(), 30 + 20 * 2);
  EXPECT_EQ(view->cells[2][3]->box(), FL_ENGRAVED_BOX);
  EXPECT_EQ(view->cells[2][3]->color(), FL_BLACK);
  EXPECT_EQ(view->cells[2][3]->labelcolor(), FL_WHITE);
  EXPECT_EQ(view->cells[2][3]->view, view);
  EXPECT_EQ(view->address_labels[19]->y(), 30 + 20 * 19);
  EXPECT_EQ(view->address_labels[19]->w(), 60);
  EXPECT_EQ(view->address_labels[19]->box(), FL_UP_BOX);
  EXPECT_EQ(view->info_box->y(), 430);
  ASSERT_NE(display_address_field(view), nullptr);
  ASSERT_NE(refresh_button(view), nullptr);
  // The editing panel waits hidden for a click on a cell.
  for (Fl_Widget* w :
       {static_cast<Fl_Widget*>(view->address_output), static_cast<Fl_Widget*>(view->cancel_button),
        static_cast<Fl_Widget*>(view->byte_input), static_cast<Fl_Widget*>(view->integer_input),
        static_cast<Fl_Widget*>(view->float_input), static_cast<Fl_Widget*>(view->string_input)})
    EXPECT_FALSE(w->visible());
  EXPECT_EQ(view->string_input->w(), 600);
  EXPECT_EQ(view->editing, 0);
  // Null until the first click on a cell.
  EXPECT_EQ(view->edit_cell, nullptr);
}

struct FirstOpening {
  int grid_first_address;
  int expected_start;
};

void PrintTo(const FirstOpening& c, std::ostream* os) {
  *os << "grid_first_address " << ::testing::PrintToString(c.grid_first_address)
      << ", expected_start " << ::testing::PrintToString(c.expected_start);
}

class FirstOpeningTest : public MemoryViewTest,
                         public ::testing::WithParamInterface<FirstOpening> {};

// The main window's grid decides where the view first starts, but the start is lowered when 640
// cells would run past the end of memory.
TEST_P(FirstOpeningTest, StartsAtTheGridsFirstAddressKeptInMemory) {
  Open(GetParam().grid_first_address);
  expect_view_starts_at(view, GetParam().expected_start);
}

// From 1048544 just 32 bytes remain, so that case falls back to the last possible start.
INSTANTIATE_TEST_SUITE_P(GridPositions, FirstOpeningTest,
                         ::testing::Values(FirstOpening{0, 0}, FirstOpening{10000, 10000},
                                           FirstOpening{kLastStart, kLastStart},
                                           // the grid's last row: 640 cells do not fit there
                                           FirstOpening{1048544, kLastStart}));

// Hiding the window keeps the object and its position: the second press shows the same view at
// 10000 + 32, although the grid has moved to 50000. The pointer is saved first because the
// comparison needs the view from before the second opening.
TEST_F(MemoryViewTest, LaterPressesKeepTheViewsOwnStart) {
  Open(10000);
  Stroke(FL_Down);
  view->hide();
  pump_events();
  MemoryView* first_view = view;
  Open(50000);
  EXPECT_EQ(view, first_view);
  EXPECT_TRUE(view->shown());
  expect_view_starts_at(view, 10032);
}

TEST_F(MemoryViewTest, ButtonDoesNothingWithoutMachine) {
  // Takes the machine out of the window and calls the button's callback directly. It goes back in
  // before the check, so the window is whole again when the fixture cleans up.
  std::unique_ptr<CPU> machine = std::move(parts(window).machine);
  memory_view_cb(parts(window).ascii_view_button, window);
  parts(window).machine = std::move(machine);
  EXPECT_EQ(parts(window).memory_view, nullptr);
}

// A start address, one key, and the start address expected after it.
struct KeyMove {
  int start;
  int key;
  int expected;
};

void PrintTo(const KeyMove& c, std::ostream* os) {
  *os << "start " << ::testing::PrintToString(c.start) << ", key "
      << ::testing::PrintToString(c.key) << ", expected " << ::testing::PrintToString(c.expected);
}

class KeyMoveTest : public MemoryViewTest, public ::testing::WithParamInterface<KeyMove> {};

// One stroke (press and release) moves the view once.
TEST_P(KeyMoveTest, OneStrokeMovesTheViewOnce) {
  Open(GetParam().start);
  // If the release moved the view as well as the press, Down from 0 would end at 64 instead of 32.
  Stroke(GetParam().key);
  expect_view_starts_at(view, GetParam().expected);
}

// The arrows move one row of 32 and the page keys a whole view of 640, so Page Up from 2000 gives
// 1360. A move that would pass an end stops at it: 600 - 640 becomes 0, and 1047926 + 32 becomes
// 1047936.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMoveTest,
                         ::testing::Values(KeyMove{0, FL_Down, 32}, KeyMove{0, FL_Page_Down, 640},
                                           KeyMove{100, FL_Down, 132}, KeyMove{1000, FL_Up, 968},
                                           KeyMove{2000, FL_Page_Up, 1360},
                                           KeyMove{5000, FL_Home, 0},
                                           KeyMove{5000, FL_End, kLastStart},
                                           // clamped at both ends
                                           KeyMove{0, FL_Up, 0}, KeyMove{10, FL_Up, 0},
                                           KeyMove{600, FL_Page_Up, 0},
                                           KeyMove{kLastStart, FL_Down, kLastStart},
                                           KeyMove{kLastStart - 10, FL_Down, kLastStart},
                                           KeyMove{kLastStart - 100, FL_Page_Down, kLastStart}));

// Pressing on at an end must leave the start itself there, not just the picture; otherwise the
// next move the other way would begin from a hidden position.
TEST_F(MemoryViewTest, HomeThenUpAndEndThenDownStayAtTheEnds) {
  Open(5000);
  Stroke(FL_Home);
  Stroke(FL_Up);
  expect_view_starts_at(view, 0);
  Stroke(FL_End);
  Stroke(FL_Down);
  expect_view_starts_at(view, kLastStart);
}

// Keys without a movement, a letter as well as the sideways arrow, must not change the start
// address.
TEST_F(MemoryViewTest, OtherKeysLeaveTheViewWhereItIs) {
  Open(3200);
  Stroke('a');
  Stroke(FL_Left);
  expect_view_starts_at(view, 3200);
}

struct WheelMove {
  int start;
  // Positive turns move towards higher addresses.
  int dy;
  int expected;
};

void PrintTo(const WheelMove& c, std::ostream* os) {
  *os << "start " << ::testing::PrintToString(c.start) << ", dy " << ::testing::PrintToString(c.dy)
      << ", expected " << ::testing::PrintToString(c.expected);
}

class WheelTest : public MemoryViewTest, public ::testing::WithParamInterface<WheelMove> {};

TEST_P(WheelTest, OneNotchMovesOneRow) {
  Open(GetParam().start);
  // The 1 means that the event was used. The view reports this even when it is already at an end,
  // and for a turn of 0.
  EXPECT_EQ(Wheel(GetParam().dy), 1);
  expect_view_starts_at(view, GetParam().expected);
}

// Only the sign of the turn counts: 3 from address 100 gives 132, not 196. A turn of 0 moves
// nothing.
INSTANTIATE_TEST_SUITE_P(Notches, WheelTest,
                         ::testing::Values(WheelMove{0, 1, 32}, WheelMove{64, -1, 32},
                                           WheelMove{100, 3, 132}, WheelMove{0, -1, 0},
                                           WheelMove{kLastStart, 1, kLastStart},
                                           WheelMove{5000, 0, 5000}));

struct TypedAddress {
  const char* text;
  int expected;
};

void PrintTo(const TypedAddress& c, std::ostream* os) {
  *os << "text " << ::testing::PrintToString(c.text) << ", expected "
      << ::testing::PrintToString(c.expected);
}

class TypedAddressTest : public MemoryViewTest,
                         public ::testing::WithParamInterface<TypedAddress> {};

// The field jumps when it loses the focus after a change, here to the "Refresh" button.
TEST_P(TypedAddressTest, JumpsToTheAddressReadFromTheField) {
  Open(5000);
  Fl_Input* field = display_address_field(view);
  ASSERT_NE(field, nullptr);
  Type(field, GetParam().text);
  // Typing alone does not move the view; clicking the button takes the focus away and so triggers
  // the jump. The order of these two calls therefore matters.
  Click(refresh_button(view));
  expect_view_starts_at(view, GetParam().expected);
}

// Text is read up to the first character that doesn't belong to a number, so "123abc" gives 123
// and "abc" gives 0. The result is then kept between 0 and the last start: 1047937 is one too high
// and becomes 1047936, and a number too large for an int ends up there too.
INSTANTIATE_TEST_SUITE_P(Texts, TypedAddressTest,
                         ::testing::Values(TypedAddress{"2000000", kLastStart},
                                           TypedAddress{"-5", 0}, TypedAddress{"abc", 0},
                                           TypedAddress{"123abc", 123},
                                           TypedAddress{"99999999999", kLastStart},
                                           TypedAddress{"1047937", kLastStart},
                                           TypedAddress{"  +640", 640}));

// The start need not be a multiple of 32. Rows follow it at 132 and 164, and a key adds its step
// to the odd start instead of rounding it.
TEST_F(MemoryViewTest, TypedAddressIsNotAlignedAndTheKeysKeepTheOffset) {
  Open(0);
  Type(display_address_field(view), "100");
  Click(refresh_button(view));
  expect_view_starts_at(view, 100);
  EXPECT_EQ(label_of(view->address_labels[1]), "000132");
  EXPECT_EQ(label_of(view->address_labels[2]), "000164");
  Stroke(FL_Down);
  expect_view_starts_at(view, 132);
}

struct CellLabel {
  unsigned char byte;
  const char* label;
  // Expected label size at 100% zoom, the same for characters and numbers.
  int size;
};

void PrintTo(const CellLabel& c, std::ostream* os) {
  *os << "byte " << ::testing::PrintToString(c.byte) << ", label "
      << ::testing::PrintToString(c.label) << ", size " << ::testing::PrintToString(c.size);
}

class CellLabelTest : public MemoryViewTest, public ::testing::WithParamInterface<CellLabel> {};

TEST_P(CellLabelTest, PrintableBytesShowTheirCharacterOthersThreeDigits) {
  Open(20000);
  // Offset 33 is one row and one column on, the cell checked below. The byte is stored after the
  // view opened, so the label can only change through the refresh.
  memory()[20000 + 33] = GetParam().byte;
  Click(refresh_button(view));
  EXPECT_EQ(label_of(view->cells[1][1]), GetParam().label);
  EXPECT_EQ(view->cells[1][1]->labelsize(), GetParam().size);
}

// The edges of the printable range are 32 and 126; their neighbour 127 already shows digits. Small
// numbers are padded to three places, so 7 reads "007".
INSTANTIATE_TEST_SUITE_P(Bytes, CellLabelTest,
                         ::testing::Values(CellLabel{32, " ", 10}, CellLabel{127, "127", 10},
                                           CellLabel{0, "000", 10}, CellLabel{65, "A", 10},
                                           CellLabel{126, "~", 10}, CellLabel{7, "007", 10},
                                           CellLabel{200, "200", 10}, CellLabel{255, "255", 10}));

// Six digits are a minimum, not a limit: the last page needs seven. Its final row header is
// 1047936 + 19 * 32 = 1048544, and that row ends on the last byte of memory.
TEST_F(MemoryViewTest, RowHeadersShowSixDigitsOrMore) {
  Open(1024);
  EXPECT_EQ(label_of(view->address_labels[0]), "001024");
  EXPECT_EQ(label_of(view->address_labels[1]), "001056");
  EXPECT_EQ(view->address_labels[0]->labelsize(), 10);
  Stroke(FL_End);
  EXPECT_EQ(label_of(view->address_labels[0]), "1047936");
  EXPECT_EQ(label_of(view->address_labels[19]), "1048544");
  EXPECT_EQ(view->cells[19][31]->address, 1048575);
}

TEST_F(MemoryViewTest, LastCellShowsTheLastByteOfMemory) {
  memory()[1048575] = 'Z';
  // The view opens at 1047936 instead, which puts address 1048575 in the bottom right cell.
  Open(1048544);
  EXPECT_EQ(label_of(view->cells[19][31]), "Z");
}

// A byte that changes while the view shows it appears at the next redraw, as after "Refresh".
TEST_F(MemoryViewTest, RefreshShowsWhatMemoryHoldsNow) {
  Open(0);
  EXPECT_EQ(label_of(view->cells[0][5]), "000");
  memory()[5] = 'q';
  // Address 37 is the sixth cell of the second row, so the refresh is checked in more than one
  // row.
  memory()[37] = 'r';
  Click(refresh_button(view));
  EXPECT_EQ(label_of(view->cells[0][5]), "q");
  EXPECT_EQ(label_of(view->cells[1][5]), "r");
  // Goes back from a character to a number, so both directions of the label change are covered,
  // along with the size that belongs to the number.
  memory()[5] = 0;
  Click(refresh_button(view));
  EXPECT_EQ(label_of(view->cells[0][5]), "000");
  EXPECT_EQ(view->cells[0][5]->labelsize(), 10);
}

// Moving the view relabels cells whose new byte differs from the one they showed.
TEST_F(MemoryViewTest, MovingRelabelsTheCellsFromTheirNewAddresses) {
  memory()[32] = 'B';
  memory()[64] = 'C';
  Open(0);
  EXPECT_EQ(label_of(view->cells[0][0]), "000");
  EXPECT_EQ(label_of(view->cells[1][0]), "B");
  Stroke(FL_Down);
  EXPECT_EQ(label_of(view->cells[0][0]), "B");
  EXPECT_EQ(label_of(view->cells[1][0]), "C");
  EXPECT_EQ(label_of(view->cells[2][0]), "000");
}

// Opening and paging read hundreds of bytes to label the cells. These reads must bypass the
// machine's bookkeeping, or the view would alter the very access marks a program run leaves
// behind.
TEST_F(MemoryViewTest, ShowingMemoryIsNotAMachineAccess) {
  Open(0);
  Stroke(FL_Page_Down);
  EXPECT_EQ(window->machine()->last_read, -1);
  EXPECT_EQ(window->machine()->last_write, -1);
  EXPECT_EQ(window->machine()->last_access, -1);
}
