// The "ASCII View" window follows a running program: the machine redraws it after every
// instruction, and only that redraw brings the new bytes onto the screen here.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MainWindowParts.h"
#include "MemoryViewFixture.h"
#include "machine/CPU.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/memory_inspector/MemoryButton.h"
#include "ui/memory_inspector/MemoryView.h"

// Last: the drawing header brings in X11 names that clash with the test framework's.
#include <FL/fl_draw.H>

namespace {

constexpr int kProgram = 10000;
constexpr int kData = 20000;

std::string label_of(Fl_Widget* w) {
  return w->label() ? w->label() : "";
}

// What the view's window shows on the screen at a widget, without asking for any drawing first.
std::vector<unsigned char> pixels_on_screen(MemoryView* view, Fl_Widget* widget) {
  view->make_current();
  std::vector<unsigned char> pixels(static_cast<size_t>(widget->w()) * widget->h() * 3);
  fl_read_image(pixels.data(), widget->x(), widget->y(), widget->w(), widget->h());
  return pixels;
}

class FollowingRunTest : public MemoryViewTest {
 protected:
  // load A, #65 / bstore A, 20000 / add A, #1 / bstore A, 20001 / end
  void LoadProgram() {
    // clang-format off
    const unsigned char code[] = {
        10, 0, 0, 65, 0, 0, 0,                           // load A, #65
        53, 0, 0, kData & 0xFF, kData >> 8, 0, 0,        // bstore A, 20000 (direct)
        70, 0, 0, 1, 0, 0, 0,                            // add A, #1
        53, 0, 0, (kData + 1) & 0xFF, kData >> 8, 0, 0,  // bstore A, 20001
        0x40, 0x01,                                      // end
    };
    // clang-format on
    std::memcpy(memory() + kProgram, code, sizeof code);
    CPU* cpu = window->machine();
    cpu->program_start = cpu->pc = kProgram;
    cpu->program_end = kProgram + 28;
    window->run().SetDelay(0);
    window->run().ProgramLoaded();
  }

  // One press of "Step": one instruction, then the machine halts.
  void StepOnce() {
    click(parts(window).step_button);
    ASSERT_TRUE(pump_until([&] { return !Fl::has_timeout(cpu_step, window); }));
    pump_events();
  }
};

TEST_F(FollowingRunTest, EachStepShowsTheBytesItStored) {
  LoadProgram();
  Open(kData);
  // Wait until the display has mapped the window and shows its cells steadily.
  ASSERT_TRUE(pump_until([&] {
    std::vector<unsigned char> before = pixels_on_screen(view, CellAt(kData + 1));
    pump_for(0.05);
    return pixels_on_screen(view, CellAt(kData + 1)) == before &&
           std::count(before.begin(), before.end(), 0) > 100;
  }));
  std::vector<unsigned char> first_before = pixels_on_screen(view, CellAt(kData));
  std::vector<unsigned char> second_before = pixels_on_screen(view, CellAt(kData + 1));

  StepOnce();  // load: nothing stored yet
  EXPECT_EQ(label_of(CellAt(kData)), "000");
  StepOnce();  // bstore 20000
  EXPECT_EQ(label_of(CellAt(kData)), "A");
  EXPECT_EQ(label_of(CellAt(kData + 1)), "000");
  EXPECT_NE(pixels_on_screen(view, CellAt(kData)), first_before);
  EXPECT_EQ(pixels_on_screen(view, CellAt(kData + 1)), second_before);
  StepOnce();  // add
  StepOnce();  // bstore 20001
  EXPECT_EQ(label_of(CellAt(kData + 1)), "B");
  EXPECT_NE(pixels_on_screen(view, CellAt(kData + 1)), second_before);
}

TEST_F(FollowingRunTest, AContinuousRunLeavesTheViewShowingMemory) {
  LoadProgram();
  Open(kData);
  click(parts(window).execute_button);
  ASSERT_TRUE(pump_until([&] { return window->machine()->started == 0; }));
  pump_events();
  EXPECT_EQ(label_of(CellAt(kData)), "A");
  EXPECT_EQ(label_of(CellAt(kData + 1)), "B");
}

}  // namespace
