/*
 * Builds the main window and takes it down again. FLTK adds a new widget to the group that is
 * current, so the order of construction and the begin() and end() calls decide a widget's parent.
 * Helpers in the unnamed namespace hold the look shared by lights, registers, buttons and dials,
 * and pass callbacks the window or, for the video controls, the screen as user data. The machine
 * is attached near the end, by ObserveMachine, and a check registered with the event loop then
 * presents its changes. The destructor hides the window and removes the event loop's hooks before
 * the members go.
 */
#include "ui/main_window/MainWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <cstdio>
#include <string>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/RunStops.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/ErrorColors.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/HelpPage.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {

// A light is a 10 by 10 box whose fill colour carries its state; it starts black, which is unlit.
// The toolkit keeps the label and tooltip pointers without copying the text, so both must outlive
// the box: the callers pass literals.
Fl_Box* make_indicator(int x, int y, const char* label, const char* tooltip) {
  Fl_Box* box = new Fl_Box(FL_THIN_DOWN_BOX, x, y, 10, 10, label);
  box->color(FL_BLACK);
  box->align(FL_ALIGN_RIGHT);
  // As large as the other small labels: the lights stand 10 pixels apart, and each label has
  // the room up to the next light or register on its right.
  box->labelsize(10);
  box->tooltip(tooltip);
  return box;
}

Fl_Output* make_register_output(int y, const char* label, const char* tooltip) {
  Fl_Output* output = new Fl_Output(30, y, 150, 20);
  output->copy_label(label);  // labels are built in a temporary buffer
  output->color(FL_BLACK);
  output->textcolor(FL_WHITE);
  // Unlike the label, the tooltip is kept as a pointer and must outlive the widget.
  output->tooltip(tooltip);
  return output;
}

// The label is not copied, so it must stay valid as long as the button. The window pointer goes to
// the callback untyped, and must be of the type that callback casts it to.
template <class ButtonType>
ButtonType* make_button(int x, int y, int w, int h, const char* label, const char* tooltip,
                        Fl_Callback* callback, void* window) {
  ButtonType* button = new ButtonType(x, y, w, h, label);
  button->labelsize(10);
  if (tooltip) button->tooltip(tooltip);
  button->callback(callback, window);
  return button;
}

Fl_Light_Button* make_mode_button(int y, const char* label, const char* tooltip, void* window) {
  Fl_Light_Button* button =
      make_button<Fl_Light_Button>(590, y, 100, 20, label, tooltip, set_monitor_mode_cb, window);
  // Pressing a radio button releases the other radio buttons of the same parent, so the five mode
  // buttons need a group of their own.
  button->type(FL_RADIO_BUTTON);
  return button;
}

// The free space below the PC output, where a run-time error is explained in a few short lines.
Fl_Box* make_error_explanation() {
  // The box spans x 10 to 180, level with the right edge of the register outputs (30 + 150), and
  // starts 7 pixels below the PC output, which ends at 483.
  Fl_Box* box = new Fl_Box(FL_BORDER_BOX, 10, 490, 170, 200, nullptr);
  box->color(kErrorExplanationColor);
  box->labelcolor(FL_WHITE);
  box->labelsize(FL_NORMAL_SIZE);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  box->hide();
  return box;
}

Fl_Dial* make_dial(int x, const char* tooltip, Fl_Callback* callback, void* window) {
  // The frame is created before the dial because children are drawn in order of creation. The dial
  // sits 5 pixels inside it: for x = 800 the frame covers 800 to 840 and the dial 805 to 835, so a
  // second dial at 840 touches the first frame.
  new Fl_Box(FL_DOWN_BOX, x, 349, 40, 40, nullptr);
  Fl_Dial* dial = new Fl_Dial(x + 5, 354, 30, 30);
  dial->type(FL_LINE_DIAL);
  dial->color(fl_rgb_color(80, 80, 80));
  dial->range(0.0, 1.0);
  dial->value(1.0);
  dial->tooltip(tooltip);
  dial->callback(callback, window);
  return dial;
}

}  // namespace

// The base class leaves the window as the current group, so the widgets made in the body become
// its children and are deleted with it. The run driver and the record of changes receive the
// window while none of its widgets exist yet.
MainWindow::MainWindow()
    : Fl_Double_Window(kWidth, kHeight, "Zib CPU"),
      editor(nullptr),
      memory_view(nullptr),
      // The machine reports to the window only once the window is built: see ObserveMachine.
      cpu(new CPU(nullptr)),
      run_driver(new RunDriver(this)),
      // The assembler's tables, above all its source map, take megabytes: always on the heap.
      assembler(new Assembler()),
      help_window(nullptr),
      read_widget(nullptr),
      write_widget(nullptr),
      access_cell(-1),
      access_address(-1),
      display_enabled(1),
      update_mode(1),
      program_stale(false),
      changes_(this),
      run_stops_(new RunStops()),
      history_(new ExecutionHistory()) {
  static const char* const kComparisonTip =
      "Indicates that last comparison resulted in greater, lesser, or equal.";
  gt_box = make_indicator(30, 10, "GT", kComparisonTip);
  eq_box = make_indicator(30, 20, "EQ", kComparisonTip);
  lt_box = make_indicator(30, 30, "LT", kComparisonTip);
  err_box = make_indicator(60, 30, "ERR", "Indicates a runtime error.");
  exec_box = make_indicator(100, 30, "EXEC", "Indicates an active CPU.");

  // Room for two letters and the terminator, with space to spare. The buffer is rewritten on each
  // turn of both loops.
  char label[8];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(label, sizeof label, "%c", 'A' + i);
    // Rows are 20 pixels high and 22 apart: A stands at 45 and H at 45 + 22 * 7 = 199, ending at
    // 219. The floating point bank starts at 243, which leaves a gap between the two.
    int_register_outputs[i] =
        make_register_output(45 + 22 * i, label, "A general purpose register");
  }
  for (int i = 0; i < 8; ++i) {
    std::snprintf(label, sizeof label, "F%c", 'A' + i);
    float_register_outputs[i] =
        make_register_output(243 + 22 * i, label, "A floating point register");
  }
  sp_output = make_register_output(441, "SP", "Stack pointer");
  pc_output = make_register_output(463, "PC", "Program counter");
  error_explanation_ = make_error_explanation();

  address_input = new Fl_Input(264, 23, 100, 20, "Address");
  address_input->labelsize(10);
  address_input->color(FL_WHITE);
  address_input->textcolor(FL_BLACK);
  address_input->cursor_color(FL_BLACK);
  address_input->callback(absolute_address_cb, this);

  update_mode_button =
      make_button<Fl_Light_Button>(365, 23, 90, 20, "Update Mode", nullptr, update_mode_cb, this);
  // Setting the value does not call the callback, so the lit button has to agree with the initial
  // update_mode of 1 by itself.
  update_mode_button->value(1);
  ascii_view_button =
      make_button<Fl_Button>(455, 23, 100, 20, "ASCII View", nullptr, memory_view_cb, this);

  memory_region = new MemoryRegion(204, 45, 375, 641);
  memory_region->main_window = this;
  // Closes the grid as current group, so that later widgets do not become its children.
  memory_region->end();
  Fl::focus(memory_region);
  // The toolkit's focus call can leave no current group; the widgets below belong to the window.
  begin();
  memory_region->tooltip("Main memory");

  execute_button = make_button<Fl_Button>(
      590, 45, 100, 20, "Execute",
      "Executes the currently assembled program. (Ctrl+F5, or F5 when nothing is to resume)",
      execute_cb, this);
  delay_input = new DelayField(692, 45, 50, 20);
  delay_input->value("25");
  delay_input->color(FL_WHITE);
  delay_input->textcolor(FL_BLACK);
  delay_input->cursor_color(FL_BLACK);
  delay_input->tooltip("The number of milliseconds to delay between steps.");
  delay_input->callback(delay_cb, this);
  // The roller stands above the field, so the word that names both stands above the roller.
  delay_roller = new Fl_Roller(692, 35, 50, 10, "Delay");
  delay_roller->labelsize(10);
  delay_roller->align(FL_ALIGN_TOP);
  delay_roller->type(FL_HORIZONTAL);
  delay_roller->callback(delay_roller_cb, this);
  stop_button = make_button<Fl_Button>(
      590, 65, 100, 20, "Stop", "Halts the CPU, retaining the current program counter. (Shift+F5)",
      stop_cb, this);
  resume_button = make_button<Fl_Button>(590, 85, 100, 20, "Resume",
                                         "Resumes execution at the current program count. (F5)",
                                         resume_cb, this);
  // A repeat button calls its callback again and again while it is held down, so holding Step,
  // Reset or Back repeats the action until ShowRunState makes the button inactive.
  step_button = make_button<Fl_Repeat_Button>(
      590, 105, 100, 20, "Step",
      "Executes the instruction at the program counter and advances to the next. (F10)", step_cb,
      this);
  reset_button = make_button<Fl_Repeat_Button>(
      590, 125, 100, 20, "Reset",
      "Reset the program counter to the beginning of the program. (Ctrl+Shift+F5)", reset_cb, this);

  // The mode buttons are made while this group is current, which makes them one radio set.
  Fl_Group* mode_group = new Fl_Group(590, 155, 220, 560);
  user_mode_button = make_mode_button(
      155, "User", "Allows the user to set the memory position viewed arbitrarily.", this);
  sp_mode_button = make_mode_button(175, "SP", "The hardware stack memory is viewed.", this);
  pc_mode_button = make_mode_button(195, "PC", "The current program counter is viewed.", this);
  mem_mode_button = make_mode_button(215, "MEM", "Memory accesses are viewed.", this);
  vid_mode_button = make_mode_button(235, "VID", "The video memory accesses are viewed.", this);
  user_mode_button->value(1);
  // The window is the current group again, so the tool buttons below stay outside the radio set.
  mode_group->end();

  edit_button = make_button<Fl_Button>(590, 265, 100, 20, "Edit", "Opens the source code editor.",
                                       raise_editor_cb, this);
  help_button = make_button<Fl_Button>(590, 285, 100, 20, "Help", "Opens the help viewer.",
                                       raise_help_cb, this);
  assemble_button = make_button<Fl_Button>(590, 305, 100, 20, "Assemble",
                                           "Assembles the source code into machine language. (F7)",
                                           assemble_it_cb, this);
  // Inactive until OfferAssemble(true) or an edit of the source, through SourceEdited, activates
  // it.
  assemble_button->deactivate();
  back_button = make_button<Fl_Repeat_Button>(590, 335, 100, 20, "Back",
                                              "Undoes the last executed instruction. (Shift+F10)",
                                              back_cb, this);
  // This has to follow the creation of the Back button: ShowRunState sets all six execution
  // buttons and the EXEC light, and Back is the last of them to be made.
  ShowRunState();

  screen = new MyScreen(750, 35, 652, 312);
  screen->show();
  screen->main_window = this;
  screen->box(FL_ROUNDED_BOX);
  screen->tooltip("The video screen.");
  color_button = new Fl_Button(750, 349, 20, 20, "C");
  color_button->color(FL_GREEN);
  color_button->tooltip("Text color (green, amber, or white)");
  // The four video controls pass the screen, not the window, as user data.
  color_button->callback(screen_color_cb, screen);
  reverse_button = new Fl_Button(770, 349, 20, 20, "R");
  reverse_button->color(FL_BLACK);
  reverse_button->labelcolor(FL_WHITE);
  reverse_button->tooltip("Reverse background and foreground");
  reverse_button->callback(reverse_color_cb, screen);
  brightness_dial = make_dial(800, "Brightness", brightness_cb, screen);
  contrast_dial = make_dial(840, "Contrast", contrast_cb, screen);

  source_view = new SourceView(750, 395, 652, 290);
  source_view->main_window = this;
  source_view->color(FL_BLACK);
  source_view->tooltip(
      "Click a line to set or clear its breakpoint (F9: the current line), double-click to run "
      "to it; the right button also clears all breakpoints (Ctrl+Shift+F9).");
  source_view->end();
  source_view->show();

  // The window takes no more children: the help and editor windows made next stand on their own.
  end();

  help_window = new HelpWindow();
  load_help_page(help_window);

  editor = new EditorWindow();
  // The editor reaches this window through this link; memory_region_take_focus and
  // clear_execute_mode do nothing while it is null.
  editor->main_window = this;
  editor->hide();
  // The memory view is missing here because it does not exist yet: ShowAsciiView puts it under the
  // zoom when it opens it.
  zoom.Manage(this);
  zoom.Manage(editor);
  zoom.Manage(editor->replace_window);
  zoom.Manage(help_window);

  Fl::focus(memory_region);
  // The toolkit passes the window itself as the widget, and close_main_window_cb takes it from
  // there, not from the user data.
  callback(close_main_window_cb, this);
  ObserveMachine();
  // What the machine changed outside a run (memory edited, a step taken by hand) is presented
  // before the event loop next waits.
  Fl::add_check(present_changes_cb, this);
}

// This sets the button for the moment only: a later edit of the text activates it again through
// SourceEdited.
void MainWindow::OfferAssemble(bool offered) {
  if (offered) {
    assemble_button->activate();
  } else {
    assemble_button->deactivate();
  }
}

// The address is taken as given, without the range check AddressEntered makes, so the caller must
// pass a valid one. Setting the field does not call its callback, and no new presentation is asked
// for here.
void MainWindow::ShowMemoryAt(int address) {
  address_input->value(std::to_string(address).c_str());
  if (memory_region) memory_region->user_address = address;
}

// The members, the machine among them, are destroyed before the base class deletes the child
// widgets, so whatever a widget's callback may need has to happen while this body runs.
MainWindow::~MainWindow() {
  // Hiding takes the focus from an input, whose callback may still run: it finds the machine
  // and everything else of the window still there.
  hide();
  // Both hooks hold a plain pointer to this window; left registered, they would be called on a
  // destroyed object.
  Fl::remove_timeout(present_deferred_cb, this);
  Fl::remove_check(present_changes_cb, this);
}

void MainWindow::resize(int x, int y, int w, int h) {
  // The base class moves the children first, so the presentation asked for next finds them at
  // their new places.
  Fl_Double_Window::resize(x, y, w, h);
  ShowMachineChanged();
}

void MainWindow::ClearScreen() {
  if (screen) screen->Clear();
}
