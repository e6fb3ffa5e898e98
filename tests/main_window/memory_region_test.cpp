// The memory grid: which 32 addresses it shows in each monitor mode, what each row says and how
// its cells are coloured, and how the paging keys and the wheel move it.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

std::string label_of(const Fl_Widget* w) {
  // An FLTK label may be null, and building a std::string from a null pointer is undefined, so a
  // cell without text counts as "".
  return w->label() ? w->label() : "";
}

std::string seven_digits(int address) {
  char text[16];
  // Zero padding gives the form of the address column: 9984 becomes "0009984", while the last
  // address, 1048575, fills the seven places by itself.
  std::snprintf(text, sizeof text, "%07d", address);
  return text;
}

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kCyan{0, 255, 255};
const Rgb kBlue{0, 0, 255};
const Rgb kDarkRed{120, 0, 0};

}  // namespace

class MemoryRegionTest : public DisplayTest {
 protected:
  MemoryRegion* grid() const { return parts(window).memory_region; }
  // The tests write the CPU's fields and the input's text directly, so the window has to be told
  // that the machine changed; the event loop then runs so that labels, colours and pixels are up
  // to date before they are checked.
  void Show() {
    window->ShowMachineChanged();
    pump_events();
  }
  // The colour a cell is filled with, read from the window away from its text and frame.
  Rgb Fill(const Fl_Widget* cell) {
    return read_pixel(window, cell->x() + cell->w() - 4, cell->y() + 4);
  }
};

// The expected first address is at most 1048544: memory ends at 1048575 and the grid needs 32
// addresses from its first one. A last_access of -1 stands for a machine that has not accessed
// memory yet.
struct FirstAddressCase {
  const char* name;
  int mode;
  int pc;
  int last_access;
  const char* typed;  // the address input's text, for User mode
  int first;
};

// GoogleTest finds this function by the parameter's type and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const FirstAddressCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstAddressTest : public MemoryRegionTest,
                         public ::testing::WithParamInterface<FirstAddressCase> {};

// The address of interest comes from pc, last_access or the typed text, depending on the mode. All
// three are set before the one Show, so a mode that read the wrong source would give another first
// address.
TEST_P(FirstAddressTest, GridStartsWhereTheModeSaysWithinMemory) {
  const FirstAddressCase& c = GetParam();
  cpu()->pc = c.pc;
  cpu()->last_access = c.last_access;
  parts(window).address_input->value(c.typed);
  grid()->monitor_mode = c.mode;
  Show();

  EXPECT_EQ(grid()->first_address, c.first);
  EXPECT_EQ(label_of(grid()->address_cells[0]), seven_digits(c.first));
  EXPECT_EQ(label_of(grid()->address_cells[31]), seven_digits(c.first + 31));
  // Without the focus, the input is rewritten to the address really shown: "12abc" turns into
  // "12", and "1048575" into "1048544".
  EXPECT_EQ(std::string(parts(window).address_input->value()), std::to_string(c.first));
}

// The modes that follow the machine put their address on row 16 and then keep the grid within
// memory: 10000 - 16 = 9984, 5 - 16 is raised to 0, and 1048575 - 16 = 1048559 is lowered to
// 1048544. An access outside the mode's own area shows the start of that area, 2000 for the stack
// and 0 for video. User mode puts the typed address on the first row, so only the limits of memory
// change it.
INSTANTIATE_TEST_SUITE_P(
    MonitorModes, FirstAddressTest,
    ::testing::Values(
        FirstAddressCase{"PcAt10000", MemoryRegion::kProgramCounter, 10000, -1, "", 9984},
        FirstAddressCase{"PcNearZero", MemoryRegion::kProgramCounter, 5, -1, "", 0},
        FirstAddressCase{"PcAtLastByte", MemoryRegion::kProgramCounter, 1048575, -1, "", 1048544},
        FirstAddressCase{"MemBeforeAnyAccess", MemoryRegion::kMemoryAccess, 0, -1, "", 0},
        FirstAddressCase{"MemAtLastByte", MemoryRegion::kMemoryAccess, 0, 1048575, "", 1048544},
        FirstAddressCase{"StackAccess", MemoryRegion::kStack, 0, 3000, "", 2984},
        FirstAddressCase{"StackOutsideStackArea", MemoryRegion::kStack, 0, 10000, "", 2000},
        FirstAddressCase{"VideoLastCell", MemoryRegion::kVideo, 0, 1999, "", 1983},
        FirstAddressCase{"VideoOutsideVideo", MemoryRegion::kVideo, 0, 2000, "", 0},
        FirstAddressCase{"UserLastByte", MemoryRegion::kUser, 0, -1, "1048575", 1048544},
        FirstAddressCase{"UserNegative", MemoryRegion::kUser, 0, -1, "-7", 0},
        FirstAddressCase{"UserDigitsThenText", MemoryRegion::kUser, 0, -1, "12abc", 12}),
    [](const ::testing::TestParamInfo<FirstAddressCase>& info) { return info.param.name; });

TEST_F(MemoryRegionTest, AddressColumnColoursVideoStackAndProgramMemory) {
  struct Case {
    const char* typed;
    int row;
    int address;
    Fl_Color color;
    Rgb drawn;
  };
  // Each pair sits on both sides of a border, on rows 15 and 16: 1984 + 15 = 1999 is the last
  // video byte and 2000 the first of the stack, 9999 is the last of the stack and 10000 the first
  // of the program.
  const Case cases[] = {
      {"1984", 15, 1999, fl_rgb_color(120, 0, 0), kDarkRed},
      {"1984", 16, 2000, FL_BLUE, kBlue},
      {"9984", 15, 9999, FL_BLUE, kBlue},
      {"9984", 16, 10000, FL_BLACK, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    parts(window).address_input->value(c.typed);
    Show();
    Fl_Box* cell = grid()->address_cells[c.row];
    EXPECT_EQ(label_of(cell), seven_digits(c.address));
    EXPECT_EQ(cell->color(), c.color);
    EXPECT_EQ(cell->labelcolor(), FL_WHITE);
    EXPECT_EQ(Fill(cell), c.drawn);
  }
}

TEST_F(MemoryRegionTest, MarksTheProgramCounterRowAndTheLastWriteAndRead) {
  ProgramBuilder program(window, ":start\nload A, #7   ; seven\nend\n");
  // The builder ties addresses to pieces of the source text. The load takes 7 bytes, so "end"
  // belongs to 10007.
  program.Label(10000, ":start").Line(10000, "load A").Line(10007, "end");
  cpu()->memory[10000] = 17;
  cpu()->pc = 10000;
  cpu()->last_write = 10003;
  cpu()->last_read = 10005;
  grid()->monitor_mode = MemoryRegion::kProgramCounter;
  Show();

  // Every row below is an address minus 9984: the program counter is on 16, the write at 10003 on
  // 19, the read at 10005 on 21 and the end statement on 23.
  ASSERT_EQ(grid()->first_address, 9984);
  // The program counter's row: value and both text cells yellow with black text.
  EXPECT_EQ(label_of(grid()->value_cells[16]), "017");
  EXPECT_EQ(label_of(grid()->line_cells[16]), "load A, #7");
  EXPECT_EQ(label_of(grid()->label_cells[16]), ":start");
  for (Fl_Box* cell : {grid()->value_cells[16], grid()->line_cells[16], grid()->label_cells[16]}) {
    EXPECT_EQ(cell->color(), FL_YELLOW);
    EXPECT_EQ(cell->labelcolor(), FL_BLACK);
    EXPECT_EQ(Fill(cell), kYellow);
  }
  // The written byte green, the read byte cyan; the later of the two rows is the accessed cell.
  EXPECT_EQ(Fill(grid()->value_cells[19]), kGreen);
  EXPECT_EQ(grid()->value_cells[19]->labelcolor(), FL_WHITE);
  EXPECT_EQ(Fill(grid()->value_cells[21]), kCyan);
  EXPECT_EQ(grid()->value_cells[21]->labelcolor(), FL_BLACK);
  // access_cell counts 20 for each row, so row 21 gives 420.
  EXPECT_EQ(parts(window).access_cell, 21 * 20);
  EXPECT_EQ(parts(window).access_address, 10005);
  // Rows without marks stay black; the end statement's row is not the program counter's.
  EXPECT_EQ(Fill(grid()->value_cells[17]), kBlack);
  EXPECT_EQ(label_of(grid()->line_cells[23]), "end");
  EXPECT_EQ(Fill(grid()->line_cells[23]), kBlack);
  EXPECT_EQ(grid()->line_cells[23]->labelcolor(), FL_WHITE);
}

// The write colour wins when one byte carries both marks. Address 3000 is on row 10 of a grid that
// starts at 2990, hence the access cell of 10 * 20 = 200.
TEST_F(MemoryRegionTest, ByteBothWrittenAndReadShowsGreen) {
  cpu()->last_write = 3000;
  cpu()->last_read = 3000;
  parts(window).address_input->value("2990");
  Show();
  EXPECT_EQ(Fill(grid()->value_cells[10]), kGreen);
  EXPECT_EQ(parts(window).access_cell, 200);
  EXPECT_EQ(parts(window).access_address, 3000);
}

// 10000 has a label but no line, so both of its text cells stay empty; 10002 has both and shows
// both. The blank and the tab before the semicolon must go along with the comment.
TEST_F(MemoryRegionTest, LineTextStopsBeforeItsCommentAndLabelAloneIsNotShown) {
  ProgramBuilder program(window, ":alone\n:here\nadd B, #1 \t; one more\nend");
  program.Label(10000, ":alone").Label(10002, ":here").Line(10002, "add B");
  parts(window).address_input->value("10000");
  Show();
  EXPECT_EQ(label_of(grid()->line_cells[0]), "");
  EXPECT_EQ(label_of(grid()->label_cells[0]), "");
  EXPECT_EQ(label_of(grid()->line_cells[2]), "add B, #1");
  EXPECT_EQ(label_of(grid()->label_cells[2]), ":here");
}

TEST_F(MemoryRegionTest, RowThatShowedTheProgramCounterTurnsBlackWithoutText) {
  ProgramBuilder program(window, "load A, #1\nend\n");
  program.Line(10000, "load A").Line(10007, "end");
  cpu()->pc = 10000;
  parts(window).address_input->value("9984");
  Show();
  ASSERT_EQ(grid()->line_cells[16]->color(), FL_YELLOW);

  // The same widgets now stand for other addresses, row 16 for 20016, while pc is still 10000. The
  // yellow must be taken back even though the row has no text to draw.
  parts(window).address_input->value("20000");
  Show();
  EXPECT_EQ(label_of(grid()->line_cells[16]), "");
  EXPECT_EQ(grid()->line_cells[16]->color(), FL_BLACK);
  EXPECT_EQ(Fill(grid()->line_cells[16]), kBlack);
  EXPECT_EQ(Fill(grid()->value_cells[16]), kBlack);
}

TEST_F(MemoryRegionTest, KeepsItsCellsWhileDisplaysAreOff) {
  parts(window).address_input->value("500");
  Show();
  parts(window).display_enabled = 0;
  parts(window).address_input->value("9000");
  // A bare redraw request is used here, not Show: drawing alone must not take over the new
  // address, 9000, while displays are off.
  grid()->redraw();
  pump_events();
  EXPECT_EQ(grid()->first_address, 500);
  EXPECT_EQ(label_of(grid()->address_cells[0]), "0000500");
}

// user_address and first can differ: the grid stops at 1048544, but the user address may be
// further on, as after a Page Down from 1048530.
struct NavigationCase {
  const char* name;
  int start;
  int event;  // FL_KEYBOARD or FL_MOUSEWHEEL
  int key_or_wheel;
  int user_address;
  int first;
};

void PrintTo(const NavigationCase& c, std::ostream* os) {
  *os << c.name;
}

class NavigationTest : public MemoryRegionTest,
                       public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, KeysAndWheelMoveTheUserAddress) {
  const NavigationCase& c = GetParam();
  grid()->user_address = c.start;
  grid()->UpdateAbsolute();
  // FLTK keeps the details of the current event in these globals. Since handle is called directly,
  // they must be filled in first, or it would see the values of an earlier event.
  if (c.event == FL_KEYBOARD) {
    Fl::e_keysym = c.key_or_wheel;
  } else {
    Fl::e_dx = 0;
    Fl::e_dy = c.key_or_wheel;
  }
  // A return of 1 tells FLTK that the widget used the event, also when the address is already at
  // its limit and does not move.
  EXPECT_EQ(grid()->handle(c.event), 1);
  Show();

  EXPECT_EQ(grid()->user_address, c.user_address);
  EXPECT_EQ(grid()->first_address, c.first);
  EXPECT_EQ(std::string(parts(window).address_input->value()), std::to_string(c.first));
}

// A page is 32 addresses and a wheel notch is one. Page Down from 1048530 gives 1048562, still
// inside memory and so kept; from 1048560 it would give 1048592, past the end, and becomes
// 1048544.
INSTANTIATE_TEST_SUITE_P(
    PagingAndWheel, NavigationTest,
    ::testing::Values(
        NavigationCase{"PageUpNearTop", 10, FL_KEYBOARD, FL_Page_Up, 0, 0},
        NavigationCase{"PageUp", 100, FL_KEYBOARD, FL_Page_Up, 68, 68},
        NavigationCase{"PageDownNearEnd", 1048530, FL_KEYBOARD, FL_Page_Down, 1048562, 1048544},
        NavigationCase{"PageDownPastEnd", 1048560, FL_KEYBOARD, FL_Page_Down, 1048544, 1048544},
        NavigationCase{"Home", 5000, FL_KEYBOARD, FL_Home, 0, 0},
        NavigationCase{"End", 5000, FL_KEYBOARD, FL_End, 1048544, 1048544},
        NavigationCase{"WheelDown", 1048543, FL_MOUSEWHEEL, 1, 1048544, 1048544},
        NavigationCase{"WheelDownAtLimit", 1048544, FL_MOUSEWHEEL, 1, 1048544, 1048544},
        NavigationCase{"WheelUp", 5, FL_MOUSEWHEEL, -1, 4, 4},
        NavigationCase{"WheelUpAtZero", 0, FL_MOUSEWHEEL, -1, 0, 0}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

TEST_F(MemoryRegionTest, ClickTakesTheKeyboardFocus) {
  // The focus starts on another widget, so the last check cannot pass unless the click moved it.
  Fl::focus(parts(window).address_input);
  EXPECT_EQ(grid()->handle(FL_PUSH), 1);
  EXPECT_EQ(Fl::focus(), grid());
}

// The grid still follows the program counter to 50000 - 16 = 49984; only the rewriting of the
// input is held back while it has the focus.
TEST_F(MemoryRegionTest, AddressInputKeepsWhatTheUserIsTyping) {
  Fl::focus(parts(window).address_input);
  parts(window).address_input->value("123");
  grid()->monitor_mode = MemoryRegion::kProgramCounter;
  cpu()->pc = 50000;
  Show();
  EXPECT_EQ(grid()->first_address, 49984);
  EXPECT_EQ(std::string(parts(window).address_input->value()), "123");
}

TEST(TrimTrailingSpaces, RemovesBlanksAndTabsButNeverTheFirstCharacter) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"load A, #1 \t ", "load A, #1"}, {"a b", "a b"}, {"   ", " "}, {"\t", "\t"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The trimming works in place, so each literal is copied into a writable buffer first.
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    trim_trailing_spaces(text);
    EXPECT_STREQ(text, c.trimmed);
  }
}
