#include "DebuggingTestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>

#include "ui/main_window/ExecutionControl.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/SourceView.h"

void DebuggingTest::SetUp() {
  SimulatorTest::SetUp();
  window->delay_input->value("0");
  window->delay_input->do_callback();
}

void DebuggingTest::Assemble(const std::string& source) {
  textbuf->text(source.c_str());
  ModalAnswerer answerer;
  click(window->assemble_button);
  EXPECT_TRUE(answerer.messages.empty()) << answerer.messages.front();
}

int DebuggingTest::RowOf(const std::string& text) const {
  Fl_Pack* lines = window->source_view->lines;
  for (int i = 0; i < lines->children(); ++i) {
    const char* label = lines->child(i)->as_group()->child(0)->label();
    if (label && std::string(label).find(text) != std::string::npos) return i;
  }
  return -1;
}

void DebuggingTest::ClickRow(int row, int clicks, int button) {
  SourceView* view = window->source_view;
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

void DebuggingTest::Key(int key, int state, Fl_Widget* focus) {
  Fl::focus(focus ? focus : window->memory_region);
  static char text[2];
  text[0] = key > 0 && key < 0x7f ? static_cast<char>(key) : '\0';
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = text;
  Fl::e_length = text[0] ? 1 : 0;
  Fl::handle(FL_KEYBOARD, window);
  Fl::e_state = 0;
  pump_events();
}

void DebuggingTest::RunAndWait(Fl_Widget* button) {
  click(button);
  ASSERT_TRUE(pump_until([&] { return !window->stop_button->active(); }));
  pump_events();
}

void DebuggingTest::StepOnce() {
  click(window->step_button);
  ASSERT_TRUE(pump_until([&] { return !Fl::has_timeout(cpu_step, window); }));
  pump_events();
}

bool DebuggingTest::ShowsStopButtons() const {
  return window->execute_button->active() && !window->stop_button->active() &&
         window->resume_button->active() && window->step_button->active() &&
         window->reset_button->active();
}

Rgb DebuggingTest::RowEdge(int row) {
  SourceView* view = window->source_view;
  return read_pixel(window, view->lines->x() + 1,
                    view->lines->y() + SourceView::kRowHeight * row + SourceView::kRowHeight / 2);
}
