// Runs through the real buttons at the user's timing: a click during a step's delay, Stop during
// a long delay, what the window shows whenever a run pauses, and a program whose text changed.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "MachineCode.h"
#include "MainWindowParts.h"
#include "ProgramInWindowTest.h"
#include "ServerClick.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {

// The buttons as "Execute Stop Resume Step Reset", 1 for active.
constexpr const char* kRunning = "01000";
constexpr const char* kStopped = "10111";
constexpr const char* kAllInactive = "00000";

// 10000 add A #1; 10007 jmp 10000: A counts the instructions that ran, two per turn of the loop.
const std::vector<Instruction> kCountForever{op("add", A, imm(1)), jump("jmp", 10000)};

class RunDriverFaults : public ProgramInWindowTest {
 protected:
  // Typed into the delay input and confirmed with Enter.
  void type_delay(const char* milliseconds) {
    parts(window).delay_input->value(milliseconds);
    parts(window).delay_input->do_callback();
  }

  // Whether a button looks pressable: its label is drawn in full white, not in the grey of an
  // inactive button. Read from the screen, as the user sees it.
  bool looks_active(Fl_Widget* button) {
    // The middle half of the button, clear of its frame, holds its label.
    const std::vector<unsigned char> p =
        read_shown_pixels(window, button->x() + button->w() / 4, button->y() + button->h() / 4,
                          button->w() / 2, button->h() / 2);
    int brightest = 0;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3)
      brightest = std::max(brightest, p[i] + p[i + 1] + p[i + 2]);
    return brightest > 600;
  }

  // The colour the user sees in the middle of a widget.
  Rgb seen(Fl_Widget* w) {
    std::vector<unsigned char> p = read_shown_pixels(window, w->x() + w->w() / 2, w->y() + 3, 1, 1);
    return {p[0], p[1], p[2]};
  }
};

const Rgb kYellow{255, 255, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlack{0, 0, 0};
const Rgb kGreen{0, 255, 0};

// Writes the next letter into every cell of the screen, over and over: C counts the screens.
const std::vector<Instruction> kFillScreenForever{
    op("load", A, imm(0)),        // 10000
    op("bstore", B, reg_ind(A)),  // 10007
    op("add", A, imm(1)),        op("cmp", A, imm(2000)), jump("iflt", 10007),
    op("add", B, imm(1)),        op("add", C, imm(1)),    jump("jmp", 10000)};

// Step, then Execute or Resume while the step's delay of a second would still be going on.
TEST_F(RunDriverFaults, StepThenExecuteOrResumeWithinTheDelayRuns) {
  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "Resume" : "Execute");
    load(kCountForever);
    type_delay("1000");
    click(parts(window).step_button);
    pump_for(0.2);
    click(resume ? parts(window).resume_button : parts(window).execute_button);
    ASSERT_EQ(buttons(), kRunning);
    const int a_at_click = cpu().int_registers[A];
    pump_for(2.5);  // the first instruction at once, then one a second
    EXPECT_GT(cpu().int_registers[A], a_at_click) << "the run does not execute";
    EXPECT_EQ(buttons(), kRunning);
    EXPECT_TRUE(window->run().running());
    click(parts(window).stop_button);
    EXPECT_EQ(buttons(), kStopped);
  }
}

class RunShownInButtons : public RunDriverFaults, public ::testing::WithParamInterface<bool> {};

// Whatever Update Mode is (off, the registers wait for the run to pause), the buttons and the EXEC
// light show at once, during the first instruction's delay, that a run goes on; after Stop they
// show it stopped.
TEST_P(RunShownInButtons, DuringTheDelayAndAfterStop) {
  load(kCountForever);
  type_delay("200");
  parts(window).update_mode_button->value(GetParam() ? 1 : 0);
  parts(window).update_mode_button->do_callback();
  pump_events();
  ASSERT_TRUE(looks_active(parts(window).execute_button));
  ASSERT_FALSE(looks_active(parts(window).stop_button));

  click(parts(window).execute_button);
  pump_for(0.05);
  EXPECT_EQ(cpu().int_registers[A], 1) << "not within the first instruction's delay";
  EXPECT_FALSE(looks_active(parts(window).execute_button)) << "Execute looks pressable";
  EXPECT_TRUE(looks_active(parts(window).stop_button)) << "Stop looks inactive";
  EXPECT_FALSE(looks_active(parts(window).step_button));
  EXPECT_EQ(seen(parts(window).exec_box), kGreen);

  click(parts(window).stop_button);
  pump_events();
  EXPECT_TRUE(looks_active(parts(window).execute_button));
  EXPECT_FALSE(looks_active(parts(window).stop_button));
  EXPECT_TRUE(looks_active(parts(window).resume_button));
  EXPECT_EQ(seen(parts(window).exec_box), kBlack);
}

INSTANTIATE_TEST_SUITE_P(UpdateMode, RunShownInButtons, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "update_mode_on" : "update_mode_off");
                         });

class StopAtEveryDelay : public RunDriverFaults, public ::testing::WithParamInterface<int> {};

// Stop is answered at once at any delay: the machine halts, nothing more runs, and the buttons
// show it. Meanwhile the window repaints and takes input between two instructions.
TEST_P(StopAtEveryDelay, StopsAtOnceAndTheWindowStaysLive) {
  load(kCountForever);
  type_delay(std::to_string(GetParam()).c_str());
  click(parts(window).execute_button);
  ASSERT_TRUE(pump_until([&] { return cpu().int_registers[A] >= 1; }));

  // A click on the screen's colour button during the delay: its new colour is drawn.
  const Rgb before = seen(parts(window).color_button);
  click(parts(window).color_button);
  pump_for(0.05);
  EXPECT_FALSE(seen(parts(window).color_button) == before)
      << "the window did not repaint during the run";

  click(parts(window).stop_button);
  EXPECT_EQ(cpu().halted, 1);
  EXPECT_FALSE(window->run().running());
  EXPECT_EQ(buttons(), kStopped);
  const int a_at_stop = cpu().int_registers[A];
  pump_for(0.1);
  EXPECT_EQ(cpu().int_registers[A], a_at_stop) << "the machine ran on after Stop";
  EXPECT_EQ(seen(parts(window).exec_box), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Delays, StopAtEveryDelay, ::testing::Values(0, 25, 1000, 100000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "delay_" + std::to_string(info.param);
                         });

// A click on Stop, delivered by the X server, during a delay-0 run that keeps the whole screen
// changing with Update Mode on: the next turn or two of the event loop answer it. The run stands
// stopped, the buttons show it, and the machine runs no further.
TEST_F(RunDriverFaults, StopClickedDuringAFastFullScreenRunAnswersWithinTwoTurns) {
  load(kFillScreenForever);
  type_delay("0");
  parts(window).update_mode_button->value(1);
  parts(window).update_mode_button->do_callback();
  click(parts(window).execute_button);
  // Several screens written and presented: the run is well under way.
  ASSERT_TRUE(pump_until([&] { return cpu().int_registers[C] >= 3; }));
  ASSERT_EQ(buttons(), kRunning);

  ASSERT_TRUE(click_through_the_server(window, parts(window).stop_button));
  int turns = 0;
  while (window->run().running() && turns < 20) {
    Fl::wait(0.1);
    ++turns;
  }
  EXPECT_LE(turns, 2) << "Stop waited for " << turns << " turns of the event loop";
  EXPECT_EQ(window->run().state(), RunState::kPaused);
  EXPECT_EQ(buttons(), kStopped);
  EXPECT_EQ(cpu().halted, 1);
  const int b_at_stop = cpu().int_registers[B];
  const int a_at_stop = cpu().int_registers[A];
  pump_for(0.1);
  EXPECT_EQ(cpu().int_registers[A], a_at_stop) << "the machine ran on after Stop";
  EXPECT_EQ(cpu().int_registers[B], b_at_stop);
  // The stopped machine is shown: the register outputs hold its values.
  EXPECT_STREQ(parts(window).int_register_outputs[A]->value(), std::to_string(a_at_stop).c_str());
}

// How a run with Update Mode off comes to a pause, and what the window then shows besides.
struct PauseCase {
  const char* name;
  std::vector<Instruction> program;
  bool single_step;
  bool stop;
  Rgb err;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << c.name;
}

class PauseShowsFullDisplays : public RunDriverFaults,
                               public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseShowsFullDisplays, WhateverUpdateModeWas) {
  const PauseCase& c = GetParam();
  load(c.program);
  type_delay("0");
  parts(window).update_mode_button->value(0);
  parts(window).update_mode_button->do_callback();
  click(c.single_step ? static_cast<Fl_Widget*>(parts(window).step_button)
                      : static_cast<Fl_Widget*>(parts(window).execute_button));
  if (c.stop) {
    pump_for(0.1);
    click(parts(window).stop_button);
  }
  ASSERT_TRUE(pump_until([&] { return cpu().halted == 1 && !window->run().running(); }));
  pump_events();
  EXPECT_EQ(seen(parts(window).err_box), c.err);
  EXPECT_EQ(seen(parts(window).int_register_outputs[A]), kYellow) << "the register written last";
  EXPECT_STREQ(parts(window).int_register_outputs[A]->value(),
               std::to_string(cpu().int_registers[A]).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, PauseShowsFullDisplays,
    ::testing::Values(
        PauseCase{"stop", kCountForever, false, true, kBlack},
        PauseCase{
            "error", {op("add", A, imm(7)), op("div", A, imm(0)), op("end")}, false, false, kRed},
        PauseCase{"exit", {op("add", A, imm(7)), op("exit"), op("end")}, false, false, kBlack},
        PauseCase{"single_step", kCountForever, true, false, kBlack}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Assemble, Execute, Stop; then the text changes, or fails to assemble: nothing can run the old
// memory until an assembly succeeds.
TEST_F(RunDriverFaults, ResumeIsInactiveOnceTheProgramChanged) {
  window->editor_window()->buffer()->text(":loop\nadd A #1\njmp :loop\nend\n");
  click(parts(window).assemble_button);
  type_delay("0");
  click(parts(window).execute_button);
  pump_for(0.1);
  click(parts(window).stop_button);
  ASSERT_EQ(buttons(), kStopped);

  window->editor_window()->buffer()->insert(0, " ");  // typed into the editor
  EXPECT_EQ(buttons(), kAllInactive);
  {
    ModalAnswerer answerer;
    window->editor_window()->buffer()->text(":loop\nadd A #1,\njmp :loop\n");
    click(parts(window).assemble_button);
    pump_events();
    EXPECT_FALSE(answerer.messages.empty());
  }
  EXPECT_EQ(buttons(), kAllInactive);

  window->editor_window()->buffer()->text(":loop\nadd A #1\njmp :loop\nend\n");
  click(parts(window).assemble_button);
  EXPECT_EQ(buttons(), "10011");
  click(parts(window).execute_button);
  pump_for(0.05);
  window->editor_window()->buffer()->insert(
      0, " ");  // changed while running: Stop still stops, and nothing else is offered
  EXPECT_EQ(buttons(), kRunning);
  click(parts(window).stop_button);
  EXPECT_EQ(buttons(), kAllInactive);
}

}  // namespace
