// A monkey at the real window: random presses of the execution, Update Mode and monitor-mode
// buttons, delay changes and re-assemblies, on a program that loops forever and one that stops
// with an error. After every action the run control must still add up. The run is seeded: a
// failure prints the seed, and ZIB_MONKEY_SEED=<seed> replays it; ZIB_MONKEY_SECONDS sets the
// length.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "machine/ObserverList.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

#ifndef ZIB_MONKEY_SECONDS
// Only the fallback length in seconds: a build may define another, and the environment variable of
// the same name, read when the test starts, wins over both.
#define ZIB_MONKEY_SECONDS 20
#endif

namespace {

const char* const kLoopsForever = ":loop\nadd A #1\nstore A 100\njmp :loop\nend\n";
// With A starting at 0, the three looping instructions run 40 times, so the division by zero is
// the 121st instruction: soon reached at delay 0, about two minutes away at 1000 ms.
const char* const kErrs = ":loop\nadd A #1\ncmp A #40\nifne :loop\ndiv A #0\nend\n";
// The comma after #1 makes the assembly fail, which leaves the program stale and the run buttons
// inactive.
const char* const kBroken = ":loop\nadd A #1,\njmp :loop\n";
const int kDelays[] = {0, 1, 25, 1000};

// Counts the instructions the machine begins, beside the window that shows them.
class InstructionCounter : public MachineObserver {
 public:
  void InstructionStarting(const CPU&) override { ++count; }
  long count = 0;
};

// Unset and empty both give the fallback. Text that doesn't begin with a number reads as 0, and
// "20s" reads as 20.
long env_number(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

class RunMonkey : public SimulatorTest {
 protected:
  // The machine takes one observer, so a list stands in for the window and passes events to both
  // the window and the counter. The base class goes first because window is used right after it.
  void SetUp() override {
    SimulatorTest::SetUp();
    observers.Add(window);
    observers.Add(&counter);
    window->machine()->SetObserver(&observers);
  }
  // The list is a member of this fixture, so the window is put back as observer before the base
  // class tears down.
  void TearDown() override {
    window->machine()->SetObserver(window);
    SimulatorTest::TearDown();
  }

  // FLTK matches both the callback and its argument, so this finds the window's pending
  // cpu_execute without relying on what RunDriver says of itself.
  bool chain_armed() {
    return Fl::has_idle(cpu_execute, window) || Fl::has_timeout(cpu_execute, window);
  }

  // An inactive button is skipped, yet act still returns its name, so the history can list presses
  // that did nothing.
  void press_if_active(Fl_Widget* button) {
    if (button->active()) click(button);
  }

  // The answerer must live until the events are pumped, as a failed assembly opens a message that
  // would otherwise wait for a user.
  void assemble(const char* text) {
    ModalAnswerer answerer;
    window->editor_window()->buffer()->text(text);
    click(parts(window).assemble_button);
    pump_events();
  }

  // One random thing a user does.
  std::string act(std::mt19937& random) {
    // Step has two of the eleven cases and the default is the wait. Adding a case or a draw
    // changes what an old seed replays.
    switch (random() % 11) {
      case 0:
        press_if_active(parts(window).execute_button);
        return "Execute";
      case 1:
        press_if_active(parts(window).stop_button);
        return "Stop";
      case 2:
        press_if_active(parts(window).resume_button);
        return "Resume";
      case 3:
      case 4:
        press_if_active(parts(window).step_button);
        return "Step";
      case 5:
        press_if_active(parts(window).reset_button);
        return "Reset";
      case 6:
        parts(window).update_mode_button->value(!parts(window).update_mode_button->value());
        parts(window).update_mode_button->do_callback();
        return "Update Mode";
      case 7: {
        Fl_Light_Button* modes[] = {parts(window).user_mode_button, parts(window).sp_mode_button,
                                    parts(window).pc_mode_button, parts(window).mem_mode_button,
                                    parts(window).vid_mode_button};
        Fl_Light_Button* mode = modes[random() % 5];
        // setonly switches the other radio buttons of the group off but calls no callback, hence
        // the explicit call after it.
        mode->setonly();
        mode->do_callback();
        return std::string("mode ") + mode->label();
      }
      case 8: {
        const std::string delay = std::to_string(kDelays[random() % 4]);
        parts(window).delay_input->value(delay.c_str());
        parts(window).delay_input->do_callback();
        return "delay " + delay;
      }
      case 9: {
        const int which = random() % 5;
        // Of the five values, 0 is the broken text, 1 and 2 the endless loop, 3 and 4 the one
        // ending in an error.
        assemble(which == 0 ? kBroken : which < 3 ? kLoopsForever : kErrs);
        return which == 0 ? "assemble broken" : which < 3 ? "assemble loop" : "assemble error";
      }
      default:
        pump_for(0.001 * (random() % 80));
        return "wait";
    }
  }

  // The invariants of run control, checked after every action.
  void check_invariants() {
    CPU& cpu = *window->machine();
    RunDriver& driver = window->run();
    ASSERT_FALSE(Fl::has_idle(cpu_execute, window) && Fl::has_timeout(cpu_execute, window))
        << "two run chains";
    ASSERT_EQ(driver.running(), chain_armed()) << "a run chain that nobody drives, or none";
    const bool stale = parts(window).program_stale;
    if (driver.running()) {
      ASSERT_FALSE(stale && parts(window).execute_button->active());
      ASSERT_TRUE(parts(window).stop_button->active());
      ASSERT_FALSE(parts(window).execute_button->active());
      ASSERT_FALSE(parts(window).resume_button->active());
      ASSERT_FALSE(parts(window).step_button->active());
      ASSERT_FALSE(parts(window).reset_button->active());
      ASSERT_EQ(cpu.halted, 0);
      // Longer delays are left out, since waiting for the next instruction could take a second per
      // action. A run that ends by itself meanwhile, as kErrs does, also passes.
      if (driver.delay() <= 25) {
        const long before = counter.count;
        ASSERT_TRUE(pump_until([&] { return counter.count > before || !driver.running(); }, 2.0))
            << "a running machine does not advance";
      }
    } else {
      ASSERT_FALSE(parts(window).stop_button->active());
      ASSERT_EQ(parts(window).execute_button->active() != 0, !stale);
      ASSERT_EQ(parts(window).reset_button->active() != 0, !stale);
      // With a fresh program Resume depends on the machine: inactive just after assembly, active
      // after Stop. So it is checked only when stale.
      if (stale) {
        ASSERT_FALSE(parts(window).resume_button->active());
        ASSERT_FALSE(parts(window).step_button->active());
      }
      ASSERT_EQ(parts(window).display_enabled, 1) << "a paused run shows the reduced display";
      // A queued step may still begin its instruction during the pump, which would rightly raise
      // the count.
      if (!driver.StepQueued()) {
        const long before = counter.count;
        pump_for(0.03);
        if (!driver.running()) {
          ASSERT_EQ(counter.count, before) << "a stopped machine runs";
        }
      }
    }
  }

  ObserverList observers;
  InstructionCounter counter;
};

TEST_F(RunMonkey, RunControlHoldsUnderRandomPresses) {
  // The mask keeps the clock's value within 31 bits, so the printed seed fits a long and reads
  // back unchanged.
  const unsigned seed = static_cast<unsigned>(env_number(
      "ZIB_MONKEY_SEED",
      static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff)));
  const double seconds = static_cast<double>(env_number("ZIB_MONKEY_SECONDS", ZIB_MONKEY_SECONDS));
  SCOPED_TRACE("replay with ZIB_MONKEY_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  assemble(kLoopsForever);

  std::string history;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long actions = 0;
  while (std::chrono::steady_clock::now() < end) {
    const std::string action = act(random);
    // Cut to the last 400 characters before the new action is added, so the oldest name shown may
    // be incomplete.
    history =
        (history.size() > 400 ? history.substr(history.size() - 400) : history) + action + "; ";
    SCOPED_TRACE("last actions: " + history);
    check_invariants();
    if (HasFatalFailure()) return;
    ++actions;
  }
  // Ends a run still going on before TearDown swaps the observer.
  press_if_active(parts(window).stop_button);
  EXPECT_GT(actions, 10);
}

}  // namespace
