// Replaying a graded case: the window opens with the program assembled and the case's setup
// applied, stopped at the start, and Step and Resume go on from there.
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "main/CaseReplay.h"
#include "main/ProgramStart.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {

// Tests append a colon and a case name to this path to form the replay argument.
const std::string kSuite = std::string(ZIB_SOURCE_DIR) + "/examples/grading/max_suite.json";
const std::string kWrong = std::string(ZIB_SOURCE_DIR) + "/examples/grading/wrong.zib";

class ReplayTest : public SimulatorTest {
 protected:
  // Loads the program as the command line does and replays; returns the alerts shown.
  std::vector<std::string> replay(const std::string& program, const std::string& argument,
                                  bool* replayed = nullptr) {
    // Has to exist before the first call that may show an alert and last until the events are
    // pumped, so that messages from loading and from replaying are both collected.
    ModalAnswerer answerer;
    preload_source(window, program.c_str());
    // Kept instead of asserted, because the problem tests expect false here.
    const bool done = replay_case(window, argument);
    if (replayed) *replayed = done;
    pump_events();
    return answerer.messages;
  }

  // Turns a null value into an empty string, so a check on an output fails with a readable
  // difference.
  std::string shown(Fl_Output* output) { return output->value() ? output->value() : ""; }
};

TEST_F(ReplayTest, OpensWithTheCaseSetUpAndStoppedAtTheSubroutine) {
  bool replayed = false;
  EXPECT_TRUE(replay(kWrong, kSuite + ":only negative numbers", &replayed).empty());
  ASSERT_TRUE(replayed);
  // A reference to the live machine, so the checks after Resume see the state the run left behind.
  const CPU& cpu = *window->machine();
  EXPECT_EQ(shown(parts(window).int_register_outputs[0]), "10000");  // A: the address of :list
  EXPECT_EQ(shown(parts(window).int_register_outputs[1]), "3");
  // The stack starts at 2000 and grows upward, and the return address takes 4 bytes.
  EXPECT_EQ(shown(parts(window).sp_output), "2004");  // the return address is on the stack
  EXPECT_EQ(shown(parts(window).pc_output), std::to_string(cpu.pc));
  int list[3];
  // Copies three ints from the address held in A; memcpy avoids reading through a pointer that may
  // not be aligned for int.
  std::memcpy(list, cpu.memory + 10000, sizeof list);
  EXPECT_EQ(list[0], -7);
  EXPECT_EQ(list[1], -3);
  EXPECT_EQ(list[2], -12);
  // The memory grid opens on the list.
  EXPECT_STREQ(parts(window).address_input->value(), "10000");
  // Halted yet ready to go on: Step and Resume are active, while Stop has nothing to stop.
  EXPECT_TRUE(cpu.halted);
  EXPECT_TRUE(parts(window).step_button->active());
  EXPECT_TRUE(parts(window).resume_button->active());
  EXPECT_FALSE(parts(window).stop_button->active());

  // Resume runs the subroutine to its return, which ends the run at the program's end.
  window->run().SetDelay(0);
  click(parts(window).resume_button);
  ASSERT_TRUE(pump_until([&] { return !cpu.started; }));
  // The return took its 4 bytes off the stack again: 2004 - 4.
  EXPECT_EQ(shown(parts(window).sp_output), "2000");
  // Output 2 is register C. The largest of -7, -3 and -12 is -3, so 0 is wrong, yet the run itself
  // ends without an error.
  EXPECT_EQ(shown(parts(window).int_register_outputs[2]), "0");  // the wrong answer the grader saw
  EXPECT_EQ(cpu.error_code, 0);
}

TEST_F(ReplayTest, StepGoesOnFromTheSetupInsteadOfStartingAfresh) {
  replay(kWrong, kSuite + ":largest last");
  // Copied before the click, as the step changes the machine's own counter.
  const int start = window->machine()->pc;
  click(parts(window).step_button);
  ASSERT_TRUE(pump_until([&] { return window->machine()->pc != start; }));
  EXPECT_EQ(shown(parts(window).int_register_outputs[0]), "10000");
  EXPECT_EQ(shown(parts(window).int_register_outputs[1]), "5");
  // 2000 + 4 for the return address + 4 for A. A fresh start would have neither that return
  // address nor the values in A and B.
  EXPECT_EQ(shown(parts(window).sp_output), "2008");  // push A after the return address
}

struct ReplayProblem {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  std::string name;
  std::string program;   // relative to the source tree
  std::string argument;  // after the suite path
  std::string alert;
};

// gtest finds this by its name and argument type, and prints the case's name instead of its raw
// bytes.
void PrintTo(const ReplayProblem& c, std::ostream* os) {
  *os << c.name;
}

class ReplayProblemTest : public ReplayTest, public ::testing::WithParamInterface<ReplayProblem> {};

TEST_P(ReplayProblemTest, SaysWhyAndLeavesTheProgramLoaded) {
  const ReplayProblem& p = GetParam();
  // Starts as true, so the false expected below must come from the replay itself.
  bool replayed = true;
  const std::vector<std::string> alerts =
      replay(std::string(ZIB_SOURCE_DIR) + "/" + p.program, p.argument, &replayed);
  EXPECT_FALSE(replayed);
  ASSERT_FALSE(alerts.empty());
  // Only the first alert is fixed; if it differs, the whole list is printed.
  EXPECT_EQ(alerts[0], p.alert) << ::testing::PrintToString(alerts);
}

// The first four fail in the replay and carry its prefix, from a bad argument to a label the
// program lacks. The last fails earlier, in assembling, and shows the assembler's own message.
INSTANTIATE_TEST_SUITE_P(
    Problems, ReplayProblemTest,
    ::testing::Values(ReplayProblem{"no_such_case", "examples/grading/wrong.zib",
                                    kSuite + ":the largest",
                                    "Replay: " + kSuite + " has no case \"the largest\"."},
                      ReplayProblem{"no_case_named", "examples/grading/wrong.zib", "suite",
                                    "Replay: \"suite\" names no case: write SUITE.json:CASE."},
                      ReplayProblem{"suite_missing", "examples/grading/wrong.zib",
                                    "/nonexistent.json:x",
                                    "Replay: /nonexistent.json: No such file or directory"},
                      ReplayProblem{"label_missing", "examples/hello.zib", kSuite + ":one number",
                                    "Replay: " + kSuite +
                                        ": case \"one number\": setup.memory[0].at: the "
                                        "program defines no label :list"},
                      ReplayProblem{"program_does_not_assemble", "examples/grading/broken.zib",
                                    kSuite + ":one number",
                                    "Error: Illegal instruction error on line 8: lod C (A)."}),
    [](const ::testing::TestParamInfo<ReplayProblem>& info) { return info.param.name; });

// The first argument has three colons, and only the middle one divides it: cutting at the first
// would leave the suite as "dir", and cutting at the last would leave the name as " kept".
TEST(ReplaySplit, TheCaseNameMayHoldColons) {
  std::string suite;
  std::string name;
  ASSERT_TRUE(split_replay_argument("dir:x/s.json:stack: kept", &suite, &name));
  EXPECT_EQ(suite, "dir:x/s.json");
  EXPECT_EQ(name, "stack: kept");
  // A suite without the .json ending is accepted too, and is divided at its single colon.
  ASSERT_TRUE(split_replay_argument("s:case", &suite, &name));
  EXPECT_EQ(suite, "s");
  EXPECT_EQ(name, "case");
}

}  // namespace
