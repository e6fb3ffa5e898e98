/*
 * Drives the editor window from inside the test process: keys and mouse moves are written into the
 * toolkit's event globals and handed to Fl::handle, while menu items are picked straight on the
 * menu bar. SetUp fills editor and dir, which the helpers rely on, and TearDown removes the folder
 * again. Key, Pick and Drag pump events after what they send, so the next line of a test sees the
 * window's reaction. The file functions work on raw bytes, so line ends survive a comparison.
 */
#include "EditorFixture.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MainWindowParts.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"

void EditorTest::SetUp() {
  SimulatorTest::SetUp();
  editor = window->editor_window();
  editor->show();
  pump_events();
  // mkdtemp writes the final name over the six X's, so this must be a writable array.
  char folder[] = "/tmp/zib-editor-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  dir = folder;
}

void EditorTest::TearDown() {
  // With an error_code, remove_all reports a failure instead of throwing, so the base class's
  // teardown still runs.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  SimulatorTest::TearDown();
}

Fl_Menu_Bar* EditorTest::MenuBar() {
  for (int i = 0; i < editor->children(); ++i)
    if (Fl_Menu_Bar* bar = dynamic_cast<Fl_Menu_Bar*>(editor->child(i))) return bar;
  return nullptr;
}

void EditorTest::Pick(const char* item_path) {
  Fl_Menu_Bar* bar = MenuBar();
  // A failed assertion returns from Pick only; the calling test goes on.
  ASSERT_NE(bar, nullptr);
  const Fl_Menu_Item* item = bar->find_item(item_path);
  ASSERT_NE(item, nullptr) << item_path;
  bar->picked(item);
  pump_events();
}

void EditorTest::Key(int key, int state) {
  Fl::focus(editor->text_editor);
  // Static, because Fl::e_text still points here after Key returns.
  static char text[2];
  // Key('a') carries the text "a"; Key('a', FL_CTRL) and Key(FL_Enter) carry none and are known by
  // their keysym alone.
  text[0] = (key > 0 && key < 0x7f && !(state & FL_CTRL)) ? static_cast<char>(key) : '\0';
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = text;
  Fl::e_length = text[0] ? 1 : 0;
  Fl::handle(FL_KEYBOARD, editor);
  Fl::e_state = 0;
  pump_events();
}

void EditorTest::Type(const std::string& text) {
  for (char c : text) Key(c == '\n' ? FL_Enter : static_cast<unsigned char>(c));
}

void EditorTest::Drag(int x1, int y1, int x2, int y2) {
  auto send = [&](int event, int x, int y, int state) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = editor->x_root() + x;
    Fl::e_y_root = editor->y_root() + y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = state;
    // A click count above zero would make the push a double click, which selects whole words.
    Fl::e_clicks = 0;
    Fl::e_is_click = 0;
    Fl::handle(event, editor);
    pump_events();
  };
  send(FL_PUSH, x1, y1, FL_BUTTON1);
  send(FL_DRAG, (x1 + x2) / 2, (y1 + y2) / 2, FL_BUTTON1);
  send(FL_DRAG, x2, y2, FL_BUTTON1);
  send(FL_RELEASE, x2, y2, 0);
}

void EditorTest::PretendAssembled() {
  window->run().ProgramLoaded();
  parts(window).assemble_button->deactivate();
}

bool EditorTest::NeedsAssembling() {
  return !parts(window).execute_button->active() && !parts(window).reset_button->active() &&
         !parts(window).step_button->active() && parts(window).assemble_button->active();
}

std::string EditorTest::Text() {
  // The buffer hands out a malloc'ed copy that the caller must free.
  char* text = editor->buffer()->text();
  std::string result(text);
  std::free(text);
  return result;
}

std::string EditorTest::Title() {
  return editor->label() ? editor->label() : "";
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_folder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  return names;
}

bool any_contains(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}
