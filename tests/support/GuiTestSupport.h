#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class Fl_Widget;
class Fl_Window;
class MainWindow;

// Sets up the toolkit exactly as the program does (once per process). Needs a display: the test
// command runs everything under Xvfb when none is set.
void setup_toolkit_once();

// Lets the toolkit handle everything pending, including drawing.
void pump_events();
// Pumps events for the given time.
void pump_for(double seconds);
// Pumps until the condition holds or the time runs out; returns whether it held.
bool pump_until(const std::function<bool()>& condition, double timeout_seconds = 5.0);

// Creates the simulator the way program start does (window, machine, assembler) and takes it
// down again, with the editor, the memory view and the shared text buffer.
MainWindow* make_simulator();
void destroy_simulator(MainWindow* window);

// A test with the whole simulator built by its real constructors and shown.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  MainWindow* window = nullptr;
};

// Answers modal dialogs (alerts, messages, choices, text input, file choosers) from the test:
// each dialog that appears is answered with the next entry of `answers`, a button label such as
// "Close", "Cancel", "Save", "Discard" or "OK". With no entries left it presses the dialog's
// first button that closes it ("Close", "Cancel" or "OK"). The text of every dialog is recorded
// in `messages`. For an input dialog or a file chooser, `inputs` gives the text typed into its
// field before answering.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::vector<std::string> answers = {},
                         std::vector<std::string> inputs = {});
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  std::vector<std::string> messages;

 private:
  static void poll(void* self);
  void answer(Fl_Window* dialog);

  std::vector<std::string> answers_;
  std::vector<std::string> inputs_;
  Fl_Window* pending_ = nullptr;  // the dialog up at the last polls, and since when (seconds)
  double pending_since_ = 0;
};

// A colour as drawn on the display.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// Draws the window if needed and reads back the pixel at window coordinates (x, y).
Rgb read_pixel(Fl_Window* window, int x, int y);
// Reads back a rectangle of the window as RGB triples, row by row.
std::vector<unsigned char> read_pixels(Fl_Window* window, int x, int y, int w, int h);
// Reads back a rectangle as the window presents it now, after pending events, without asking
// for a redraw: what a user sees once the window has settled.
std::vector<unsigned char> read_shown_pixels(Fl_Window* window, int x, int y, int w, int h);

// Presses a widget as a click would: the callback runs as the toolkit runs it on release.
void click(Fl_Widget* widget);
