// A student's whole way with the real program, by mouse and keyboard only: start the simulator,
// press "Edit", type a program, choose "Assemble..." in the editor's menu, press "Execute", and
// see the program's character appear on the video screen. The program is the built zib-cpu;
// the input is synthetic X events (xdotool) on a display of the test's own, the result is read
// back from the screen's pixels.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs a shell command; returns its output without the final newline, or "" when it failed.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  char chunk[256];
  while (fgets(chunk, sizeof chunk, pipe)) output += chunk;
  if (pclose(pipe) != 0) return "";
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

bool wait_until(const std::function<bool()>& condition, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The first window whose whole title is `title`, or "" while there is none.
std::string find_window(const std::string& title) {
  std::string ids = run("xdotool search --name '^" + title + "$'");
  return ids.substr(0, ids.find('\n'));
}

std::string window_title(const std::string& id) {
  return run("xdotool getwindowname " + id);
}

// Moves the pointer to (x, y) inside the window and clicks the left button there.
void click_at(const std::string& id, int x, int y) {
  run("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
      " click 1");
}

// Starts a display server of its own, so that the synthetic pointer and keys reach only this
// test's program and never the windows of tests running beside it; returns its pid.
pid_t start_private_display(std::string* name) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  struct pollfd wait_for = {ready[0], POLLIN, 0};
  char c;
  while (poll(&wait_for, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return pid > 0 ? -pid : -1;
  *name = ":" + number;
  return pid;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(run("command -v xdotool").empty()) << "needs xdotool";
    ASSERT_FALSE(run("command -v Xvfb").empty()) << "needs Xvfb";
    std::string program = std::string(ZIB_BINARY_DIR) + "/zib-cpu";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;

    std::string display_name;
    server_ = start_private_display(&display_name);
    ASSERT_GT(server_, 0) << "the display server did not start";
    // Only for this test and the processes it starts; the tests after it use the shared one.
    if (const char* shared = std::getenv("DISPLAY")) shared_display_ = shared;
    setenv("DISPLAY", display_name.c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);

    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    if (shared_display_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", shared_display_.c_str(), 1);
    }
    pid_t server = server_ < 0 ? -server_ : server_;
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  // The pixels of a rectangle of a window, as X pixel values.
  std::vector<unsigned long> Pixels(const std::string& id, int x, int y, int w, int h) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display_, std::stoul(id), x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column) pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
  }

  std::string shared_display_;
  pid_t server_ = 0;
  pid_t pid_ = -1;
  ::Display* display_ = nullptr;
};

TEST_F(EndToEndTest, FromAnEmptyEditorToARunningProgramWithMouseAndKeyboard) {
  std::string main_window;
  ASSERT_TRUE(wait_until([&] { return !(main_window = find_window("Zib CPU")).empty(); }, 20))
      << "the simulator's window did not appear";
  // The first row of character cells on the video screen, which the program writes to.
  auto first_row = [&] { return Pixels(main_window, 756, 41, 80, 12); };

  click_at(main_window, 640, 275);  // "Edit"
  std::string editor;
  ASSERT_TRUE(wait_until([&] { return !(editor = find_window("Untitled")).empty(); }, 10))
      << "the editor did not open";

  click_at(editor, 330, 200);  // into the text
  for (const char* line : {"load A #65", "bstore A 0", "end"}) {
    run(std::string("xdotool type --delay 30 '") + line + "'");
    run("xdotool key Return");
  }
  ASSERT_TRUE(wait_until([&] { return window_title(editor) == "Untitled (modified)"; }, 10))
      << "typing did not reach the editor; its title is " << window_title(editor);

  // "&Assemble" by its Alt shortcut, then its only item.
  run("xdotool key --delay 100 alt+a Down Return");
  // Escape closes the editor, which lies over the main window's buttons.
  run("xdotool key --delay 100 Escape");
  ASSERT_TRUE(wait_until(
      [&] { return run("xdotool search --onlyvisible --name '^Untitled'").empty(); }, 10))
      << "the editor did not close: an alert may be up";

  // The screen as drawn before the run: the same in two looks a moment apart.
  std::vector<unsigned long> blank;
  ASSERT_TRUE(wait_until(
      [&] {
        std::vector<unsigned long> before = first_row();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        blank = first_row();
        return !blank.empty() && blank == before;
      },
      10));

  click_at(main_window, 640, 55);  // "Execute"
  EXPECT_TRUE(wait_until([&] { return first_row() != blank; }, 10))
      << "the program's character did not appear on the video screen";
}

}  // namespace
