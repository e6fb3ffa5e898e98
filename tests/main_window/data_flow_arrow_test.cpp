// The data-flow arrow between the register outputs and the memory grid: its colour, the stub
// at the source, the head at the destination, the connector at x = 190, and the memory end just
// above or below the grid when the accessed cell is not shown.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGap{40, 40, 40};  // the window's background between registers and grid

// The register A output lies at y 45..64 and B at 67..86; their middles are 55 and 77.
constexpr int kMiddleA = 55;
constexpr int kMiddleB = 77;
constexpr int kConnectorX = 192;

}  // namespace

class DataFlowArrowTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    parts(window).address_input->value("0");  // the grid shows 0..31
  }
  Fl_Widget* A() const { return parts(window).int_register_outputs[0]; }
  Fl_Widget* B() const { return parts(window).int_register_outputs[1]; }
  MemoryRegion* grid() const { return parts(window).memory_region; }
  // Sends the reports the machine sends for an instruction that read one widget's place, wrote
  // another's and reached address last, and lets the window present them.
  void Mark(Fl_Widget* read, Fl_Widget* write, int address) {
    window->MarksCleared();
    if (read) window->ReadFrom(PlaceOf(read), IndexOf(read));
    if (write) window->WrittenTo(PlaceOf(write), IndexOf(write));
    window->MemoryAccessed(address);
    pump_events();
  }
  MachineObserver::Place PlaceOf(Fl_Widget* w) const {
    return w == grid() ? MachineObserver::Place::kMemory : MachineObserver::Place::kIntRegister;
  }
  int IndexOf(Fl_Widget* w) const { return w == B() ? 1 : 0; }
  // The pixels of the gap between the register outputs and the grid, over the window's height.
  Picture Gap() { return take_picture(window, 180, 0, 24, 700); }
};

TEST_F(DataFlowArrowTest, RegisterToRegisterIsGreenFromStubToLeftArrow) {
  Mark(A(), B(), -1);
  Picture gap = Gap();
  EXPECT_EQ(gap.at(185, kMiddleA + 2), kGreen);         // stub at A's right edge
  EXPECT_EQ(gap.at(kConnectorX, 66), kGreen);           // connector between the two
  EXPECT_EQ(gap.at(kConnectorX, kMiddleA - 1), kGap);   // ...starting at A's middle
  EXPECT_EQ(gap.at(kConnectorX, kMiddleB + 10), kGap);  // ...ending at B's arrow head
  EXPECT_EQ(gap.at(185, kMiddleB + 2), kGreen);         // arrow head at B
  EXPECT_EQ(gap.at(185, kMiddleA + 10), kGap);
  EXPECT_FALSE(gap.contains(kRed));
  EXPECT_FALSE(gap.contains(kBlue));
}

TEST_F(DataFlowArrowTest, LoadFromAShownCellIsRedFromTheCellsRow) {
  cpu()->last_read = 5;
  Mark(grid(), A(), 5);
  Picture gap = Gap();
  const int row_middle = 45 + 5 * 20 + 10;
  EXPECT_EQ(gap.at(199, row_middle + 2), kRed);  // stub left of the cell's row
  EXPECT_EQ(gap.at(kConnectorX, 100), kRed);
  EXPECT_EQ(gap.at(kConnectorX, row_middle + 5), kGap);
  EXPECT_EQ(gap.at(185, kMiddleA + 2), kRed);  // arrow head at A
  EXPECT_EQ(parts(window).access_cell, 100);
  EXPECT_FALSE(gap.contains(kGreen));
}

TEST_F(DataFlowArrowTest, MemoryEndFoundByTheArrowWhenTheGridDidNotMarkTheCell) {
  Mark(grid(), A(), 7);  // the machine recorded no read for the grid to colour
  Picture gap = Gap();
  EXPECT_EQ(parts(window).access_cell, 140);
  EXPECT_EQ(gap.at(199, 45 + 140 + 10 + 2), kRed);
}

TEST_F(DataFlowArrowTest, StoreIntoAShownCellIsBlueWithARightArrowAtTheRow) {
  cpu()->last_write = 20;
  Mark(B(), grid(), 20);
  Picture gap = Gap();
  const int row_middle = 45 + 20 * 20 + 10;
  EXPECT_EQ(gap.at(185, kMiddleB + 2), kBlue);  // stub at B
  EXPECT_EQ(gap.at(kConnectorX, 300), kBlue);
  Picture head = take_picture(window, 196, row_middle - 2, 7, 9);
  EXPECT_TRUE(head.contains(kBlue));
  EXPECT_FALSE(gap.contains(kRed));
}

TEST_F(DataFlowArrowTest, AccessAboveTheGridEndsElevenPixelsAboveItWithoutStub) {
  parts(window).address_input->value("100");
  Mark(grid(), A(), 99);
  Picture gap = Gap();
  EXPECT_EQ(gap.at(kConnectorX, 45 - 11), kRed);
  EXPECT_EQ(gap.at(kConnectorX, 45 - 12), kGap);
  EXPECT_EQ(gap.at(kConnectorX, kMiddleA + 4), kRed);
  EXPECT_EQ(gap.at(199, 45 - 11 + 2), kGap);  // no stub at the grid
  EXPECT_EQ(parts(window).access_cell, -1);
}

TEST_F(DataFlowArrowTest, AccessJustBelowTheGridEndsNinePixelsBelowIt) {
  parts(window).address_input->value("100");
  Mark(grid(), A(), 132);  // the address just after the last shown one
  Picture gap = Gap();
  const int bottom = 45 + 641;
  EXPECT_EQ(gap.at(kConnectorX, kMiddleA), kRed);
  EXPECT_EQ(gap.at(kConnectorX, bottom + 9 + 4), kRed);
  EXPECT_EQ(gap.at(kConnectorX, kMiddleA - 8), kGap);  // above A's arrow head
  EXPECT_EQ(parts(window).access_cell, -1);
}

TEST_F(DataFlowArrowTest, NoArrowWithOnlyOneEndOrTheSameWidgetTwice) {
  const struct {
    const char* name;
    Fl_Widget* read;
    Fl_Widget* write;
  } cases[] = {{"read only", A(), nullptr},
               {"write only", nullptr, B()},
               {"same register", A(), A()},
               {"grid only", grid(), nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mark(c.read, c.write, 5);
    Picture gap = Gap();
    EXPECT_FALSE(gap.contains(kRed));
    EXPECT_FALSE(gap.contains(kGreen));
    EXPECT_FALSE(gap.contains(kBlue));
  }
}
