// Running programs through the real execution buttons and the real event loop: Execute, Stop,
// Resume, Step and Reset, the run and step drivers, the delay controls.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "MachineCode.h"
#include "MainWindowParts.h"
#include "ProgramInWindowTest.h"
#include "UserScript.h"
#include "machine/ObserverList.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {
constexpr int kFlag = 20000;  // a data word that survives Initialize

// Watches the machine beside the window: counts the instructions begun, and where on the stack
// each began.
class StepWatcher : public MachineObserver {
 public:
  // The address of a local variable stands for the stack depth at the moment an instruction
  // begins; it is only compared with other such addresses, never read through.
  void InstructionStarting(const CPU&) override {
    char probe;
    last_depth = &probe;
    ++steps;
  }
  int steps = 0;
  const char* last_depth = nullptr;
};

// Attaches a watcher to the window's machine for as long as it lives.
class Watching {
 public:
  // Puts a list in the window's place as the machine's observer, with the window still first in
  // it, so the display goes on working while the watcher counts. The watcher has to outlive this
  // object, so tests declare it first.
  Watching(MainWindow* window, MachineObserver* watcher) : window_(window) {
    list_.Add(window);
    list_.Add(watcher);
    window->machine()->SetObserver(&list_);
  }
  // Hands the machine back to the window before list_ is destroyed, since members go only after
  // the destructor's body.
  ~Watching() { window_->machine()->SetObserver(window_); }

 private:
  MainWindow* window_;
  ObserverList list_;
};

class ExecutionControlTest : public ProgramInWindowTest {
 protected:
  int word_at(int address) {
    int value;
    std::memcpy(&value, cpu().memory + address, sizeof value);
    return value;
  }

  std::string shown(Fl_Output* output) { return output->value(); }
};

// The buttons as "Execute Stop Resume Step Reset", 1 for active.
constexpr const char* kIdle = "10011";
constexpr const char* kRunning = "01000";
constexpr const char* kStopped = "10111";
constexpr const char* kAfterError = "10101";

// end does not move pc, so it stays at 10000 + 2 * 7 = 10014. Reaching it clears started and
// leaves halted at 0, which sets a finished run apart from a stopped or failed one.
TEST_F(ExecutionControlTest, ExecuteRunsTheProgramToItsEnd) {
  load({op("load", A, imm(41)), op("add", A, imm(1)), op("end")});
  window->run().SetDelay(0);
  UserScript user(window);
  // The condition holds at once, so Execute is pressed from inside the event loop that play runs,
  // as it is for a real click. Other scripts below open the same way.
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); });
  ASSERT_TRUE(user.play());
  pump_events();
  EXPECT_EQ(shown(parts(window).int_register_outputs[A]), "42");
  EXPECT_EQ(shown(parts(window).pc_output), "10014");
  EXPECT_EQ(buttons(), kIdle);
  EXPECT_EQ(cpu().started, 0);
  EXPECT_EQ(cpu().halted, 0);
  EXPECT_EQ(parts(window).err_box->color(), FL_BLACK);
  EXPECT_EQ(parts(window).exec_box->color(), FL_BLACK);
}

TEST_F(ExecutionControlTest, AProgramStartingWithEndTakesOneStep) {
  load({op("end"), op("load", A, imm(1))});
  StepWatcher watcher;
  Watching watching(window, &watcher);
  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); });
  ASSERT_TRUE(user.play());
  EXPECT_EQ(watcher.steps, 1);
  EXPECT_EQ(buttons(), kIdle);
  EXPECT_EQ(cpu().int_registers[A], 0);
}

// The end instruction fits in memory's last two bytes, but pc may not go past 1048573: the
// program cannot start, and says so instead of stopping without a word.
TEST_F(ExecutionControlTest, AProgramStartingPastTheLastPcShowsItsError) {
  const int start = CPU::kLastProgramCounter + 1;
  load_program(cpu(), {op("end")}, start);
  window->run().ProgramLoaded();
  window->run().SetDelay(0);
  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); });
  ASSERT_TRUE(user.play());
  pump_events();
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);
  EXPECT_EQ(buttons(), kAfterError);
  EXPECT_EQ(shown(parts(window).pc_output), std::to_string(start));
  EXPECT_EQ(cpu().error_code, CPU::kAddressError);
}

// The run keeps its starting delay of 25, which leaves the script time to catch it between turn 4
// and turn 10. If Resume started over, A would count from 0 again and the word at 20000, already
// at least 3 at the stop, would end above 10.
TEST_F(ExecutionControlTest, StopHaltsAfterTheCurrentInstructionAndResumeGoesOn) {
  // 10 turns of: add A #1; load B 20000; add B #1; store B 20000; cmp A #10; ifne 10000; end
  // The word at 20000 counts the turns, and Initialize leaves it alone.
  load({op("add", A, imm(1)), op("load", B, mem(kFlag)), op("add", B, imm(1)),
        op("store", B, mem(kFlag)), op("cmp", A, imm(10)), jump("ifne", 10000), op("end")});
  int a_at_stop = -1;
  int a_before_resume = -1;
  std::string buttons_when_stopped;
  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); })
      .when([&] { return cpu().int_registers[A] >= 4; },
            [&] {
              parts(window).stop_button->do_callback();
              a_at_stop = cpu().int_registers[A];
              buttons_when_stopped = buttons();
            })
      .after(0.3, [&] {
        a_before_resume = cpu().int_registers[A];
        parts(window).resume_button->do_callback();
      });
  ASSERT_TRUE(user.play());
  EXPECT_EQ(buttons_when_stopped, kStopped);
  EXPECT_EQ(a_before_resume, a_at_stop) << "nothing ran while stopped";
  EXPECT_EQ(word_at(kFlag), 10) << "Resume went on without starting over";
  EXPECT_EQ(cpu().int_registers[A], 10);
  EXPECT_EQ(buttons(), kIdle);
}

// B and the video byte get values the program never sets, so they tell whether a step initialised
// the machine. The first step finds started at 0, clears both and then runs load; the second finds
// a started run and leaves the new 9 in B.
TEST_F(ExecutionControlTest, StepFromNotStartedInitialisesAndExecutesOneInstruction) {
  load({op("load", A, imm(5)), op("add", A, imm(1)), op("end")});
  cpu().InitIntegerRegister(B, 9);
  cpu().memory[100] = 'x';  // on the video screen
  ASSERT_EQ(cpu().started, 0);
  click(parts(window).step_button);
  pump_events();
  EXPECT_EQ(cpu().int_registers[B], 0) << "initialised";
  EXPECT_EQ(cpu().memory[100], 0) << "screen cleared";
  EXPECT_EQ(shown(parts(window).int_register_outputs[A]), "5");
  EXPECT_EQ(shown(parts(window).pc_output), "10007");
  EXPECT_EQ(cpu().halted, 1);
  EXPECT_TRUE(parts(window).resume_button->active());

  cpu().InitIntegerRegister(B, 9);
  click(parts(window).step_button);
  pump_events();
  EXPECT_EQ(cpu().int_registers[B], 9) << "a started run steps on without initialising";
  EXPECT_EQ(shown(parts(window).int_register_outputs[A]), "6");
  EXPECT_EQ(shown(parts(window).pc_output), "10014");
}

// The second step meets end: pc stays on it at 10007 and started drops to 0. The third step also
// finishes at 10007, having gone back to 10000 and run load again, so B, sp and started are what
// show the fresh start.
TEST_F(ExecutionControlTest, StepOnEndReturnsToIdleAndTheNextStepStartsOver) {
  load({op("load", A, imm(5)), op("end")});
  click(parts(window).step_button);
  pump_events();
  click(parts(window).step_button);
  pump_events();
  EXPECT_EQ(buttons(), kIdle);
  EXPECT_EQ(cpu().started, 0);
  EXPECT_EQ(shown(parts(window).pc_output), "10007");

  cpu().InitIntegerRegister(B, 9);
  cpu().sp = 2400;
  click(parts(window).step_button);
  pump_events();
  EXPECT_EQ(cpu().int_registers[B], 0);
  EXPECT_EQ(cpu().sp, 2000);
  EXPECT_EQ(shown(parts(window).pc_output), "10007");
  EXPECT_EQ(cpu().started, 1);
}

// The push moves sp from 2000 to 2004, which gives Reset something to undo. Reset leaves the
// machine started but halted at 10000, so that Resume can run the program from there.
TEST_F(ExecutionControlTest, ResetInitialisesAndStopsAtTheProgramStart) {
  load({op("load", A, imm(5)), op("push", imm(1)), op("end")});
  click(parts(window).step_button);
  click(parts(window).step_button);
  pump_events();
  ASSERT_EQ(cpu().sp, 2004);
  // Turned off by hand so that the later check proves Reset turns it on.
  parts(window).step_button->deactivate();
  click(parts(window).reset_button);
  pump_events();
  EXPECT_EQ(shown(parts(window).pc_output), "10000");
  EXPECT_EQ(shown(parts(window).sp_output), "2000");
  EXPECT_EQ(shown(parts(window).int_register_outputs[A]), "0");
  EXPECT_EQ(cpu().halted, 1);
  EXPECT_EQ(cpu().started, 1);
  EXPECT_TRUE(parts(window).step_button->active());

  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).resume_button->do_callback(); });
  ASSERT_TRUE(user.play());
  EXPECT_EQ(shown(parts(window).int_register_outputs[A]), "5");
  EXPECT_EQ(buttons(), kIdle);
}

// The first pass makes A 1 and the second 2, and both end at exit, which halts and sets pc back to
// 10000 without clearing registers. The third makes A 3, so ifeq jumps over exit to end. With
// registers cleared at each Resume, A would never get past 1.
TEST_F(ExecutionControlTest, ExitStopsAndResumeRunsFromTheStartWithTheRegistersKept) {
  // 10000 add A #1; 10007 cmp A #3; 10014 ifeq 10022; 10020 exit; 10022 end
  std::vector<Instruction> program{op("add", A, imm(1)), op("cmp", A, imm(3)), jump("ifeq", 10022),
                                   op("exit"), op("end")};
  // Guards the jump target written as a number: 10000 + 7 + 7 + 6 + 2 = 10022, the jump taking 6
  // bytes and exit 2.
  ASSERT_EQ(address_of(program, 4), 10022);
  load(program);
  std::string buttons_after_exit;
  std::string pc_after_exit;
  auto exited = [&] { return cpu().halted == 1 && cpu().pc == 10000; };
  auto resume = [&] { parts(window).resume_button->do_callback(); };
  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); })
      .when(exited,
            [&] {
              buttons_after_exit = buttons();
              pc_after_exit = shown(parts(window).pc_output);
              resume();
            })
      .when(exited, resume);
  ASSERT_TRUE(user.play());
  EXPECT_EQ(buttons_after_exit, kStopped);
  EXPECT_EQ(pc_after_exit, "10000");
  EXPECT_EQ(cpu().int_registers[A], 3);
  EXPECT_EQ(buttons(), kIdle);
}

// The error halts the first run; Execute, pressed while the halted run driver idles, starts a
// second run that meets the flag and ends. Exactly that second run's steps execute: no second
// driver chain steps on after the end.
TEST_F(ExecutionControlTest, ExecuteAfterAnErrorRunsOnlyOneDriverChain) {
  // 10000 load A 20000; cmp A #0; ifne end; load B #1; store B 20000; div B A; end
  std::vector<Instruction> program{op("load", A, mem(kFlag)),
                                   op("cmp", A, imm(0)),
                                   jump("ifne", 10041),
                                   op("load", B, imm(1)),
                                   op("store", B, mem(kFlag)),
                                   op("div", B, reg(A)),
                                   op("end")};
  // The first run reads 0 at 20000, falls through ifne, stores 1 there and fails on 1 / 0. The
  // second reads 1 and jumps to this end at 10041, so it takes only load, cmp, ifne and end. The
  // word has to survive Initialize for that.
  ASSERT_EQ(address_of(program, 6), 10041);
  load(program);
  std::string buttons_after_error;
  bool err_lit = false;
  int steps_of_second_run = 0;
  int steps_after_end = 0;
  bool second_run = false;
  // The stack depth at the start of each step: a second chain would run its steps nested in the
  // first, far deeper down than the frame or two by which a plain and a decoded step differ.
  constexpr std::ptrdiff_t kNestedChain = 256;
  // The code takes a lower address as a deeper stack, so the lowest one seen is kept.
  const char* first_run_depth = nullptr;
  bool second_run_deeper = false;
  StepWatcher watcher;
  Watching watching(window, &watcher);
  int steps_before_second_run = 0;
  UserScript user(window);
  // Until the second Execute this records the deepest step of the first run; from then on it
  // compares each sample with that mark. A step more than 256 bytes further down counts as nested.
  user.observe([&] {
    if (!second_run) {
      if (watcher.last_depth && (!first_run_depth || watcher.last_depth < first_run_depth))
        first_run_depth = watcher.last_depth;
      return;
    }
    if (cpu().started == 0 && window->run().running()) ++steps_after_end;
    if (watcher.last_depth && first_run_depth &&
        first_run_depth - watcher.last_depth > kNestedChain)
      second_run_deeper = true;
  });
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); })
      .when([&] { return cpu().halted == 1; }, [] {})
      .after(0.25, [&] {
        // The empty action before this waits for the error, and the 0.25 seconds let the halted
        // driver idle for a while, which is the state in which a second chain could start.
        buttons_after_error = buttons();
        err_lit = parts(window).err_box->color() == FL_RED;
        second_run = true;
        steps_before_second_run = watcher.steps;
        parts(window).execute_button->do_callback();
      });
  ASSERT_TRUE(user.play());
  steps_of_second_run = watcher.steps - steps_before_second_run;
  EXPECT_EQ(buttons_after_error, kAfterError);
  EXPECT_TRUE(err_lit);
  EXPECT_EQ(steps_of_second_run, 4) << "load, cmp, ifne and end, each once";
  EXPECT_EQ(steps_after_end, 0);
  ASSERT_NE(first_run_depth, nullptr);
  EXPECT_FALSE(second_run_deeper) << "the second run's steps ran nested in the first chain";
  EXPECT_EQ(parts(window).err_box->color(), FL_BLACK);
  EXPECT_EQ(buttons(), kIdle);
}

// Stop ends the run between two instructions; a Step pressed afterwards executes exactly one.
TEST_F(ExecutionControlTest, StepAfterStopExecutesExactlyOneInstruction) {
  // An endless loop, so the run cannot finish before Stop is pressed.
  load({op("add", A, imm(1)), jump("jmp", 10000)});
  int a_before_step = -1;
  UserScript user(window);
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); })
      .when([&] { return cpu().int_registers[A] >= 3; },
            [&] { parts(window).stop_button->do_callback(); })
      .after(0.25, [&] {
        // pc is at the add: one step adds one.
        cpu().pc = 10000;
        a_before_step = cpu().int_registers[A];
        parts(window).step_button->do_callback();
      });
  ASSERT_TRUE(user.play());
  // Leaves time for a surplus step to show: a further one would be the jmp, with pc back at 10000.
  pump_for(0.3);
  EXPECT_EQ(cpu().int_registers[A], a_before_step + 1);
  EXPECT_EQ(cpu().pc, 10007);
  EXPECT_EQ(cpu().halted, 1);
}

// A million instructions in one run: every turn of the run starts from the event loop,
// so the stack stays as deep as at the start.
TEST_F(ExecutionControlTest, ALongRunDoesNotNestEventLoops) {
  // 10000 add A #1; cmp A #3333334; ifne 10000; end -- 10,000,002 steps, so that even a fast
  // machine is still in the run's first tenth when the first turn of the event loop is sampled.
  load({op("add", A, imm(1)), op("cmp", A, imm(3333334)), jump("ifne", 10000), op("end")});
  window->run().SetDelay(0);
  parts(window).update_mode_button->value(0);
  parts(window).update_mode_button->do_callback();
  const char* deepest_early = nullptr;
  const char* deepest = nullptr;
  int samples = 0;
  UserScript user(window);
  user.observe([&] {
    // The address of a local marks how deep the stack is when the script samples; nested event
    // loops would push it lower.
    char probe;
    const char* here = &probe;
    if (!cpu().started) return;
    ++samples;
    if (!deepest || here < deepest) deepest = here;
    // 333334 is about a tenth of the 3333334 turns, so deepest_early holds what the start of the
    // run needed.
    if (cpu().int_registers[A] < 333334 && (!deepest_early || here < deepest_early))
      deepest_early = here;
  });
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); });
  ASSERT_TRUE(user.play(120.0));
  EXPECT_EQ(cpu().int_registers[A], 3333334);
  ASSERT_NE(deepest_early, nullptr);
  EXPECT_GT(samples, 3);
  // Equal marks mean that no sample in the last nine tenths lay deeper than those of the first;
  // the count check above keeps this from resting on one or two samples.
  EXPECT_EQ(deepest, deepest_early) << "the stack grew during the run";
}

// --- The buttons, row by row ---

struct ButtonRow {
  const char* name;
  std::vector<Instruction> program;
  std::function<void(MainWindow*)> press;
  const char* expected;  // Execute Stop Resume Step Reset: 1 on, 0 off, - unchanged
};

std::ostream& operator<<(std::ostream& os, const ButtonRow& r) {
  return os << r.name;
}

class ButtonTableTest : public ExecutionControlTest,
                        public ::testing::WithParamInterface<ButtonRow> {};

// Each row is played twice, from all buttons off and from all on. A button that the action leaves
// alone keeps its starting state and so would miss a fixed 0 or 1 in one of the passes; '-' in a
// row allows exactly that.
TEST_P(ButtonTableTest, SetsTheButtonsOfItsRow) {
  const ButtonRow& row = GetParam();
  for (char start : {'0', '1'}) {
    SCOPED_TRACE(std::string("all buttons ") + (start == '1' ? "active" : "inactive"));
    load(row.program);
    window->run().SetDelay(0);
    // The pass before may have left the machine started, halted or failed, so each one begins with
    // pc at the program's start and no run under way.
    cpu().Initialize();
    cpu().started = 0;
    Fl_Widget* all[] = {parts(window).execute_button, parts(window).stop_button,
                        parts(window).resume_button, parts(window).step_button,
                        parts(window).reset_button};
    for (Fl_Widget* b : all) start == '1' ? b->activate() : b->deactivate();
    std::string after;
    UserScript user(window);
    user.when([] { return true; },
              [&] {
                row.press(window);
                // Read before the event loop goes on: Execute on a lone end must show 01000 here,
                // although the run soon reaches end and returns to 10011.
                after = buttons();
              });
    ASSERT_TRUE(user.play());
    std::string expected = row.expected;
    for (char& c : expected)
      if (c == '-') c = start;
    EXPECT_EQ(after, expected);
  }
}

const std::vector<Instruction> kJustEnd{op("end")};

INSTANTIATE_TEST_SUITE_P(
    EveryRow, ButtonTableTest,
    ::testing::Values(
        ButtonRow{"execute", kJustEnd,
                  [](MainWindow* w) { execute_cb(parts(w).execute_button, w); }, "01000"},
        ButtonRow{"stop", kJustEnd, [](MainWindow* w) { stop_cb(parts(w).stop_button, w); },
                  "10111"},
        ButtonRow{"resume", kJustEnd, [](MainWindow* w) { resume_cb(parts(w).resume_button, w); },
                  "01000"},
        ButtonRow{"step", kJustEnd, [](MainWindow* w) { step_cb(parts(w).step_button, w); },
                  "10111"},
        ButtonRow{"reset", kJustEnd, [](MainWindow* w) { reset_cb(parts(w).reset_button, w); },
                  "10011"},
        ButtonRow{"end reached by the run driver", kJustEnd,
                  [](MainWindow* w) {
                    w->run().Start();
                    cpu_execute(w);
                  },
                  "10011"},
        ButtonRow{"end reached by the step driver", kJustEnd, [](MainWindow* w) { cpu_step(w); },
                  "10011"},
        ButtonRow{"error",
                  {Instruction{"div", A, imm(0)}, op("end")},
                  [](MainWindow* w) { cpu_step(w); },
                  "10101"},
        ButtonRow{"exit", {op("exit"), op("end")}, [](MainWindow* w) { cpu_step(w); }, "10111"}));

// --- Holding the Step button ---

class HeldStepTest : public ExecutionControlTest {
 protected:
  // Presses the Step button and keeps it held: it steps now and repeats while held.
  void hold_step() {
    // Fl_Repeat_Button acts on a push only when the pointer is inside it, so the event position is
    // put at its centre. No release follows, which keeps its repeat timer running.
    Fl_Repeat_Button* b = parts(window).step_button;
    Fl::e_x = b->x() + b->w() / 2;
    Fl::e_y = b->y() + b->h() / 2;
    b->handle(FL_PUSH);
  }
  // The button is let go before the base class takes the fixture down, so that no repeat fires
  // during the teardown.
  void TearDown() override {
    parts(window).step_button->handle(FL_RELEASE);
    ExecutionControlTest::TearDown();
  }
};

TEST_F(HeldStepTest, HoldingStepStepsRepeatedly) {
  // Steps come at 0, 0.5, 0.6 seconds and so on, some eight in 1.2 seconds. add and jmp take
  // turns, so about four adds are expected and 3 leaves some slack.
  load({op("add", A, imm(1)), jump("jmp", 10000)});
  hold_step();
  pump_for(1.2);  // the first repeat after half a second, then ten a second
  EXPECT_GE(cpu().int_registers[A], 3);
  EXPECT_EQ(cpu().halted, 1);
}

// pc has moved on to 10007 although div failed, so one more repeat would run load and make A 7.
// The error turns the Step button off.
TEST_F(HeldStepTest, AnErrorStopsTheRepetition) {
  load({op("div", A, imm(0)), op("load", A, imm(7)), op("end")});
  hold_step();
  pump_for(1.2);
  EXPECT_EQ(buttons(), kAfterError);
  EXPECT_EQ(cpu().int_registers[A], 0) << "no step after the error";
  EXPECT_EQ(cpu().pc, 10007);
}

// The button stays held while the run is started and finished. A repeat after that would find
// started at 0, begin the program anew and set started to 1, so a second of waiting, longer than
// the half-second before the first repeat, shows that none comes.
TEST_F(HeldStepTest, ExecuteAndResumeStopTheRepetition) {
  for (bool with_resume : {false, true}) {
    SCOPED_TRACE(with_resume ? "Resume" : "Execute");
    load({op("load", A, imm(5)), op("end")});
    cpu().started = 0;
    hold_step();
    pump_events();
    ASSERT_EQ(cpu().int_registers[A], 5);
    UserScript user(window);
    user.when(
        [] { return true; },
        [&] {
          (with_resume ? parts(window).resume_button : parts(window).execute_button)->do_callback();
        });
    ASSERT_TRUE(user.play());
    ASSERT_EQ(cpu().started, 0) << "the run reached its end";
    pump_for(1.0);
    EXPECT_EQ(cpu().started, 0) << "no step followed the run";
    EXPECT_EQ(buttons(), kIdle);
    parts(window).step_button->handle(FL_RELEASE);
  }
}

// --- Update Mode ---

TEST_F(ExecutionControlTest, WithUpdateModeOffTheFullDisplayReturnsWhenTheRunPauses) {
  load({op("load", A, imm(1)), op("add", A, imm(1)), op("end")});
  parts(window).update_mode_button->value(0);
  parts(window).update_mode_button->do_callback();
  ASSERT_EQ(parts(window).update_mode, 0);
  bool enabled_while_running = false;
  UserScript user(window);
  user.observe([&] {
    if (window->run().running() && parts(window).display_enabled == 1) enabled_while_running = true;
  });
  user.when([] { return true; }, [&] { parts(window).execute_button->do_callback(); });
  ASSERT_TRUE(user.play());
  EXPECT_FALSE(enabled_while_running);
  EXPECT_EQ(parts(window).display_enabled, 1);

  click(parts(window).step_button);
  pump_events();
  EXPECT_EQ(parts(window).display_enabled, 1) << "after a single step everything is shown";
}

// --- The delay controls ---

TEST_F(ExecutionControlTest, TheDelayInputAcceptsNonNegativeDecimalNumbers) {
  // The order matters, because refused text leaves the delay as it was: "-5" and "abc" keep the 0
  // before them and "-1" keeps 75. Leading blanks, a plus sign and letters behind the number are
  // accepted, so "  +75ms" gives 75.
  struct {
    const char* text;
    int delay;
  } cases[] = {{"0", 0},        {"-5", 0},  {"abc", 0},          {"40", 40},
               {"  +75ms", 75}, {"-1", 75}, {"1000000", 1000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    parts(window).delay_input->value(c.text);
    parts(window).delay_input->do_callback();
    EXPECT_EQ(window->run().delay(), c.delay);
    // The field shows the delay taken, not text read as something else.
    EXPECT_EQ(std::string(parts(window).delay_input->value()), std::to_string(c.delay));
  }
}

TEST_F(ExecutionControlTest, TheRollerSetsTheDelayAndShowsIt) {
  // The roller's value times 1000 gives the delay, with the fraction cut off: 0.0019 makes 1.9 and
  // so 1.
  struct {
    double roller;
    int delay;
    const char* shown;
  } cases[] = {{1.0, 1000, "1000"}, {0.5, 500, "500"}, {0.0019, 1, "1"}, {0.0, 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roller);
    parts(window).delay_roller->value(c.roller);
    parts(window).delay_roller->do_callback();
    EXPECT_EQ(window->run().delay(), c.delay);
    EXPECT_STREQ(parts(window).delay_input->value(), c.shown);
  }
}

// The link works in one direction only: a roller at 0.3 would also mean 300, but it stays at 0.0.
TEST_F(ExecutionControlTest, TypingADelayLeavesTheRollerWhereItIs) {
  EXPECT_EQ(window->run().delay(), 25);
  EXPECT_EQ(parts(window).delay_roller->value(), 0.0);
  parts(window).delay_input->value("300");
  parts(window).delay_input->do_callback();
  EXPECT_EQ(window->run().delay(), 300);
  EXPECT_EQ(parts(window).delay_roller->value(), 0.0);
}

// --- Callbacks without their objects ---

TEST(ExecutionCallbacks, DoNothingWithoutAWindow) {
  // Coming back from each call without a crash is the whole test; there is no state to compare.
  cpu_execute(nullptr);
  cpu_step(nullptr);
  execute_cb(nullptr, nullptr);
  stop_cb(nullptr, nullptr);
  resume_cb(nullptr, nullptr);
  step_cb(nullptr, nullptr);
  reset_cb(nullptr, nullptr);
  delay_cb(nullptr, nullptr);
  delay_roller_cb(nullptr, nullptr);
  SUCCEED();
}

TEST_F(ExecutionControlTest, CallbacksDoNothingWithoutAMachine) {
  // The machine is taken out of the window, so the callbacks meet a window whose CPU pointer is
  // null. A callback that went on regardless could leave a driver timeout queued, which the
  // has_timeout checks would see.
  std::unique_ptr<CPU> machine = std::move(parts(window).machine);
  execute_cb(parts(window).execute_button, window);
  step_cb(parts(window).step_button, window);
  reset_cb(parts(window).reset_button, window);
  cpu_execute(window);
  EXPECT_FALSE(Fl::has_timeout(cpu_execute, window));
  EXPECT_FALSE(Fl::has_timeout(cpu_step, window));
  parts(window).machine = std::move(machine);
}

}  // namespace
