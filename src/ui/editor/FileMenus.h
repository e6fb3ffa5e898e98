#pragma once

#include <string>

class EditorWindow;
class Fl_Widget;

// A file the "File" menu offers, the data of its menu item.
struct MenuFile {
  EditorWindow* editor;
  std::string path;
};

// Adds "Examples" (one item per example program) and "Open Recent" to the editor's "File" menu.
void add_file_menus(EditorWindow* editor);
// Puts the recent files into "Open Recent" again, newest first.
void update_recent_menu(EditorWindow* editor);
// Tells the recent files about the document's file name after a change of the buffer: a file just
// opened or saved goes first, unless it is not to count as recent (an example being read in).
void note_file_name(EditorWindow* editor, bool recent);

// Opens an example program as a new text: Save asks for a name, so the example stays as it is.
void example_cb(Fl_Widget* w, void* menu_file);
// Opens a recent file, as "Open File..." does.
void recent_cb(Fl_Widget* w, void* menu_file);
