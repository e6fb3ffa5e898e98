// Hovering over a cell of the memory view and editing memory through its panel.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <cstring>
#include <string>
#include <vector>

#include "MemoryViewFixture.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {

// A widget without a label returns null, which must not reach the std::string constructor.
// Returning a string also makes EXPECT_EQ compare characters instead of pointers.
std::string label_of(Fl_Widget* w) {
  return w->label() ? w->label() : "";
}

// The widgets that appear and vanish together when editing starts and ends. The information box is
// not among them, since it is emptied rather than hidden.
std::vector<Fl_Widget*> panel(MemoryView* view) {
  return {view->address_output, view->cancel_button, view->byte_input,
          view->integer_input,  view->float_input,   view->string_input};
}

// Looks at each widget's own visible flag, not at whether its window is on the screen, and names
// the widget by its label on failure.
void expect_panel_visible(MemoryView* view, bool visible) {
  for (Fl_Widget* w : panel(view)) EXPECT_EQ(w->visible() != 0, visible) << label_of(w);
}

// Widens to int so that failures print numbers instead of characters. The range is not checked:
// address + count may reach 1048576 but not pass it.
std::vector<int> bytes_at(const unsigned char* memory, int address, int count) {
  return std::vector<int>(memory + address, memory + address + count);
}

// Finds the field by its label, which lets the parameter tables name fields as text. An unknown
// name gives null.
Fl_Input* field_named(MemoryView* view, const std::string& name) {
  for (Fl_Input* f : {view->byte_input, view->integer_input, view->float_input, view->string_input})
    if (label_of(f) == name) return f;
  return nullptr;
}

}  // namespace

// The bytes are in memory before the view opens, and the hovered cell is the sixth of the first
// row. The last check shows that hovering leaves no access mark on the machine.
TEST_F(MemoryViewTest, HoveringShowsTheCellsInformation) {
  const unsigned char bytes[] = {0x41, 0x42, 0x43, 0x44};
  std::memcpy(memory() + 10005, bytes, 4);
  Open(10000);
  Hover(CellAt(10005));
  EXPECT_EQ(label_of(view->info_box),
            "Address: 10005\nASCII: 65\nChar: A\nUnsigned Short Int: 16961\nShort Int: 16961\n"
            "Unsigned Int: 1145258561\nInt: 1145258561\nFloat: 781.035217\n");
  expect_panel_visible(view, false);
  EXPECT_EQ(window->machine()->last_access, -1);
}

// A row header is not a cell, so hovering over it must not clear the box. Calling rfind with
// position 0 tests for a prefix, and the newline in it keeps "Address: 7" from matching "Address:
// 70".
TEST_F(MemoryViewTest, LeavingTheGridKeepsTheLastInformation) {
  Open(0);
  Hover(CellAt(7));
  Hover(view->address_labels[3]);
  EXPECT_EQ(label_of(view->info_box).rfind("Address: 7\n", 0), 0u);
  Hover(CellAt(8));
  EXPECT_EQ(label_of(view->info_box).rfind("Address: 8\n", 0), 0u);
}

// The view cannot start at 1048544, so it opens at 1047936, and 1048575 is its last cell: 1047936
// + 19 * 32 + 31.
TEST_F(MemoryViewTest, HoveringTheLastCellShowsWhatCannotBeRead) {
  memory()[1048575] = 'D';
  Open(1048544);
  Hover(CellAt(1048575));
  EXPECT_EQ(label_of(view->info_box),
            "Address: 1048575\nASCII: 68\nChar: D\nUnsigned Short Int: n/a\nShort Int: n/a\n"
            "Unsigned Int: n/a\nInt: n/a\nFloat: n/a\n");
}

// Hovering first puts text in the information box, so the empty label afterwards proves that the
// click cleared it.
TEST_F(MemoryViewTest, ClickingACellOpensTheEditingPanel) {
  Open(10000);
  Hover(CellAt(10040));
  Click(CellAt(10040));
  EXPECT_EQ(view->editing, 1);
  EXPECT_EQ(view->edit_cell, CellAt(10040));
  EXPECT_EQ(std::string(view->address_output->value()), "10040");
  EXPECT_EQ(label_of(view->info_box), "");
  expect_panel_visible(view, true);
  // The fields start empty.
  for (Fl_Input* f : {view->byte_input, view->integer_input, view->float_input, view->string_input})
    EXPECT_STREQ(f->value(), "");
}

struct Write {
  const char* field;
  const char* text;
  // A string's closing zero counts as one of these bytes, so "AB" has three.
  std::vector<int> bytes;  // at the edited address and after
};

void PrintTo(const Write& c, std::ostream* os) {
  *os << "field " << ::testing::PrintToString(c.field) << ", text "
      << ::testing::PrintToString(c.text) << ", bytes " << ::testing::PrintToString(c.bytes);
}

class WriteTest : public MemoryViewTest, public ::testing::WithParamInterface<Write> {};

TEST_P(WriteTest, EnterWritesTheValueAndTheViewShowsIt) {
  // Covers 40000 to 40015 with a filler that differs from each expected byte, so a write that is
  // too long, too short or misplaced shows up on either side of the edited address.
  std::memset(memory() + 40000, 0x77, 16);
  Open(40000);
  Click(CellAt(40004));
  Fl_Input* field = field_named(view, GetParam().field);
  // Stops the test here, because Type would otherwise be handed a null field.
  ASSERT_NE(field, nullptr);
  Type(field, GetParam().text);
  PressEnter();
  const std::vector<int>& expected = GetParam().bytes;
  EXPECT_EQ(bytes_at(memory(), 40004, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(memory()[40003], 0x77);  // nothing before the address
  EXPECT_EQ(memory()[40004 + expected.size()], 0x77);
  char shown[8];
  // Repeats the view's labelling rule for the first byte: 44 is shown as "," but 0xFB as "251".
  std::snprintf(shown, sizeof shown, expected[0] >= 32 && expected[0] <= 126 ? "%c" : "%03d",
                expected[0]);
  EXPECT_EQ(label_of(CellAt(40004)), shown);
  // The panel stays open for the next value; writing is not a machine access.
  EXPECT_EQ(view->editing, 1);
  expect_panel_visible(view, true);
  EXPECT_EQ(window->machine()->last_write, -1);
  EXPECT_EQ(window->machine()->last_access, -1);
}

// Numbers are read as far as they make sense: blanks and a sign may lead, "12abc" gives 12 and "x"
// gives 0. An integer too large becomes 2147483647, whereas Byte keeps the low eight bits: 300 -
// 256 = 44, and -1 becomes 255. The bytes are little-endian, so 305419896, which is 0x12345678,
// starts with 0x78.
INSTANTIATE_TEST_SUITE_P(
    Fields, WriteTest,
    ::testing::Values(Write{"Integer", "-5", {0xFB, 0xFF, 0xFF, 0xFF}},
                      Write{"Integer", "  +305419896", {0x78, 0x56, 0x34, 0x12}},
                      Write{"Integer", "99999999999", {0xFF, 0xFF, 0xFF, 0x7F}},  // saturates
                      Write{"Integer", "12abc", {12, 0, 0, 0}}, Write{"Integer", "x", {0, 0, 0, 0}},
                      Write{"Float", "1.5", {0x00, 0x00, 0xC0, 0x3F}},
                      Write{"Float", "-2.5e1", {0x00, 0x00, 0xC8, 0xC1}},
                      Write{"Float", "0x1p3", {0x00, 0x00, 0x00, 0x41}},
                      Write{"Float", "inf", {0x00, 0x00, 0x80, 0x7F}},
                      Write{"Float", "1e300", {0x00, 0x00, 0x80, 0x7F}},  // beyond floats: infinity
                      Write{"Float", "abc", {0, 0, 0, 0}}, Write{"String", "AB", {65, 66, 0}},
                      Write{"String", "", {0}}, Write{"Byte", "65", {65}},
                      Write{"Byte", "300", {44}}, Write{"Byte", "-1", {255}},
                      Write{"Byte", "q", {0}}));

// Many bit patterns are NaN, so this can't be a row of exact bytes in the table above. Only a NaN
// differs from itself.
TEST_F(MemoryViewTest, FloatNanIsWrittenAsANan) {
  Open(40000);
  Click(CellAt(40000));
  Type(view->float_input, "nan");
  PressEnter();
  float value;
  std::memcpy(&value, memory() + 40000, sizeof value);
  EXPECT_TRUE(value != value);
}

// Uses one click for both values, since the panel stays open. The integer leaves FB FF FF FF, then
// the byte replaces only the first of them.
TEST_F(MemoryViewTest, SeveralValuesOneAfterAnother) {
  Open(40000);
  Click(CellAt(40010));
  Type(view->integer_input, "-5");
  PressEnter();
  Type(view->byte_input, "7");
  PressEnter();
  EXPECT_EQ(bytes_at(memory(), 40010, 4), (std::vector<int>{7, 0xFF, 0xFF, 0xFF}));
  // Enter on an unchanged field writes again.
  memory()[40010] = 0;
  // Enter goes to the focused widget, so the byte field must hold the focus. Zeroing the byte
  // beforehand makes the second write visible.
  Fl::focus(view->byte_input);
  PressEnter();
  EXPECT_EQ(memory()[40010], 7);
}

struct EndWrite {
  int address;
  const char* field;
  const char* text;
  bool written;
};

void PrintTo(const EndWrite& c, std::ostream* os) {
  *os << "address " << ::testing::PrintToString(c.address) << ", field "
      << ::testing::PrintToString(c.field) << ", text " << ::testing::PrintToString(c.text)
      << ", written " << ::testing::PrintToString(c.written);
}

class EndWriteTest : public MemoryViewTest, public ::testing::WithParamInterface<EndWrite> {};

// A write whose bytes (for a string: with its zero byte) would not leave the last byte of memory
// free writes nothing.
TEST_P(EndWriteTest, WritesNearTheEndOfMemory) {
  // Marks the last eight bytes, 1048568 to 1048575, which cover each address in the table up to
  // the end of memory.
  std::memset(memory() + 1048568, 0x77, 8);
  Open(1048544);
  const EndWrite& w = GetParam();
  Click(CellAt(w.address));
  Type(field_named(view, w.field), w.text);
  PressEnter();
  std::vector<int> untouched(1048576 - w.address, 0x77);
  // A permitted write only has to change something between the address and the end; a refused one
  // must leave all of it alone, with no partial write.
  if (w.written)
    EXPECT_NE(bytes_at(memory(), w.address, 1048576 - w.address), untouched);
  else
    EXPECT_EQ(bytes_at(memory(), w.address, 1048576 - w.address), untouched);
  EXPECT_EQ(view->editing, 1);
}

// An integer or float at 1048571 ends at 1048574 and is written; at 1048572 it would end at
// 1048575 and is refused. Strings and single bytes may use the last byte: "ABC" with its zero
// fills 1048572 to 1048575, while "ABCD" would need 1048576.
INSTANTIATE_TEST_SUITE_P(Limits, EndWriteTest,
                         ::testing::Values(EndWrite{1048571, "Integer", "1", true},
                                           EndWrite{1048572, "Integer", "1", false},
                                           EndWrite{1048571, "Float", "1", true},
                                           EndWrite{1048572, "Float", "1", false},
                                           EndWrite{1048572, "String", "A", true},
                                           EndWrite{1048572, "String", "ABC", true},
                                           EndWrite{1048572, "String", "ABCD", false},
                                           EndWrite{1048575, "String", "A", false},
                                           EndWrite{1048575, "String", "", true},
                                           EndWrite{1048575, "Byte", "1", true}));

// Pins down the exact bytes of a short string near the end: the character, its zero, and nothing
// beyond. Both changed cells must be relabelled, not just the clicked one.
TEST_F(MemoryViewTest, OneCharacterStringAt1048572) {
  std::memset(memory() + 1048572, 0x77, 4);
  Open(1048544);
  Click(CellAt(1048572));
  Type(view->string_input, "Z");
  PressEnter();
  EXPECT_EQ(bytes_at(memory(), 1048572, 4), (std::vector<int>{'Z', 0, 0x77, 0x77}));
  EXPECT_EQ(label_of(CellAt(1048572)), "Z");
  EXPECT_EQ(label_of(CellAt(1048573)), "000");
}

TEST_F(MemoryViewTest, HoveringWhileEditingLeavesThePanel) {
  Open(0);
  Click(CellAt(100));
  Hover(CellAt(200));
  Hover(CellAt(300));
  EXPECT_EQ(view->editing, 1);
  EXPECT_EQ(label_of(view->info_box), "");
  EXPECT_EQ(std::string(view->address_output->value()), "100");
  expect_panel_visible(view, true);
}

// Leaving the byte field by clicking another cell does not write the "9" to address 100. It stays
// in the field and goes to 250 once Enter is pressed there.
TEST_F(MemoryViewTest, ClickingAnotherCellWhileEditingMovesTheEditing) {
  Open(0);
  Click(CellAt(100));
  Type(view->byte_input, "9");
  Click(CellAt(250));
  EXPECT_EQ(view->edit_cell, CellAt(250));
  EXPECT_EQ(std::string(view->address_output->value()), "250");
  EXPECT_STREQ(view->byte_input->value(), "9");  // the fields keep their text
  Fl::focus(view->byte_input);
  PressEnter();
  EXPECT_EQ(memory()[250], 9);
  EXPECT_EQ(memory()[100], 0);
}

// The editing flag alone tells whether the panel is open, because edit_cell still points to the
// last clicked cell after Cancel. The information box stays empty until the next hover fills it.
TEST_F(MemoryViewTest, CancelClosesThePanelUntilTheNextCell) {
  Open(0);
  Click(CellAt(100));
  Click(view->cancel_button);
  EXPECT_EQ(view->editing, 0);
  expect_panel_visible(view, false);
  EXPECT_EQ(view->edit_cell, CellAt(100));
  EXPECT_EQ(label_of(view->info_box), "");
  Hover(CellAt(120));
  EXPECT_EQ(label_of(view->info_box).rfind("Address: 120\n", 0), 0u);
  expect_panel_visible(view, false);
}

// The panel names the address it writes to; moving the view while it is open must not send the
// value to whatever address the clicked cell shows afterwards.
TEST_F(MemoryViewTest, WritesGoToTheClickedAddressAfterTheViewMoved) {
  Open(0);
  Click(CellAt(100));
  // One notch moves 32 addresses and Page Down 640, hence the start at 672. The clicked cell now
  // shows address 772, so a write that asked the cell for its address would land there instead of
  // at 100.
  Wheel(1);
  Stroke(FL_Page_Down);
  ASSERT_EQ(view->start_address, 672);
  Type(view->byte_input, "42");
  PressEnter();
  EXPECT_EQ(memory()[100], 42);
  EXPECT_EQ(memory()[100 + 672], 0);
  EXPECT_EQ(std::string(view->address_output->value()), "100");
}
