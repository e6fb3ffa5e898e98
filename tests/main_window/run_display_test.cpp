// What the window shows while the machine runs: with "Update Mode" off only the video screen
// follows the program until its end instruction; a fast run may present less often, but the
// window shows the machine's state whenever the run pauses.
#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/RunDriver.h"

namespace {

constexpr int kLoad = 1, kBStore = 5, kAdd = 7, kCmp = 15, kIfLt = 19, kEnd = 32;
constexpr int kRegA = 0, kRegB = 1;

const Rgb kGreen{0, 255, 0};

}  // namespace

class RunDisplayTest : public DisplayTest {
 protected:
  // load B #'M'; bstore B (A); load A #7; add A #1; end - the first store shows on the screen.
  void LoadShortProgram() {
    ProgramBuilder program(window, "");
    int at = program.Instruction(10000, kLoad, kImmediate, kRegB, 'M');
    at = program.Instruction(at, kBStore, kRegisterIndirect, kRegB, kRegA);
    at = program.Instruction(at, kLoad, kImmediate, kRegA, 7);
    at = program.Instruction(at, kAdd, kImmediate, kRegA, 1);
    program.Instruction(at, kEnd, 0);
    program.Bounds(10000, at);
    window->run().ProgramLoaded();
  }
  // Writes 'M' into every cell of the screen, counting in A, then ends: 8,003 instructions.
  void LoadScreenFiller() {
    ProgramBuilder program(window, "");
    int at = program.Instruction(10000, kLoad, kImmediate, kRegA, 0);
    at = program.Instruction(at, kLoad, kImmediate, kRegB, 'M');
    const int loop = at;
    at = program.Instruction(at, kBStore, kRegisterIndirect, kRegB, kRegA);
    at = program.Instruction(at, kAdd, kImmediate, kRegA, 1);
    at = program.Instruction(at, kCmp, kImmediate, kRegA, 2000);
    at = program.Instruction(at, kIfLt, kLabelScheme, 0, loop);
    program.Instruction(at, kEnd, 0);
    program.Bounds(10000, at);
    window->run().ProgramLoaded();
  }
  void Step() {
    click(parts(window).step_button);
    ASSERT_TRUE(pump_until([&] { return !Fl::has_timeout(cpu_step, window); }));
    pump_events();
  }
  std::vector<unsigned char> Shown(Fl_Widget* w) {
    return read_shown_pixels(window, w->x(), w->y(), w->w(), w->h());
  }
  std::vector<unsigned char> Redrawn(Fl_Widget* w) {
    return read_pixels(window, w->x(), w->y(), w->w(), w->h());
  }
  std::vector<unsigned char> ShownWindow() {
    return read_shown_pixels(window, 0, 0, window->w(), window->h());
  }
  std::vector<unsigned char> RedrawnWindow() {
    return read_pixels(window, 0, 0, window->w(), window->h());
  }
};

// A single step is a pause of the run: with Update Mode off too, it shows everything.
TEST_F(RunDisplayTest, UpdateModeOffStillShowsEachSingleStep) {
  LoadShortProgram();
  window->run().SetDelay(0);
  parts(window).update_mode_button->value(0);
  parts(window).update_mode_button->do_callback();
  parts(window).memory_region->monitor_mode = MemoryRegion::kProgramCounter;
  pump_events();
  Fl_Output* a = parts(window).int_register_outputs[kRegA];
  const auto register_before = Redrawn(a);
  const auto grid_before = Redrawn(parts(window).memory_region);

  Step();  // load B
  Step();  // bstore: 'M' at cell 0
  Step();  // load A #7
  EXPECT_EQ(parts(window).display_enabled, 1);
  EXPECT_STREQ(a->value(), "7");
  EXPECT_FALSE(Redrawn(a) == register_before);
  EXPECT_FALSE(Redrawn(parts(window).memory_region) == grid_before);
  const MyScreen* screen = parts(window).screen;
  Picture cell = take_picture(window, screen->x() + 6, screen->y() + 6, 8, 12);
  EXPECT_TRUE(cell.contains(kGreen));

  Step();  // add
  Step();  // end
  EXPECT_EQ(parts(window).display_enabled, 1);
  EXPECT_STREQ(a->value(), "8");
  EXPECT_FALSE(Redrawn(a) == register_before);
  EXPECT_FALSE(Redrawn(parts(window).memory_region) == grid_before);
}

TEST_F(RunDisplayTest, FastRunShowsTheFinalStateAtItsEnd) {
  for (int update_mode : {1, 0}) {
    SCOPED_TRACE(update_mode);
    LoadScreenFiller();
    window->run().SetDelay(0);
    parts(window).update_mode = update_mode;
    parts(window).memory_region->monitor_mode = MemoryRegion::kVideo;
    click(parts(window).execute_button);
    ASSERT_TRUE(pump_until([&] { return cpu()->started == 0; }, 60.0));
    EXPECT_STREQ(parts(window).int_register_outputs[kRegA]->value(), "2000");
    EXPECT_TRUE(ShownWindow() == RedrawnWindow());
  }
}

// With Update Mode off as well: the registers, grid and listing catch up when Stop is pressed.
TEST_F(RunDisplayTest, FastRunShowsTheStoppedStateWhenStopped) {
  for (int update_mode : {1, 0}) {
    SCOPED_TRACE(update_mode);
    LoadScreenFiller();
    window->run().SetDelay(0);
    parts(window).update_mode = update_mode;
    click(parts(window).execute_button);
    // Stop arrives as the user's click would: handled in the event pump of a step.
    Fl::add_timeout(
        0.05, [](void* data) { stop_cb(nullptr, data); }, window);
    ASSERT_TRUE(pump_until([&] { return cpu()->halted == 1; }, 60.0));
    pump_events();
    const int a = cpu()->int_registers[kRegA];
    EXPECT_GT(a, 0);
    EXPECT_EQ(std::string(parts(window).int_register_outputs[kRegA]->value()), std::to_string(a));
    EXPECT_TRUE(ShownWindow() == RedrawnWindow());
    click(parts(window).step_button);  // ends the idling run chain
  }
}

// A fast run presents at most once per display frame; what it holds back is shown as soon as the
// run pauses, also where only the window itself draws (the data-flow arrow). At the end
// instruction nothing but the buttons asks for a redraw.
TEST_F(RunDisplayTest, HeldBackPresentationIsShownWhenTheRunPauses) {
  auto gap = [&] { return Picture{180, 0, 24, 700, read_shown_pixels(window, 180, 0, 24, 700)}; };
  window->run().SetDelay(0);
  cpu()->started = 1;
  cpu()->halted = 0;
  pump_for(0.05);  // a frame has passed since the last presentation

  // An instruction that copied A into B, presented; then the next one's marks, presented within
  // the same frame: held back.
  window->MarksCleared();
  window->ReadFrom(MachineObserver::Place::kIntRegister, 0);
  window->WrittenTo(MachineObserver::Place::kIntRegister, 1);
  window->PresentMachine();
  Fl::flush();
  window->MarksCleared();
  window->PresentMachine();
  Fl::flush();

  cpu()->started = 0;  // the end instruction was reached
  parts(window).execute_button->activate();
  parts(window).stop_button->deactivate();
  EXPECT_FALSE(gap().contains(kGreen));
  EXPECT_TRUE(ShownWindow() == RedrawnWindow());
}
