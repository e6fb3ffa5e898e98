// The assemble command from the main window's "Assemble" button and the editor's "Assemble..."
// menu item: the same memory either way, execution buttons that follow the text, and a run that
// goes on while the program is assembled again.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "MainWindowParts.h"
#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {

// The data line comes first, so its 7 lands at address 10000, where the tests look for it.
constexpr const char* kProgram =
    "#I 7\n"
    "load A #65\n"
    "bstore A 0\n"
    "end\n";

class AssembleCommandTest : public EditorTest {
 protected:
  // Returns a copy, so a result taken before a second assembly can be compared after it. The range
  // must lie within the machine's memory.
  std::vector<unsigned char> Memory(int from, int count) {
    return std::vector<unsigned char>(window->machine()->memory + from,
                                      window->machine()->memory + from + count);
  }
  // Leaves the "Assemble" button out, so this is not the exact opposite of NeedsAssembling.
  bool Runnable() {
    return parts(window).execute_button->active() && parts(window).reset_button->active() &&
           parts(window).step_button->active();
  }
};

TEST_F(AssembleCommandTest, ButtonAndMenuGiveTheSameMemory) {
  editor->buffer()->text(kProgram);
  {
    ModalAnswerer no_alert;
    click(parts(window).assemble_button);
    EXPECT_TRUE(no_alert.messages.empty());
  }
  EXPECT_TRUE(Runnable());
  std::vector<unsigned char> from_button = Memory(0, CPU::kMemorySize);
  int start = window->machine()->program_start;
  EXPECT_EQ(window->machine()->memory[10000], 7);

  // Wipes out what the button produced: memory gets a pattern and the execution buttons go off.
  // Whatever matches afterwards, the menu item must have restored, including the bytes outside the
  // program.
  std::memset(window->machine()->memory, 0x5a, CPU::kMemorySize);
  parts(window).execute_button->deactivate();
  parts(window).reset_button->deactivate();
  parts(window).step_button->deactivate();
  {
    ModalAnswerer no_alert;
    Pick("&Assemble/Assemble...");
    EXPECT_TRUE(no_alert.messages.empty());
  }
  EXPECT_TRUE(Runnable());
  EXPECT_EQ(window->machine()->program_start, start);
  EXPECT_TRUE(Memory(0, CPU::kMemorySize) == from_button);
}

TEST_F(AssembleCommandTest, AssemblingTwiceGivesTheSameMemoryWithAFreshCopyOfTheText) {
  editor->buffer()->text(kProgram);
  click(parts(window).assemble_button);
  std::vector<unsigned char> first = Memory(10000, 64);
  click(parts(window).assemble_button);
  EXPECT_EQ(Memory(10000, 64), first);
  EXPECT_STREQ(window->assembled_program()->source_copy, kProgram);
  EXPECT_TRUE(Runnable());
}

TEST_F(AssembleCommandTest, EmptyEditorReportsTheMissingEndAndStaysUnrunnable) {
  // The pattern shows that even a failed assembly clears the program area: these 100 bytes must
  // turn from 0x5a to 0.
  std::memset(window->machine()->memory + 10000, 0x5a, 100);
  ModalAnswerer answerer;
  click(parts(window).assemble_button);
  EXPECT_TRUE(any_contains(answerer.messages, "Error: No end instruction found."));
  EXPECT_EQ(Memory(10000, 100), std::vector<unsigned char>(100, 0));
  EXPECT_FALSE(Runnable());
}

TEST_F(AssembleCommandTest, AFailedAssembleLeavesTheButtonsAsTheyWere) {
  editor->buffer()->text("load Q #1\nend\n");
  ModalAnswerer answerer;
  Pick("&Assemble/Assemble...");
  EXPECT_TRUE(any_contains(answerer.messages, "Error: "));
  EXPECT_TRUE(NeedsAssembling());
}

TEST_F(AssembleCommandTest, AnyChangeAfterAssemblingAsksForAnotherAssemble) {
  editor->buffer()->text(kProgram);
  click(parts(window).assemble_button);
  ASSERT_TRUE(Runnable());
  // One blank is enough, though it changes no instruction: the buttons follow edits to the text,
  // not its meaning.
  Type(" ");
  EXPECT_TRUE(NeedsAssembling());
  EXPECT_TRUE(parts(window).assemble_button->active());
}

TEST_F(AssembleCommandTest, MissingObjectsDoNothing) {
  editor->buffer()->text(kProgram);
  assemble_it(nullptr);
  assemble_it_cb(nullptr, nullptr);
  assemble_cb(nullptr, nullptr);
  MainWindow* owner = editor->main_window;
  // The editor loses its main window for one call only and gets it back before the checks and the
  // teardown.
  editor->main_window = nullptr;
  assemble_it(editor);
  editor->main_window = owner;
  // A successful assembly leaves a copy of the text here, so null shows that none of the calls
  // assembled.
  EXPECT_EQ(window->assembled_program()->source_copy, nullptr);
  EXPECT_FALSE(Runnable());
}

// The user's menu choice lands between two turns of the run, as it does here.
class DuringRun {
 public:
  // The toolkit keeps this object's address and calls check on passes of its event loop. The
  // destructor must remove the same pair of function and pointer, or the loop would call into a
  // dead object.
  explicit DuringRun(std::function<void()> step) : step_(std::move(step)) {
    Fl::add_check(check, this);
  }
  ~DuringRun() { Fl::remove_check(check, this); }

 private:
  static void check(void* self) {
    DuringRun* run = static_cast<DuringRun*>(self);
    // The step picks a menu item, which pumps events and so can run the checks again. The flag
    // keeps the step from starting inside itself.
    if (run->busy_) return;
    run->busy_ = true;
    run->step_();
    run->busy_ = false;
  }
  std::function<void()> step_;
  bool busy_ = false;
};

TEST_F(AssembleCommandTest, AssemblingDuringAContinuousRunDoesNotStopIt) {
  // The program loops without end, adding 1 to A each round, so a growing A proves that the run is
  // alive.
  editor->buffer()->text(
      ":loop\n"
      "add A #1\n"
      "jmp :loop\n"
      "end\n");
  click(parts(window).assemble_button);
  ASSERT_TRUE(Runnable());
  window->run().SetDelay(0);
  parts(window).update_mode_button->value(0);
  // Setting a button's value does not run its callback, so the callback is called by hand.
  parts(window).update_mode_button->do_callback();

  CPU* cpu = window->machine();
  // A reference to the live register, so each look at it sees the current count.
  int& counter = cpu->int_registers[0];
  // Doubles as the phase marker: negative until the program has been assembled during the run.
  int counted_at_assemble = -1;
  bool ran_on = false;
  bool finished = false;
  std::vector<std::string> alerts;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Called again and again while the run goes on. It waits until A passes 5, assembles and notes
  // the count, then waits for more than 5 further rounds: with 8 noted, A must reach 14. The
  // variables it captures by reference are declared before it and so outlive it.
  DuringRun user([&] {
    if (finished) return;
    if (counted_at_assemble < 0 && counter > 5) {
      ModalAnswerer no_alert;
      Pick("&Assemble/Assemble...");
      alerts = no_alert.messages;
      counted_at_assemble = counter;
      return;
    }
    if (counted_at_assemble >= 0 && counter > counted_at_assemble + 5) {
      // Growth alone is not enough: the machine must also count as started and not halted, with
      // "Stop" still available.
      ran_on = cpu->halted == 0 && cpu->started == 1 && parts(window).stop_button->active();
    } else if (std::chrono::steady_clock::now() < deadline) {
      // Keep waiting. Once the deadline has passed, control falls through instead, so a stuck run
      // ends the test with ran_on still false.
      return;
    }
    // Set before the stop is queued, so later checks return at once while the run winds down.
    finished = true;
    // A queued single step ends the run's chain of timeouts and halts the machine.
    Fl::add_timeout(0.0, cpu_step, window);
  });
  parts(window).execute_button->do_callback();
  while (!finished || window->run().running() || window->run().StepQueued()) Fl::wait(0.01);

  EXPECT_GE(counted_at_assemble, 0) << "the run never got going";
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(ran_on) << "the run did not go on after assembling";
}

}  // namespace
