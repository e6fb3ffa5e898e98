#pragma once

#include <FL/Fl_Double_Window.H>

#include <memory>
#include <string>
#include <vector>

#include "ui/editor/EditorDocument.h"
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
class MainWindow;
class SourceHighlighting;

// The source editor's window: a menu bar and a text editor on the document's text buffer, plus
// the "Replace" dialog. It owns the document the simulator assembles.
class EditorWindow : public Fl_Double_Window {
 public:
  EditorWindow();
  ~EditorWindow() override;

  // Shows and raises the window with the line that holds the text position selected and
  // scrolled into view, so that a message about that line leads straight to it.
  void ShowLineAt(int position);

  // --- The document ---
  // The program's text.
  Fl_Text_Buffer* buffer() const { return document_.buffer(); }
  // Path of the document's file; empty when the text has no file yet.
  const std::string& file_name() const { return document_.file_name(); }
  // Whether the text has changes that are not saved, as the title's " (modified)" shows.
  bool modified() const { return document_.modified(); }
  // Opens (position -1) or inserts at a text position the file at path, as "Open File..." and
  // "Insert File..." do; a file that cannot be used is refused with an alert. Returns whether it
  // was read.
  bool LoadFile(const std::string& path, int position);
  // Writes the text to path, which becomes the document's file once written; a failure is
  // reported with an alert and leaves the text modified.
  void SaveFile(const std::string& path);
  // "Save File": to the document's file, or asking for a name when it has none.
  void Save();
  // "New File": asks about unsaved changes, then empties the text.
  void NewFile();
  // Opens an example program as a new text: Save asks for a name, so the example stays as it is.
  void OpenExample(const std::string& path);
  // Asks about unsaved changes before an operation that discards the text: true to go on, false
  // to abandon it.
  bool CheckSave();
  // The colours of the source in text_editor.
  const SourceHighlighting& highlighting() const { return *highlighting_; }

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
  Fl_Menu_Bar* menu_bar;
  // The files that "Examples" and "Open Recent" offer, the data of their menu items.
  std::vector<std::unique_ptr<MenuFile>> example_files;
  std::vector<std::unique_ptr<MenuFile>> recent_files_items;
  RecentFiles recent_files;
  // The file name the recent files last heard of.
  std::string noted_filename;

 private:
  static void text_changed_cb(int position, int inserted, int deleted, int restyled,
                              const char* deleted_text, void* editor);
  // Brings the titles and the main window up to date with a change of the document.
  void DocumentChanged(bool text_edited);

  // Declared first so that it goes last: the text display and the highlighting use its buffer.
  EditorDocument document_;
  // The colours of the source in text_editor.
  std::unique_ptr<SourceHighlighting> highlighting_;
  // True while an example is read in: it does not count as a recent file.
  bool opening_example_ = false;
  // False from a change made while a file is read in until its cursor is scrolled into view.
  bool cursor_shown_after_load_ = true;
};

void new_cb(Fl_Widget* w, void* editor);
void open_cb(Fl_Widget* w, void* editor);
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
