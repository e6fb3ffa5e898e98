/*
 * Plays the user of the simulator: it puts a program into the editor, assembles it, then clicks
 * listing rows, chooses menu entries, presses keys and starts runs. Mouse and key input is made by
 * filling FLTK's global event fields and passing the event to Fl::handle, so the fields are set
 * before each event. Assembling comes first, because the rows that are searched and clicked show
 * its result. Helpers that start the machine keep the event loop turning until the run has
 * settled.
 */
#include "DebuggingTestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include <cstring>

#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

const char* const kCountingLoop =
    "        load A #0\n"
    ":loop\n"
    "        add A #1\n"
    "        store A 20000\n"
    "        cmp A #3\n"
    "        iflt :loop\n"
    "        end\n";

// The callback is run by hand because FLTK calls none when a value is set from code.
void DebuggingTest::SetUp() {
  SimulatorTest::SetUp();
  parts(window).delay_input->value("0");
  parts(window).delay_input->do_callback();
}

void DebuggingTest::Assemble(const std::string& source) {
  window->editor_window()->buffer()->text(source.c_str());
  ModalAnswerer answerer;
  click(parts(window).assemble_button);
  EXPECT_TRUE(answerer.messages.empty()) << answerer.messages.front();
}

// Takes the first row that contains the text, so "add A #1" would also find "add A #10"; rows
// without a label are passed over.
int DebuggingTest::RowOf(const std::string& text) const {
  Fl_Pack* lines = parts(window).source_view->lines;
  for (int i = 0; i < lines->children(); ++i) {
    const char* label = lines->child(i)->as_group()->child(0)->label();
    if (label && std::string(label).find(text) != std::string::npos) return i;
  }
  return -1;
}

void DebuggingTest::ClickRow(int row, int clicks, int button) {
  SourceView* view = parts(window).source_view;
  const int x = view->x() + 60;
  const int y = view->lines->y() + SourceView::kRowHeight * row + SourceView::kRowHeight / 2;
  auto send = [&](int event, int state) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window->x_root() + x;
    Fl::e_y_root = window->y_root() + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = state;
    Fl::e_clicks = clicks;
    Fl::e_is_click = 0;
    Fl::handle(event, window);
  };
  send(FL_PUSH, button == 1 ? FL_BUTTON1 : FL_BUTTON3);
  send(FL_RELEASE, 0);
  Fl::e_clicks = 0;
  pump_events();
}

namespace {
// The keys for a menu that is to come up: its own event loop runs this timeout.
struct MenuKeys {
  int downs;
  int polls;
};

void press_in_menu(void* data) {
  MenuKeys* keys = static_cast<MenuKeys*>(data);
  Fl_Window* menu = Fl::grab();
  if (!menu) {
    if (++keys->polls < 500) Fl::repeat_timeout(0.01, press_in_menu, data);
    return;
  }
  static char no_text[1] = "";
  auto press = [menu](int key) {
    Fl::e_keysym = key;
    Fl::e_state = 0;
    Fl::e_text = no_text;
    Fl::e_length = 0;
    Fl::handle(FL_KEYBOARD, menu);
  };
  for (int i = 0; i < keys->downs; ++i) press(FL_Down);
  press(keys->downs > 0 ? FL_Enter : FL_Escape);
}
}  // namespace

void DebuggingTest::ChooseFromRowMenu(int row, int downs) {
  MenuKeys keys{downs, 0};
  // Queued before the click, since ClickRow returns only after the menu has closed. keys lives in
  // this stack frame, so a timeout still waiting is removed before the function returns.
  Fl::add_timeout(0.01, press_in_menu, &keys);
  ClickRow(row, 0, 3);
  Fl::remove_timeout(press_in_menu, &keys);
  ASSERT_EQ(Fl::grab(), nullptr) << "the menu is still open";
}

void DebuggingTest::Key(int key, int state, Fl_Widget* focus) {
  Fl::focus(focus ? focus : parts(window).memory_region);
  static char text[2];
  // Only codes 1 to 126 carry text; FL_Down and the like are sent with an empty text of length 0.
  text[0] = key > 0 && key < 0x7f ? static_cast<char>(key) : '\0';
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = text;
  Fl::e_length = text[0] ? 1 : 0;
  Fl::handle(FL_KEYBOARD, window);
  Fl::e_state = 0;
  pump_events();
}

// Execute and Resume activate Stop at once, so its going inactive marks the end of the run.
void DebuggingTest::RunAndWait(Fl_Widget* button) {
  click(button);
  ASSERT_TRUE(pump_until([&] { return !parts(window).stop_button->active(); }));
  pump_events();
}

// The click queues cpu_step as a timeout; the instruction has run when none is pending.
void DebuggingTest::StepOnce() {
  click(parts(window).step_button);
  ASSERT_TRUE(pump_until([&] { return !Fl::has_timeout(cpu_step, window); }));
  pump_events();
}

bool DebuggingTest::ShowsStopButtons() const {
  return parts(window).execute_button->active() && !parts(window).stop_button->active() &&
         parts(window).resume_button->active() && parts(window).step_button->active() &&
         parts(window).reset_button->active();
}

Rgb DebuggingTest::RowEdge(int row) {
  SourceView* view = parts(window).source_view;
  return read_pixel(window, view->lines->x() + 1,
                    view->lines->y() + SourceView::kRowHeight * row + SourceView::kRowHeight / 2);
}

int DebuggingTest::WordAt(int address) const {
  // Copied bytewise because a word need not start at a multiple of 4.
  int value;
  std::memcpy(&value, window->machine()->memory + address, sizeof value);
  return value;
}
