// The main window as a student first sees it: every control where it belongs, with its label,
// tooltip, colours and initial active state.
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Roller.H>

#include <functional>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/SourceView.h"

namespace {

// Shared by the GT, EQ and LT rows, which must all show the same text.
constexpr const char* kComparisonTip =
    "Indicates that last comparison resulted in greater, lesser, or equal.";
// Not a size a widget ever reports: the row loop swaps it for FL_NORMAL_SIZE before it compares.
constexpr int kDefaultSize = -1;  // the toolkit's normal label size

// One expected widget. A null label or tooltip means that the widget has none, and the row loop
// treats null and an empty text as the same.
struct WidgetRow {
  const char* name;
  // A function rather than a pointer, so the widget is looked up in the test's own window when its
  // row is checked. It also brings the different widget classes down to a common Fl_Widget
  // pointer.
  std::function<Fl_Widget*(MainWindow*)> get;
  // Measured from the window's corner even for the mode buttons, which sit in a group of their
  // own, because the toolkit does not count positions from the group.
  int x, y, w, h;
  const char* label;
  int label_size;
  const char* tooltip;
  // The widget's own flag: active() does not look at the groups around it.
  bool active;
};

// Building a std::string from a null pointer is undefined, and the toolkit returns null for a
// label or tooltip that was never set.
std::string text_or_empty(const char* s) {
  return s ? s : "";
}

}  // namespace

class MainWindowLayoutTest : public SimulatorTest {};

// The whole layout is kept as a table, so moving, renaming or adding a control means editing one
// row. Buttons that need an assembled program, such as Execute and Step, are expected inactive,
// because no source is loaded here.
TEST_F(MainWindowLayoutTest, EveryWidgetHasItsPositionLabelTooltipAndInitialState) {
  const WidgetRow rows[] = {
      {"gt_box", [](MainWindow* m) { return parts(m).gt_box; }, 30, 10, 10, 10, "GT", 10,
       kComparisonTip, true},
      {"eq_box", [](MainWindow* m) { return parts(m).eq_box; }, 30, 20, 10, 10, "EQ", 10,
       kComparisonTip, true},
      {"lt_box", [](MainWindow* m) { return parts(m).lt_box; }, 30, 30, 10, 10, "LT", 10,
       kComparisonTip, true},
      {"err_box", [](MainWindow* m) { return parts(m).err_box; }, 60, 30, 10, 10, "ERR", 10,
       "Indicates a runtime error.", true},
      {"exec_box", [](MainWindow* m) { return parts(m).exec_box; }, 100, 30, 10, 10, "EXEC", 10,
       "Indicates an active CPU.", true},
      {"sp_output", [](MainWindow* m) { return parts(m).sp_output; }, 30, 441, 150, 20, "SP",
       kDefaultSize, "Stack pointer", true},
      {"pc_output", [](MainWindow* m) { return parts(m).pc_output; }, 30, 463, 150, 20, "PC",
       kDefaultSize, "Program counter", true},
      {"address_input", [](MainWindow* m) { return parts(m).address_input; }, 264, 23, 100, 20,
       "Address", 10, nullptr, true},
      {"update_mode_button", [](MainWindow* m) { return parts(m).update_mode_button; }, 365, 23, 90,
       20, "Update Mode", 10, nullptr, true},
      {"ascii_view_button", [](MainWindow* m) { return parts(m).ascii_view_button; }, 455, 23, 100,
       20, "ASCII View", 10, nullptr, true},
      {"memory_region", [](MainWindow* m) { return parts(m).memory_region; }, 204, 45, 375, 641,
       nullptr, kDefaultSize, "Main memory", true},
      {"execute_button", [](MainWindow* m) { return parts(m).execute_button; }, 590, 45, 100, 20,
       "Execute", 10,
       "Executes the currently assembled program. (Ctrl+F5, or F5 when nothing is to resume)",
       false},
      {"delay_input", [](MainWindow* m) { return parts(m).delay_input; }, 692, 45, 50, 20, nullptr,
       kDefaultSize, "The number of milliseconds to delay between steps.", true},
      {"delay_roller", [](MainWindow* m) { return parts(m).delay_roller; }, 692, 35, 50, 10,
       "Delay", 10, nullptr, true},
      {"stop_button", [](MainWindow* m) { return parts(m).stop_button; }, 590, 65, 100, 20, "Stop",
       10, "Halts the CPU, retaining the current program counter. (Shift+F5)", false},
      {"resume_button", [](MainWindow* m) { return parts(m).resume_button; }, 590, 85, 100, 20,
       "Resume", 10, "Resumes execution at the current program count. (F5)", false},
      {"step_button", [](MainWindow* m) { return parts(m).step_button; }, 590, 105, 100, 20, "Step",
       10, "Executes the instruction at the program counter and advances to the next. (F10)",
       false},
      {"reset_button", [](MainWindow* m) { return parts(m).reset_button; }, 590, 125, 100, 20,
       "Reset", 10, "Reset the program counter to the beginning of the program. (Ctrl+Shift+F5)",
       false},
      {"user_mode_button", [](MainWindow* m) { return parts(m).user_mode_button; }, 590, 155, 100,
       20, "User", 10, "Allows the user to set the memory position viewed arbitrarily.", true},
      {"sp_mode_button", [](MainWindow* m) { return parts(m).sp_mode_button; }, 590, 175, 100, 20,
       "SP", 10, "The hardware stack memory is viewed.", true},
      {"pc_mode_button", [](MainWindow* m) { return parts(m).pc_mode_button; }, 590, 195, 100, 20,
       "PC", 10, "The current program counter is viewed.", true},
      {"mem_mode_button", [](MainWindow* m) { return parts(m).mem_mode_button; }, 590, 215, 100, 20,
       "MEM", 10, "Memory accesses are viewed.", true},
      {"vid_mode_button", [](MainWindow* m) { return parts(m).vid_mode_button; }, 590, 235, 100, 20,
       "VID", 10, "The video memory accesses are viewed.", true},
      {"edit_button", [](MainWindow* m) { return parts(m).edit_button; }, 590, 265, 100, 20, "Edit",
       10, "Opens the source code editor.", true},
      {"help_button", [](MainWindow* m) { return parts(m).help_button; }, 590, 285, 100, 20, "Help",
       10, "Opens the help viewer.", true},
      {"assemble_button", [](MainWindow* m) { return parts(m).assemble_button; }, 590, 305, 100, 20,
       "Assemble", 10, "Assembles the source code into machine language. (F7)", false},
      {"back_button", [](MainWindow* m) { return parts(m).back_button; }, 590, 335, 100, 20, "Back",
       10, "Undoes the last executed instruction. (Shift+F10)", false},
      {"screen", [](MainWindow* m) { return parts(m).screen; }, 750, 35, 652, 312, "Screen", 10,
       "The video screen.", true},
      {"color_button", [](MainWindow* m) { return parts(m).color_button; }, 750, 349, 20, 20, "C",
       kDefaultSize, "Text color (green, amber, or white)", true},
      {"reverse_button", [](MainWindow* m) { return parts(m).reverse_button; }, 770, 349, 20, 20,
       "R", kDefaultSize, "Reverse background and foreground", true},
      {"brightness_dial", [](MainWindow* m) { return parts(m).brightness_dial; }, 805, 354, 30, 30,
       nullptr, kDefaultSize, "Brightness", true},
      {"contrast_dial", [](MainWindow* m) { return parts(m).contrast_dial; }, 845, 354, 30, 30,
       nullptr, kDefaultSize, "Contrast", true},
      {"source_view", [](MainWindow* m) { return parts(m).source_view; }, 750, 395, 652, 290,
       nullptr, kDefaultSize,
       "Click a line to set or clear its breakpoint (F9: the current line), double-click to run "
       "to it; the right button also clears all breakpoints (Ctrl+Shift+F9).",
       true},
  };
  for (const WidgetRow& row : rows) {
    // All rows fail on the same source lines, so the trace is what tells which widget was wrong.
    SCOPED_TRACE(row.name);
    Fl_Widget* w = row.get(window);
    // Ends the test at once, since the checks below dereference the pointer; later rows are then
    // not examined.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x(), row.x);
    EXPECT_EQ(w->y(), row.y);
    EXPECT_EQ(w->w(), row.w);
    EXPECT_EQ(w->h(), row.h);
    // Compared as strings, because comparing the two char pointers would compare addresses instead
    // of text.
    EXPECT_EQ(text_or_empty(w->label()), text_or_empty(row.label));
    // For example, sp_output holds -1 and is checked against FL_NORMAL_SIZE, while gt_box holds 10
    // and is checked against 10.
    EXPECT_EQ(w->labelsize(), row.label_size == kDefaultSize ? FL_NORMAL_SIZE : row.label_size);
    EXPECT_EQ(text_or_empty(w->tooltip()), text_or_empty(row.tooltip));
    EXPECT_EQ(w->active() != 0, row.active);
    EXPECT_TRUE(w->visible());
  }
}

// The bare name stands only while no document is open; a loaded file puts its own name in front of
// it.
TEST_F(MainWindowLayoutTest, WindowIsTitledAndSized) {
  EXPECT_STREQ(window->label(), "Zib CPU");
  // The size has to hold the outermost controls: the screen ends at 750 + 652 = 1402 across, and
  // the memory grid at 45 + 641 = 686 down.
  EXPECT_EQ(window->w(), 1420);
  EXPECT_EQ(window->h(), 700);
}

// The registers come in arrays, so their places and labels are computed instead of listed in the
// table. For i = 2 the labels are C and FC, at heights 45 + 44 = 89 and 243 + 44 = 287.
TEST_F(MainWindowLayoutTest, RegisterOutputsAreLabelledBlackWithWhiteText) {
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    Fl_Output* a = parts(window).int_register_outputs[i];
    Fl_Output* f = parts(window).float_register_outputs[i];
    EXPECT_EQ(std::string(a->label()), std::string(1, static_cast<char>('A' + i)));
    // The std::string comes first so that the character is appended; adding a char to the bare
    // literal would move the pointer instead.
    EXPECT_EQ(std::string(f->label()), std::string("F") + static_cast<char>('A' + i));
    EXPECT_EQ(a->x(), 30);
    // A step of 22 is the height of 20 plus a gap of 2. The last integer output ends at 45 + 154 +
    // 20 = 219, above the float column's start at 243, and the last float output ends at 417,
    // above SP at 441.
    EXPECT_EQ(a->y(), 45 + 22 * i);
    EXPECT_EQ(f->y(), 243 + 22 * i);
    EXPECT_EQ(a->w(), 150);
    EXPECT_EQ(a->h(), 20);
    for (Fl_Output* o : {a, f}) {
      EXPECT_EQ(o->color(), FL_BLACK);
      EXPECT_EQ(o->textcolor(), FL_WHITE);
    }
    EXPECT_STREQ(a->tooltip(), "A general purpose register");
    EXPECT_STREQ(f->tooltip(), "A floating point register");
  }
}

// The alignment is compared whole, so adding FL_ALIGN_INSIDE would fail too. Without that flag the
// label is drawn beside the box, which at 10 pixels has no room for it.
TEST_F(MainWindowLayoutTest, IndicatorsAreBlackThinDownBoxesLabelledOnTheRight) {
  for (Fl_Box* box : {parts(window).gt_box, parts(window).eq_box, parts(window).lt_box,
                      parts(window).err_box, parts(window).exec_box}) {
    SCOPED_TRACE(box->label());
    EXPECT_EQ(box->box(), FL_THIN_DOWN_BOX);
    EXPECT_EQ(box->color(), FL_BLACK);
    EXPECT_EQ(box->align(), FL_ALIGN_RIGHT);
  }
}

// Checks what the layout table leaves out: values, ranges, types and the window's internal state
// before anything has run.
TEST_F(MainWindowLayoutTest, ControlsStartInTheirDocumentedState) {
  EXPECT_STREQ(parts(window).delay_input->value(), "25");
  EXPECT_EQ(parts(window).delay_roller->align(), FL_ALIGN_TOP);
  EXPECT_EQ(parts(window).delay_input->color(), FL_WHITE);
  EXPECT_EQ(parts(window).delay_input->textcolor(), FL_BLACK);
  EXPECT_EQ(parts(window).address_input->color(), FL_WHITE);
  EXPECT_EQ(parts(window).address_input->textcolor(), FL_BLACK);
  EXPECT_EQ(parts(window).delay_roller->type(), FL_HORIZONTAL);
  // The roller runs from 0 to 1 and not in milliseconds, so its value is not the number shown in
  // the delay input.
  EXPECT_DOUBLE_EQ(parts(window).delay_roller->minimum(), 0.0);
  EXPECT_DOUBLE_EQ(parts(window).delay_roller->maximum(), 1.0);
  EXPECT_EQ(parts(window).update_mode_button->value(), 1);
  // User mode is the one of the five view modes that starts on; the loop below checks that the
  // other four are off.
  EXPECT_EQ(parts(window).user_mode_button->value(), 1);
  for (Fl_Light_Button* b : {parts(window).sp_mode_button, parts(window).pc_mode_button,
                             parts(window).mem_mode_button, parts(window).vid_mode_button}) {
    EXPECT_EQ(b->value(), 0) << b->label();
    // The radio type is what lets the toolkit switch a button off when another in the same group
    // is turned on.
    EXPECT_EQ(b->type(), FL_RADIO_BUTTON) << b->label();
  }
  EXPECT_EQ(parts(window).display_enabled, 1);
  // The internal flag has to agree with the button checked above, which also starts at 1.
  EXPECT_EQ(parts(window).update_mode, 1);
  // No view or access widget is chosen at the start, so code that uses these three pointers has to
  // expect null.
  EXPECT_EQ(parts(window).memory_view, nullptr);
  EXPECT_EQ(parts(window).read_widget, nullptr);
  EXPECT_EQ(parts(window).write_widget, nullptr);
  EXPECT_STREQ(parts(window).pc_output->value(), "0");
}

TEST_F(MainWindowLayoutTest, ScreenControlsHaveTheirColoursAndRanges) {
  EXPECT_EQ(parts(window).screen->box(), FL_ROUNDED_BOX);
  EXPECT_EQ(parts(window).color_button->color(), FL_GREEN);
  EXPECT_EQ(parts(window).reverse_button->color(), FL_BLACK);
  EXPECT_EQ(parts(window).reverse_button->labelcolor(), FL_WHITE);
  for (Fl_Dial* dial : {parts(window).brightness_dial, parts(window).contrast_dial}) {
    EXPECT_EQ(dial->type(), FL_LINE_DIAL);
    // An RGB colour is packed into the number itself, so a palette index that looks the same grey
    // would not compare equal.
    EXPECT_EQ(dial->color(), fl_rgb_color(80, 80, 80));
    EXPECT_DOUBLE_EQ(dial->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(dial->maximum(), 1.0);
    // Both dials start at the top of their range, at full brightness and contrast.
    EXPECT_DOUBLE_EQ(dial->value(), 1.0);
  }
  EXPECT_EQ(parts(window).source_view->color(), FL_BLACK);
}

// The toolkit clears the other radio buttons under the same parent only, so the five must share
// one group.
TEST_F(MainWindowLayoutTest, ModeButtonsFormOneRadioSet) {
  Fl_Group* group = parts(window).user_mode_button->parent();
  // Directly in the window, the buttons would form a set with any other radio button placed there.
  ASSERT_NE(group, window);
  // The user button and the four checked below; any further widget in the group breaks this count.
  EXPECT_EQ(group->children(), 5);
  for (Fl_Light_Button* b : {parts(window).sp_mode_button, parts(window).pc_mode_button,
                             parts(window).mem_mode_button, parts(window).vid_mode_button})
    EXPECT_EQ(b->parent(), group);
  // Turning one on turns the others off, as the toolkit does for a radio set.
  parts(window).pc_mode_button->setonly();
  // The user button was on at the start, so reading 0 here proves that the group turned it off. No
  // callback takes part, as setonly() changes the values only.
  EXPECT_EQ(parts(window).user_mode_button->value(), 0);
  EXPECT_EQ(parts(window).pc_mode_button->value(), 1);
}

// Keys pressed right after the start go to the grid first, not to the address or delay input.
TEST_F(MainWindowLayoutTest, MemoryGridHasTheKeyboardFocus) {
  EXPECT_EQ(Fl::focus(), parts(window).memory_region);
}

// Both windows are created along with the main window and merely hidden, so callers may use them
// before they are first shown. Loading a file relies on this, since it fills the editor's buffer
// without opening the editor.
TEST_F(MainWindowLayoutTest, HelpWindowAndEditorExistHidden) {
  ASSERT_NE(parts(window).help_window, nullptr);
  EXPECT_FALSE(parts(window).help_window->visible());
  ASSERT_NE(window->editor_window(), nullptr);
  EXPECT_FALSE(window->editor_window()->visible());
}
