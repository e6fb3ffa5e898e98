#pragma once

#include <string>
#include <vector>

#include "GuiTestSupport.h"

class EditorWindow;
class Fl_Menu_Bar;

// The whole simulator with its editor shown, a private folder for files, and helpers that drive
// the editor with the events a user's keyboard, mouse and menu produce.
class EditorTest : public SimulatorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Table rows drive the test through these helpers.
  using SimulatorTest::window;

  Fl_Menu_Bar* MenuBar();
  // Runs a menu item as choosing it does, e.g. Pick("&File/&Open File...").
  void Pick(const char* item_path);
  // Keystrokes into the text editor; "\n" is Enter.
  void Type(const std::string& text);
  // One key with modifiers (FL_SHIFT, FL_CTRL) into the text editor.
  void Key(int key, int state = 0);
  // Drags the left mouse button over the text editor between two points (window coordinates).
  void Drag(int x1, int y1, int x2, int y2);

  // The main window as after a successful assemble: the program may run, "Assemble" waits.
  void PretendAssembled();
  // Whether "Execute", "Reset" and "Step" are inactive and "Assemble" active.
  bool NeedsAssembling();

  std::string Text();
  std::string Title();
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  EditorWindow* editor = nullptr;
  std::string dir;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Names in a folder, without "." and "..".
std::vector<std::string> list_folder(const std::string& path);
// Whether any of the recorded dialog texts contains text.
bool any_contains(const std::vector<std::string>& messages, const std::string& text);
