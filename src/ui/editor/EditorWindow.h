#pragma once

#include <FL/Fl_Double_Window.H>

class Fl_Window;
class Fl_Input;
class Fl_Button;
class Fl_Return_Button;
class Fl_Text_Editor;
class Fl_Text_Buffer;
class Fl_Widget;
struct Fl_Menu_Item;
class MainWindow;

// The source editor's window: a menu bar and a text editor on the shared text buffer, plus the
// "Replace" dialog.
class EditorWindow : public Fl_Double_Window {
 public:
  EditorWindow(int w, int h, const char* label);
  ~EditorWindow() override;

  Fl_Window* replace_window;
  Fl_Input* find_input;
  Fl_Input* replace_input;
  Fl_Button* replace_all_button;
  Fl_Return_Button* replace_next_button;
  Fl_Button* replace_cancel_button;
  Fl_Text_Editor* text_editor;
  char search_string[256];
  MainWindow* main_window;
};

// The one buffer that holds the assembly source; created by the main window.
extern Fl_Text_Buffer* textbuf;
// Path of the current file; empty when the text has no file yet.
extern char filename[256];
extern char title[256];
// 1 when the text has unsaved changes.
extern int changed;
// 1 while load_file is changing the buffer.
extern int loading;
extern Fl_Menu_Item menuitems[];

EditorWindow* new_view();
void load_file(char* path, int position);
void save_file(char* path);
int check_save();
void set_title(Fl_Window* window);
void changed_cb(int position, int inserted, int deleted, int restyled, const char* deleted_text,
                void* editor);
void new_cb(Fl_Widget* w, void* data);
void open_cb(Fl_Widget* w, void* data);
void insert_cb(Fl_Widget* w, void* editor);
void save_cb();
void saveas_cb();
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
