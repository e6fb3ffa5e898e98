// The window record (Fl_X) gives the back buffer of a double-buffered window.
#define FL_INTERNALS
#include "GuiTestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "MainWindowParts.h"
#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
// A home folder of the test program's own, removed when it ends: the preferences the program
// keeps (its recent files, the file chooser's favourites) never reach the user's real ones.
class PrivateHome {
 public:
  PrivateHome() {
    char folder[] = "/tmp/zib-home-XXXXXX";
    if (mkdtemp(folder)) {
      path_ = folder;
      setenv("HOME", folder, 1);
    }
  }
  ~PrivateHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};
}  // namespace

void setup_toolkit_once() {
  static bool done = false;
  if (done) return;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "These tests need a display: run them with ./test.sh (Xvfb).\n");
    std::abort();
  }
  static PrivateHome home;
  setup_toolkit();
  done = true;
}

void pump_events() {
  for (int i = 0; i < 5; ++i) Fl::check();
  Fl::flush();
  if (fl_display) XSync(fl_display, False);
}

void pump_for(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) Fl::wait(0.005);
  pump_events();
}

bool pump_until(const std::function<bool()>& condition, double timeout_seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Fl::wait(0.005);
  }
  return true;
}

MainWindow* make_simulator() {
  setup_toolkit_once();
  return create_simulator();
}

void destroy_simulator(MainWindow* window) {
  if (!window) return;
  window->run().Stop();
  if (parts(window).memory_view) {
    parts(window).memory_view->hide();
    delete parts(window).memory_view;
  }
  if (window->editor_window()) {
    window->editor_window()->hide();
    delete window->editor_window();
  }
  delete parts(window).help_window;
  window->hide();
  delete window;
  pump_events();
}

void SimulatorTest::SetUp() {
  window = make_simulator();
  window->show();
  pump_events();
}

void SimulatorTest::TearDown() {
  destroy_simulator(window);
  window = nullptr;
}

ModalAnswerer::ModalAnswerer(std::vector<std::string> answers, std::vector<std::string> inputs)
    : answers_(std::move(answers)), inputs_(std::move(inputs)) {
  Fl::add_timeout(0.02, poll, this);
}

ModalAnswerer::~ModalAnswerer() {
  Fl::remove_timeout(poll, this);
}

void ModalAnswerer::poll(void* data) {
  ModalAnswerer* self = static_cast<ModalAnswerer*>(data);
  Fl_Window* dialog = Fl::modal();
  bool showing = dialog && dialog->shown() && dialog->visible();
  double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (!showing || dialog != self->pending_) {
    self->pending_ = showing ? dialog : nullptr;
    self->pending_since_ = now;
  }
  // A dialog is answered once it has been up for a moment, as a user would: some pump events
  // while they are still being set up (the file chooser's preview), and a late timer fires
  // several times within one such pump, so only the time on the clock tells.
  if (showing && now - self->pending_since_ >= 0.1) {
    self->pending_ = nullptr;
    self->answer(dialog);
  }
  Fl::repeat_timeout(0.02, poll, data);
}

namespace {
// Visits every widget below a group, depth first.
void for_each_widget(Fl_Group* group, const std::function<void(Fl_Widget*)>& visit) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    visit(child);
    if (Fl_Group* inner = child->as_group()) for_each_widget(inner, visit);
  }
}
}  // namespace

void ModalAnswerer::answer(Fl_Window* dialog) {
  std::string text;
  Fl_Input* field = nullptr;
  std::vector<Fl_Button*> buttons;
  for_each_widget(dialog, [&](Fl_Widget* w) {
    if (Fl_Button* b = dynamic_cast<Fl_Button*>(w)) {
      if (b->visible() && b->label()) buttons.push_back(b);
    } else if (Fl_Input* in = dynamic_cast<Fl_Input*>(w)) {
      if (in->visible() && !field) field = in;
    } else if (w->label() && *w->label() && !w->as_group() && w->labelsize() < 30) {
      // (The large-lettered box is the dialog's icon, not its message.)
      if (!text.empty()) text += "\n";
      text += w->label();
    }
  });
  messages.push_back(text);

  if (field && !inputs_.empty()) {
    field->value(inputs_.front().c_str());
    field->set_changed();
    // The callback runs as after typing: a key left over from earlier events (Enter in the file
    // chooser's name field) must not act as if pressed now.
    Fl::e_keysym = 0;
    field->do_callback();
    inputs_.erase(inputs_.begin());
  }
  std::string wanted;
  if (!answers_.empty()) {
    wanted = answers_.front();
    answers_.erase(answers_.begin());
  }
  auto press = [&](const std::string& label) {
    for (Fl_Button* b : buttons) {
      std::string l = b->label();
      std::string plain;
      for (char c : l)
        if (c != '&') plain += c;
      if (plain == label) {
        b->do_callback();
        return true;
      }
    }
    return false;
  };
  if (!wanted.empty() && press(wanted)) return;
  for (const char* fallback : {"Close", "Cancel", "OK"})
    if (press(fallback)) return;
  dialog->hide();
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {
// Reads from what the window last drew. A double-buffered window keeps that in its back buffer,
// whatever lies over the window on the display: tests running side by side share one display,
// and their windows may cover each other.
std::vector<unsigned char> read_drawn_pixels(Fl_Window* window, int x, int y, int w, int h) {
  window->make_current();
  Fl_X* record = Fl_X::i(window);
  if (dynamic_cast<Fl_Double_Window*>(window) && record && record->other_xid)
    fl_window = record->other_xid;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  fl_read_image(pixels.data(), x, y, w, h);
  window->make_current();
  return pixels;
}
}  // namespace

std::vector<unsigned char> read_pixels(Fl_Window* window, int x, int y, int w, int h) {
  window->redraw();
  pump_events();
  return read_drawn_pixels(window, x, y, w, h);
}

std::vector<unsigned char> read_shown_pixels(Fl_Window* window, int x, int y, int w, int h) {
  pump_events();
  return read_drawn_pixels(window, x, y, w, h);
}

Rgb read_pixel(Fl_Window* window, int x, int y) {
  std::vector<unsigned char> p = read_pixels(window, x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

void click(Fl_Widget* widget) {
  widget->do_callback();
  pump_events();
}
