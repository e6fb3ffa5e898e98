#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>

#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

namespace {
// Presses a button from the keyboard when the run's state lets a click press it now.
bool press(Fl_Widget* button, bool allowed) {
  if (!button || !allowed) return false;
  button->do_callback();
  return true;
}
}  // namespace

// The keys follow common debuggers: F5 runs or continues, F10 steps, F9 toggles a breakpoint;
// Shift goes the other way (Stop, Back), Ctrl+Shift starts over (Reset, Clear breakpoints);
// F7 assembles and Ctrl+S saves, as in the editor.
// Function keys type nothing, so the address and delay inputs pass them on; a held key repeats
// like a held button.
int MainWindow::handle(int event) {
  if (event != FL_KEYBOARD && event != FL_SHORTCUT) return Fl_Double_Window::handle(event);
  const int state = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  const bool shift = state == FL_SHIFT;
  const bool ctrl = state == FL_CTRL;
  const bool ctrl_shift = state == (FL_CTRL | FL_SHIFT);
  const bool plain = state == 0;
  switch (Fl::event_key()) {
    case FL_F + 5:
      if (plain) {
        if (!press(resume_button, run_driver->CanResume()))
          press(execute_button, run_driver->CanExecute());
      } else if (shift) {
        press(stop_button, run_driver->CanStop());
      } else if (ctrl) {
        press(execute_button, run_driver->CanExecute());
      } else if (ctrl_shift) {
        // Starting over needs no Stop first.
        press(stop_button, run_driver->CanStop());
        press(reset_button, run_driver->CanReset());
      } else {
        break;
      }
      return 1;
    case FL_F + 10:
      if (plain) {
        press(step_button, run_driver->CanStep());
      } else if (shift) {
        press(back_button, run_driver->CanGoBack());
      } else {
        break;
      }
      return 1;
    case FL_F + 9:
      if (plain) {
        ToggleBreakpointAtCurrentLine();
      } else if (ctrl_shift) {
        ClearBreakpoints();
      } else {
        break;
      }
      return 1;
    case FL_F + 7:
      if (!plain) break;
      press(assemble_button, assemble_button->active());
      return 1;
    case 's':
      // The editor's Save, from wherever the student is looking.
      if (!ctrl || !editor) break;
      editor->Save();
      return 1;
    default:
      break;
  }
  return Fl_Double_Window::handle(event);
}
