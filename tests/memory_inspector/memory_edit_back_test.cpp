// A memory edit made in the memory view is undone by the main window's "Back": the bytes, the
// view's cells and the main window's grid show the old values again, and Back is active exactly
// while there is something to undo.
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
#include <string>
#include <vector>

#include "MainWindowParts.h"
#include "MemoryViewFixture.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {

constexpr int kFirst = 40000;  // the first address of the view and of the grid
constexpr int kEdited = 40004;
constexpr unsigned char kOld = 0x77;

std::string label_of(Fl_Widget* w) {
  return w->label() ? w->label() : "";
}

class MemoryEditBackTest : public MemoryViewTest {
 protected:
  void SetUp() override {
    MemoryViewTest::SetUp();
    std::memset(memory() + kFirst, kOld, 16);
    parts(window).address_input->value(std::to_string(kFirst).c_str());
    parts(window).address_input->do_callback();
    Open(kFirst);
  }
  // Types into a field of the editing panel of a cell and presses Enter.
  void Edit(int address, Fl_Input* field, const std::string& text) {
    Click(CellAt(address));
    Type(field, text);
    PressEnter();
  }
  void Back() {
    click(parts(window).back_button);
    pump_events();
  }
  // The byte the grid shows at the address, when its row shows that address.
  std::string GridValue(int address) const {
    const MemoryRegion* grid = parts(window).memory_region;
    const int row = address - kFirst;
    if (label_of(grid->address_cells[row]) != "00" + std::to_string(address)) return "elsewhere";
    return label_of(grid->value_cells[row]);
  }
  std::vector<int> Bytes(int address, int count) {
    return std::vector<int>(memory() + address, memory() + address + count);
  }
};

struct FieldEdit {
  const char* name;
  Fl_Input* MemoryView::*field;
  const char* text;
  int length;  // bytes the edit writes
};

void PrintTo(const FieldEdit& c, std::ostream* os) {
  *os << c.name;
}

class MemoryEditBackFieldTest : public MemoryEditBackTest,
                                public ::testing::WithParamInterface<FieldEdit> {};

TEST_P(MemoryEditBackFieldTest, BackRestoresTheOldBytesInMemoryTheViewAndTheGrid) {
  const FieldEdit& edit = GetParam();
  EXPECT_FALSE(parts(window).back_button->active()) << "nothing to undo yet";
  Edit(kEdited, view->*edit.field, edit.text);
  ASSERT_NE(memory()[kEdited], kOld) << "the edit wrote";
  EXPECT_TRUE(parts(window).back_button->active());
  char shown[4];
  std::snprintf(shown, sizeof shown, "%03d", memory()[kEdited]);
  EXPECT_EQ(GridValue(kEdited), shown) << "the grid shows the edit";

  Back();
  EXPECT_EQ(Bytes(kFirst, 16), std::vector<int>(16, kOld));
  for (int a = kEdited; a < kEdited + edit.length; ++a) {
    EXPECT_EQ(label_of(CellAt(a)), "w") << a;  // 0x77 is shown as its character
    EXPECT_EQ(GridValue(a), "119") << a;
  }
  EXPECT_FALSE(parts(window).back_button->active()) << "the edit was all there was";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MemoryEditBackFieldTest,
    ::testing::Values(FieldEdit{"byte", &MemoryView::byte_input, "200", 1},
                      FieldEdit{"integer", &MemoryView::integer_input, "-5", 4},
                      FieldEdit{"float", &MemoryView::float_input, "2.5", 4},
                      FieldEdit{"string", &MemoryView::string_input, "Hi", 3}),
    [](const ::testing::TestParamInfo<FieldEdit>& info) { return info.param.name; });

TEST_F(MemoryEditBackTest, EditsAreUndoneNewestFirstThenTheInstructionsBefore) {
  window->editor_window()->buffer()->text("        load A #7\n        add A #1\n        end\n");
  {
    ModalAnswerer answerer;
    click(parts(window).assemble_button);
  }
  for (int n = 0; n < 2; ++n) {
    click(parts(window).step_button);
    ASSERT_TRUE(pump_until([&] { return !Fl::has_timeout(cpu_step, window); }));
  }
  ASSERT_STREQ(parts(window).int_register_outputs[0]->value(), "8");
  Open(kFirst);
  // The assembly cleared memory: the old bytes are zeros now.
  Edit(kEdited, view->byte_input, "65");
  Edit(kEdited + 1, view->byte_input, "66");
  ASSERT_EQ(Bytes(kEdited, 2), (std::vector<int>{65, 66}));

  Back();
  EXPECT_EQ(Bytes(kEdited, 2), (std::vector<int>{65, 0}));
  EXPECT_EQ(label_of(CellAt(kEdited + 1)), "000");
  EXPECT_EQ(GridValue(kEdited + 1), "000");
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "8") << "the machine did not move";
  Back();
  EXPECT_EQ(Bytes(kEdited, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(label_of(CellAt(kEdited)), "000");
  EXPECT_EQ(GridValue(kEdited), "000");
  EXPECT_TRUE(parts(window).back_button->active()) << "the two steps are still there";
  Back();
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "7") << "now the add is undone";
  EXPECT_EQ(Bytes(kEdited, 2), (std::vector<int>{0, 0}));
}

}  // namespace
