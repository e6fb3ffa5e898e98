#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>

#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "MachineCode.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

// The whole simulator with a program placed straight into the machine's memory, its buttons
// enabled as a successful assembly enables them.
class ProgramInWindowTest : public SimulatorTest {
 protected:
  CPU& cpu() { return *window->machine(); }

  void load(const std::vector<Instruction>& program) {
    load_program(cpu(), program);
    window->run().ProgramLoaded();
  }

  // Execute, Stop, Resume, Step and Reset, '1' for active.
  std::string buttons() {
    std::string s;
    for (Fl_Widget* b : {static_cast<Fl_Widget*>(parts(window).execute_button),
                         static_cast<Fl_Widget*>(parts(window).stop_button),
                         static_cast<Fl_Widget*>(parts(window).resume_button),
                         static_cast<Fl_Widget*>(parts(window).step_button),
                         static_cast<Fl_Widget*>(parts(window).reset_button)})
      s += b->active() ? '1' : '0';
    return s;
  }
};
