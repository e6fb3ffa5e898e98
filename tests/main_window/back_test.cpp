// "Back" through the real buttons: after N steps and k presses of Back the window shows what a
// run of N - k steps shows (registers, pc, sp, the comparison, ERR, the
// data-flow marks, the listing mark, memory); Step then gives back the state before. Back is
// inactive with nothing to undo, during a run, and after Execute, Reset and an assembly.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Repeat_Button.H>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

// A program and the number of instructions the tests step through. The count has to be at least 3:
// the tests go back by 1, 2 and steps - 1, and BackTest expects a step left to undo each time. The
// name becomes part of the test's name, so it holds letters, digits and underscores.
struct BackProgram {
  const char* name;
  const char* source;
  int steps;
};

// GoogleTest prints a parameter through this operator; without it the struct would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const BackProgram& p) {
  return os << p.name;
}

class BackTest : public DebuggingTest, public ::testing::WithParamInterface<BackProgram> {
 protected:
  // Everything the window shows of the machine, as text, so a failure shows the difference.
  std::string Shown() {
    std::ostringstream out;
    auto output = [&](const char* name, Fl_Output* o) {
      out << name << '=' << o->value() << " colours " << o->color() << '/' << o->textcolor()
          << '\n';
    };
    for (int n = 0; n < 8; ++n) {
      output("int", parts(window).int_register_outputs[n]);
      output("float", parts(window).float_register_outputs[n]);
    }
    output("pc", parts(window).pc_output);
    output("sp", parts(window).sp_output);
    out << "lt eq gt " << parts(window).lt_box->color() << ' ' << parts(window).eq_box->color()
        << ' ' << parts(window).gt_box->color() << " err " << parts(window).err_box->color()
        << " exec " << parts(window).exec_box->color() << '\n';
    // These print as widget addresses, so a snapshot can be compared just with others of the same
    // window, as the tests do.
    out << "read " << parts(window).read_widget << " write " << parts(window).write_widget << '\n';
    const CPU* cpu = window->machine();
    out << "marks " << cpu->last_read << ' ' << cpu->last_write << ' ' << cpu->last_access << '\n';
    // A polynomial hash, so that a value's position counts: two cells holding 1, 2 give 1 * 31 + 2
    // = 33, while 2, 1 give 63. Unsigned overflow wraps, the same way for each snapshot.
    unsigned long sum = 0;
    for (int a = 0; a < CPU::kMemorySize; ++a) sum = sum * 31 + cpu->memory[a];
    out << "memory " << sum << '\n';
    Fl_Pack* lines = parts(window).source_view->lines;
    // Lists every yellow row instead of stopping at the first, so a mark left behind on another
    // row shows up too.
    out << "listing mark";
    for (int i = 0; i < lines->children(); ++i)
      if (lines->child(i)->as_group()->child(0)->color() == FL_YELLOW) out << ' ' << i;
    out << " scrolled to " << parts(window).source_view->yposition() << '\n';
    return out.str();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) StepOnce();
  }
};

// Takes both expected states by stepping forward, then reaches them again through Back and Step.
// With 8 steps and back = 7, shorter is the window after 1 step and longer after all 8; seven
// presses of Back have to give the first, seven more steps the second.
TEST_P(BackTest, BackShowsTheShorterRunAndStepShowsTheLongerAgain) {
  const BackProgram& program = GetParam();
  Assemble(program.source);
  // steps - 1 goes back as far as possible with one step left. For a program of 3 steps it equals
  // 2, so that case runs twice.
  for (int back : {1, 2, program.steps - 1}) {
    SCOPED_TRACE(std::to_string(back) + " back");
    click(parts(window).reset_button);
    Steps(program.steps - back);
    const std::string shorter = Shown();
    Steps(back);
    const std::string longer = Shown();

    for (int i = 0; i < back; ++i) {
      ASSERT_TRUE(parts(window).back_button->active()) << i;
      click(parts(window).back_button);
    }
    EXPECT_EQ(Shown(), shorter);
    EXPECT_TRUE(parts(window).back_button->active()) << "one step is left to undo";
    Steps(back);
    EXPECT_EQ(Shown(), longer);
  }
}

// The counts may stop short of end. The 8 steps of float_call_and_ret are jmp, fload, call, fmult,
// ret, fstore, call and fmult, so going back starts inside the second call and crosses both calls
// and a ret.
INSTANTIATE_TEST_SUITE_P(
    Programs, BackTest,
    ::testing::Values(
        BackProgram{"registers_and_compare",
                    "load A #5\nload B A\nadd B #-7\nmult A B\ncmp A B\nxor C A\nnot D C\n"
                    "cmp B A\nend\n",
                    8},
        BackProgram{"memory_screen_and_stack",
                    "load A #72\nbstore A 0\nstore A 20000\npush A\nbpush #3\nload B 20000\n"
                    "bpop C\npop D\nadd D #1\nstack\nload A #0\nrest\nend\n",
                    12},
        BackProgram{"float_call_and_ret",
                    "jmp :main\n:half\nfmult A #0.5\nret\n:main\nfload A #3.0\ncall :half\n"
                    "fstore A 20000\ncall :half\nfcvt B A\nend\n",
                    8},
        BackProgram{"an_error", "load A #4\nadd A #1\ndiv A #0\nend\n", 3},
        // Longer than the listing's view, which scrolls as the steps go down and back up.
        BackProgram{"a_long_listing",
                    "load A #0\nadd A #1\nadd B A\nadd A #1\nadd B A\nadd A #1\nadd B A\n"
                    "add A #1\nadd B A\nadd A #1\nadd B A\nadd A #1\nadd B A\nadd A #1\n"
                    "add B A\nadd A #1\nadd B A\nadd A #1\nadd B A\nadd A #1\nadd B A\n"
                    "add A #1\nadd B A\nadd A #1\nadd B A\nend\n",
                    22}),
    [](const ::testing::TestParamInfo<BackProgram>& info) { return info.param.name; });

// A delay-0 run executes most of its instructions without showing each one. Stopped at a
// breakpoint (or by an error), it shows what stepping to the same place shows; Back then shows
// what the shorter run of steps shows, the register last written in each file included.
class BackAfterFastRunTest : public BackTest {};

// Reaches the same place by steps and by Execute, and expects the same window. The breakpoint on
// end makes the two comparable: the run stops there with program.steps instructions executed,
// except in an_error, where the division by zero in the third instruction ends it first.
TEST_P(BackAfterFastRunTest, ShowsWhatTheStepsShow) {
  const BackProgram& program = GetParam();
  Assemble(program.source);
  const int end = RowOf("end");
  ASSERT_GE(end, 0);
  ClickRow(end);  // a breakpoint before the end instruction
  click(parts(window).reset_button);
  Steps(program.steps);
  const std::string stepped = Shown();
  // Setting the value changes the text without running the field's callback, so the next line runs
  // it by hand.
  parts(window).delay_input->value("0");
  parts(window).delay_input->do_callback();
  for (int back : {1, 2, program.steps - 1}) {
    SCOPED_TRACE(std::to_string(back) + " back");
    click(parts(window).reset_button);
    Steps(program.steps - back);
    const std::string shorter = Shown();
    click(parts(window).reset_button);
    RunAndWait(parts(window).execute_button);
    EXPECT_EQ(Shown(), stepped) << "where the run stopped";
    for (int i = 0; i < back; ++i) {
      ASSERT_TRUE(parts(window).back_button->active()) << i;
      click(parts(window).back_button);
    }
    EXPECT_EQ(Shown(), shorter);
  }
}

// The counts here have to reach end or the error, so float_call_and_ret takes 10: the 8 steps
// above, the second ret and the fcvt. In a_loop_after_a_float, 2 instructions precede the loop, 40
// passes of 3 follow, the last with iflt falling through, and load D is one more: 2 + 120 + 1 =
// 123. Going back 122 leaves just the fload executed.
INSTANTIATE_TEST_SUITE_P(
    Programs, BackAfterFastRunTest,
    ::testing::Values(
        BackProgram{"registers_and_compare",
                    "load A #5\nload B A\nadd B #-7\nmult A B\ncmp A B\nxor C A\nnot D C\n"
                    "cmp B A\nend\n",
                    8},
        BackProgram{"memory_screen_and_stack",
                    "load A #72\nbstore A 0\nstore A 20000\npush A\nbpush #3\nload B 20000\n"
                    "bpop C\npop D\nadd D #1\nstack\nload A #0\nrest\nend\n",
                    12},
        BackProgram{"float_call_and_ret",
                    "jmp :main\n:half\nfmult A #0.5\nret\n:main\nfload A #3.0\ncall :half\n"
                    "fstore A 20000\ncall :half\nfcvt B A\nend\n",
                    10},
        BackProgram{"an_error", "load A #4\nadd A #1\ndiv A #0\nend\n", 3},
        // A float register written once, long before: its highlight stays through the loop.
        BackProgram{"a_loop_after_a_float",
                    "fload B #1.5\nload C #0\n:loop\nadd C #1\ncmp C #40\niflt :loop\n"
                    "load D #7\nend\n",
                    123}),
    [](const ::testing::TestParamInfo<BackProgram>& info) { return info.param.name; });

class BackButtonTest : public DebuggingTest {};

TEST_F(BackButtonTest, InactiveWithNothingToUndoAfterExecuteResetAndAssembly) {
  Assemble("load A #1\n:loop\nadd A #1\ncmp A #50\niflt :loop\nend\n");
  EXPECT_FALSE(parts(window).back_button->active());
  StepOnce();
  EXPECT_TRUE(parts(window).back_button->active());
  click(parts(window).back_button);
  EXPECT_FALSE(parts(window).back_button->active()) << "back at the start";
  EXPECT_EQ(window->machine()->int_registers[0], 0);
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "0");

  ClickRow(RowOf("cmp A #50"));
  StepOnce();
  // Called directly instead of through RunAndWait, so that Back can be checked before the run
  // reaches its breakpoint.
  parts(window).execute_button->do_callback();
  EXPECT_FALSE(parts(window).back_button->active()) << "during a run";
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  EXPECT_TRUE(parts(window).back_button->active());
  RunAndWait(parts(window).resume_button);
  // Execute ran load and add up to the breakpoint, and Resume ran cmp, iflt and add, so A is 3 and
  // five instructions can be undone. The presses below undo them in reverse: add (A is 2), iflt
  // and cmp (still 2), add and load (0). The step taken before Execute is no longer among them.
  EXPECT_EQ(window->machine()->int_registers[0], 3);
  click(parts(window).back_button);
  EXPECT_EQ(window->machine()->int_registers[0], 2) << "the add before the breakpoint undone";
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "2");
  click(parts(window).back_button);
  click(parts(window).back_button);
  EXPECT_EQ(window->machine()->int_registers[0], 2) << "past the iflt and the cmp";
  click(parts(window).back_button);
  click(parts(window).back_button);
  EXPECT_EQ(window->machine()->int_registers[0], 0) << "Execute started afresh: back to its start";
  EXPECT_FALSE(parts(window).back_button->active());

  // Back is inactive at this point, so a step has to come first for Reset to have something to
  // clear; the assembly below needs one for the same reason.
  StepOnce();
  click(parts(window).reset_button);
  EXPECT_FALSE(parts(window).back_button->active()) << "after Reset";
  StepOnce();
  Assemble("load A #1\nend\n");
  EXPECT_FALSE(parts(window).back_button->active()) << "after an assembly";
}

TEST_F(BackButtonTest, ShiftF10GoesBackWhateverHasTheFocus) {
  Assemble("load A #1\nadd A #2\nend\n");
  Key(FL_F + 10);
  // The second step makes A 1 + 2 = 3; the 1 expected after Shift+F10 shows that a single step was
  // undone.
  Key(FL_F + 10, 0, parts(window).delay_input);
  EXPECT_EQ(window->machine()->int_registers[0], 3);
  Key(FL_F + 10, FL_SHIFT, parts(window).address_input);
  EXPECT_EQ(window->machine()->int_registers[0], 1);
  EXPECT_STREQ(parts(window).int_register_outputs[0]->value(), "1");
}

}  // namespace
