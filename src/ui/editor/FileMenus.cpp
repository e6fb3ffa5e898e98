#include "ui/editor/FileMenus.h"

#include <FL/Fl_Menu_Bar.H>
#include <unistd.h>

#include <climits>
#include <memory>

#include "ui/editor/EditorWindow.h"
#include "ui/editor/ExampleFolder.h"

namespace {
constexpr char kExamplesMenu[] = "&File/E&xamples";
constexpr char kRecentMenu[] = "&File/Open &Recent";

// A file name as a menu item's label: "&" shows as itself. The menu takes a label that starts
// with "/" whole, every character as it is; in any other label "\" escapes the next character
// and a leading "_" would make a divider, so both are escaped there.
std::string menu_label(const std::string& name) {
  const bool taken_whole = !name.empty() && name[0] == '/';
  std::string label;
  for (char c : name) {
    if (c == '&') label += '&';
    if (!taken_whole && (c == '\\' || c == '_')) label += '\\';
    label += c;
  }
  return label;
}

// A path the recent list can offer from any folder.
std::string absolute_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char folder[PATH_MAX];
  if (!getcwd(folder, sizeof folder)) return path;
  return std::string(folder) + "/" + path;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void add_file_menus(EditorWindow* editor) {
  Fl_Menu_Bar* menu = editor->menu_bar;
  std::vector<std::string> examples = example_programs(find_example_folder());
  for (const std::string& path : examples) {
    editor->example_files.push_back(std::make_unique<MenuFile>(MenuFile{editor, path}));
    std::string item = std::string(kExamplesMenu) + "/" + menu_label(base_name(path));
    menu->add(item.c_str(), 0, example_cb, editor->example_files.back().get());
  }
  if (examples.empty()) {
    std::string item = std::string(kExamplesMenu) + "/No examples found";
    menu->add(item.c_str(), 0, nullptr, nullptr, FL_MENU_INACTIVE);
  }
  update_recent_menu(editor);
}

void update_recent_menu(EditorWindow* editor) {
  Fl_Menu_Bar* menu = editor->menu_bar;
  int index = menu->find_index(kRecentMenu);
  if (index >= 0) menu->clear_submenu(index);
  editor->recent_files_items.clear();
  for (const std::string& path : editor->recent_files.paths()) {
    editor->recent_files_items.push_back(std::make_unique<MenuFile>(MenuFile{editor, path}));
    // A label that starts with "/" is taken whole, slashes and all.
    std::string item = std::string(kRecentMenu) + "/" + menu_label(path);
    menu->add(item.c_str(), 0, recent_cb, editor->recent_files_items.back().get());
  }
  if (editor->recent_files.paths().empty()) {
    std::string item = std::string(kRecentMenu) + "/No recent files";
    menu->add(item.c_str(), 0, nullptr, nullptr, FL_MENU_INACTIVE);
  }
}

void note_file_name(EditorWindow* editor, bool recent) {
  const std::string& name = editor->file_name();
  if (editor->noted_filename == name) return;
  editor->noted_filename = name;
  if (name.empty() || !recent) return;
  editor->recent_files.Add(absolute_path(name));
  update_recent_menu(editor);
}

void example_cb(Fl_Widget*, void* data) {
  MenuFile* entry = static_cast<MenuFile*>(data);
  // Opening the file rebuilds the menus and their items; keep the path.
  if (entry) entry->editor->OpenExample(std::string(entry->path));
}

void recent_cb(Fl_Widget*, void* data) {
  MenuFile* entry = static_cast<MenuFile*>(data);
  if (!entry) return;
  EditorWindow* editor = entry->editor;
  // Opening the file rebuilds the recent list and its items; keep the path.
  const std::string path = entry->path;
  if (editor->CheckSave()) editor->LoadFile(path, -1);
}
