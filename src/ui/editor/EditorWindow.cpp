#include "ui/editor/EditorWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <string>

#include "ui/editor/DocumentTitles.h"
#include "ui/editor/SizeLimitedEditor.h"
#include "ui/editor/SourceHighlighting.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

namespace {
// Wide enough for five digits of the editor's text.
constexpr int kLineNumberWidth = 50;

// The menu bar's items; each callback's data becomes the editor window.
const Fl_Menu_Item kMenuItems[] = {
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&New File", 0, new_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Open File...", FL_CTRL + 'o', open_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Insert File...", FL_CTRL + 'i', insert_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"&Save File", FL_CTRL + 's', save_cb, nullptr, 0, 0, 0, 0, 0},
    {"Save File &As...", FL_CTRL + FL_SHIFT + 's', saveas_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Edit", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Cu&t", FL_CTRL + 'x', cut_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Copy", FL_CTRL + 'c', copy_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Paste", FL_CTRL + 'v', paste_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Delete", 0, delete_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Search", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&Find...", FL_CTRL + 'f', find_cb, nullptr, 0, 0, 0, 0, 0},
    {"F&ind Again", FL_CTRL + 'g', find2_cb, nullptr, 0, 0, 0, 0, 0},
    {"&Replace...", FL_CTRL + 'r', replace_cb, nullptr, 0, 0, 0, 0, 0},
    {"Re&place Again", FL_CTRL + 't', replace2_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Assemble", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Assemble...", FL_F + 7, assemble_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
}  // namespace

EditorWindow::EditorWindow()
    : Fl_Double_Window(660, 400), text_editor(nullptr), main_window(nullptr), menu_bar(nullptr) {
  menu_bar = new Fl_Menu_Bar(0, 0, 660, 30);
  menu_bar->copy(kMenuItems, this);
  add_file_menus(this);
  text_editor = new SizeLimitedEditor(0, 30, 660, 370, document_);
  text_editor->buffer(document_.buffer());
  text_editor->wrap_mode(Fl_Text_Display::WRAP_AT_COLUMN, 0);
  text_editor->textfont(FL_COURIER);
  text_editor->color(FL_BLACK);
  // Line numbers in a margin, so that a message's "line N" is found at a glance.
  text_editor->linenumber_width(kLineNumberWidth);
  text_editor->linenumber_font(FL_COURIER);
  text_editor->linenumber_size(text_editor->textsize());
  text_editor->linenumber_fgcolor(fl_rgb_color(170, 170, 170));
  text_editor->linenumber_bgcolor(fl_rgb_color(40, 40, 40));
  text_editor->linenumber_align(FL_ALIGN_RIGHT);
  highlighting_.reset(new SourceHighlighting(text_editor));
  end();
  resizable(text_editor);
  callback(close_cb, this);

  replace_window = new Fl_Window(300, 105, "Replace");
  find_input = new Fl_Input(80, 10, 210, 25, "Find:");
  find_input->textcolor(FL_WHITE);
  find_input->align(FL_ALIGN_LEFT);
  replace_input = new Fl_Input(80, 40, 210, 25, "Replace:");
  replace_input->textcolor(FL_WHITE);
  replace_input->align(FL_ALIGN_LEFT);
  replace_all_button = new Fl_Button(10, 70, 90, 25, "Replace All");
  replace_all_button->callback(replall_cb, this);
  replace_next_button = new Fl_Return_Button(105, 70, 120, 25, "Replace Next");
  replace_next_button->callback(replace2_cb, this);
  replace_cancel_button = new Fl_Button(230, 70, 60, 25, "Cancel");
  replace_cancel_button->callback(replcan_cb, this);
  replace_window->end();
  replace_window->set_non_modal();

  document_.buffer()->add_modify_callback(text_changed_cb, this);
  document_.buffer()->call_modify_callbacks();
}

EditorWindow::~EditorWindow() {
  delete replace_window;
  document_.buffer()->remove_modify_callback(text_changed_cb, this);
  // The text display leaves the buffer as it goes; the buffer goes with the document, after it.
  clear();
}

void EditorWindow::ShowLineAt(int position) {
  if (!text_editor || !text_editor->buffer()) return;
  Fl_Text_Buffer* buffer = text_editor->buffer();
  position = std::max(0, std::min(position, buffer->length()));
  const int start = buffer->line_start(position);
  buffer->select(start, buffer->line_end(position));
  show();
  // The lines just after and just before are shown too, so that the line is read in its
  // context rather than at the window's edge; the cursor ends on the line itself.
  constexpr int kContextLines = 3;
  for (const int shown : {buffer->skip_lines(start, kContextLines),
                          buffer->rewind_lines(start, kContextLines), start}) {
    text_editor->insert_position(shown);
    text_editor->show_insert_position();
  }
  Fl::focus(text_editor);
}

bool EditorWindow::LoadFile(const std::string& path, int position) {
  return document_.Load(path, position);
}

void EditorWindow::SaveFile(const std::string& path) {
  document_.Save(path);
}

void EditorWindow::Save() {
  if (document_.file_name().empty()) {
    saveas_cb(nullptr, this);
  } else {
    document_.Save(document_.file_name());
  }
}

void EditorWindow::NewFile() {
  if (CheckSave()) document_.Clear();
}

void EditorWindow::OpenExample(const std::string& path) {
  if (!CheckSave()) return;
  opening_example_ = true;
  const bool loaded = document_.Load(path, -1);
  opening_example_ = false;
  // The text is the example's but belongs to no file yet, so Save asks for a name. An example
  // that could not be read leaves the open document with its file.
  if (loaded) document_.ForgetFileName();
}

bool EditorWindow::CheckSave() {
  if (!document_.modified()) return true;
  const int answer =
      fl_choice("The current file has not been saved.\nWould you like to save it now?", "Cancel",
                "Save", "Discard");
  if (answer == 1) {
    Save();
    return !document_.modified();
  }
  return answer == 2;
}

void EditorWindow::text_changed_cb(int, int inserted, int deleted, int, const char*, void* data) {
  static_cast<EditorWindow*>(data)->DocumentChanged(inserted != 0 || deleted != 0);
}

void EditorWindow::DocumentChanged(bool text_edited) {
  if (text_edited) document_.TextEdited();
  copy_label(editor_title(document_.file_name(), document_.modified()).c_str());
  if (main_window) {
    const std::string label = simulator_title(document_.file_name());
    Fl_Window* simulator = main_window;
    if (!simulator->label() || label != simulator->label()) simulator->copy_label(label.c_str());
  }
  note_file_name(this, !opening_example_);
  // A file read in leaves its cursor in view. The display takes in a change only after this
  // callback, so scrolling now would count its line numbers from a stale top line: the scroll
  // waits for the call that comes when the text is complete.
  if (document_.loading() && text_edited) {
    cursor_shown_after_load_ = false;
  } else if (!document_.loading() && !cursor_shown_after_load_) {
    cursor_shown_after_load_ = true;
    text_editor->show_insert_position();
  }
  clear_execute_mode(this);
}
