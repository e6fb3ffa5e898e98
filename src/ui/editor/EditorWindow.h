#pragma once

#include <FL/Fl_Double_Window.H>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ui/editor/FileMenus.h"
#include "ui/editor/RecentFiles.h"

class Fl_Window;
class Fl_Input;
class Fl_Button;
class Fl_Return_Button;
class Fl_Text_Editor;
class Fl_Text_Buffer;
class Fl_Menu_Bar;
class Fl_Widget;
struct Fl_Menu_Item;
class MainWindow;
class SourceHighlighting;

// The source editor's window: a menu bar and a text editor on the shared text buffer, plus the
// "Replace" dialog.
class EditorWindow : public Fl_Double_Window {
 public:
  EditorWindow(int w, int h, const char* label);
  ~EditorWindow() override;

  // Shows and raises the window with the line that holds the text position selected and
  // scrolled into view, so that a message about that line leads straight to it.
  void ShowLineAt(int position);

  Fl_Window* replace_window;
  Fl_Input* find_input;
  Fl_Input* replace_input;
  Fl_Button* replace_all_button;
  Fl_Return_Button* replace_next_button;
  Fl_Button* replace_cancel_button;
  Fl_Text_Editor* text_editor;
  // The text last searched for with "Find..."; any length, so a long answer is never cut into a
  // different search.
  std::string search_string;
  MainWindow* main_window;
  // The colours of the source in text_editor.
  std::unique_ptr<SourceHighlighting> highlighting;
  Fl_Menu_Bar* menu_bar;
  // The files that "Examples" and "Open Recent" offer, the data of their menu items.
  std::vector<std::unique_ptr<MenuFile>> example_files;
  std::vector<std::unique_ptr<MenuFile>> recent_files_items;
  RecentFiles recent_files;
  // The file name the recent files last heard of.
  std::string noted_filename;
  // True while an example is read in: it does not count as a recent file.
  bool opening_example;
  // False from a change made while a file is read in until its cursor is scrolled into view.
  bool cursor_shown_after_load;
};

// The one buffer that holds the assembly source; created by the main window.
extern Fl_Text_Buffer* textbuf;
// Path of the current file; empty when the text has no file yet. It holds any path the system
// can open, so a long path is never cut into a different one.
extern char filename[PATH_MAX];
// The editor window's title; a long file name is shortened here, never in `filename`.
extern char title[256];
// 1 when the text has unsaved changes.
extern int changed;
// 1 while load_file is changing the buffer.
extern int loading;
// Whether the open file began with a UTF-8 byte-order mark: the text leaves it out, and Save
// writes it back.
extern bool file_has_byte_order_mark;
extern Fl_Menu_Item menuitems[];

EditorWindow* new_view();
// Opens (position -1) or inserts at a buffer position the file at path, read as every program
// file is (see ProgramFile.h): a file that is not a regular text file, or longer than 999,998
// characters, is refused with an alert and nothing of it is loaded. Returns whether it was read.
bool load_file(char* path, int position);
// Writes the whole text to path so that a failure never loses the old file (see
// ReplacingWrite.h): through a temporary file beside it, or in place with a copy kept meanwhile.
void save_file(char* path);
// Asks about unsaved changes: 1 to go on with an operation that discards the text, 0 to abandon it.
int check_save();
void set_title(Fl_Window* window);
void changed_cb(int position, int inserted, int deleted, int restyled, const char* deleted_text,
                void* editor);
void new_cb(Fl_Widget* w, void* data);
void open_cb(Fl_Widget* w, void* data);
void insert_cb(Fl_Widget* w, void* editor);
void save_cb(Fl_Widget* w, void* editor);
void saveas_cb(Fl_Widget* w, void* editor);
void close_cb(Fl_Widget* w, void* editor);
void cut_cb(Fl_Widget* w, void* editor);
void copy_cb(Fl_Widget* w, void* editor);
void paste_cb(Fl_Widget* w, void* editor);
void delete_cb(Fl_Widget* w, void* editor);

// Find and replace.
void find_cb(Fl_Widget* w, void* editor);
void find2_cb(Fl_Widget* w, void* editor);
void replace_cb(Fl_Widget* w, void* editor);
void replace2_cb(Fl_Widget* w, void* editor);
void replall_cb(Fl_Widget* w, void* editor);
void replcan_cb(Fl_Widget* w, void* editor);
