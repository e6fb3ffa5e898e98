#include "ui/editor/EditorWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/editor/SizeLimitedEditor.h"
#include "ui/editor/SourceHighlighting.h"
#include "ui/main_window/AssembleCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

Fl_Text_Buffer* textbuf = nullptr;
char filename[PATH_MAX] = "";
char title[256] = "";
int changed = 0;
int loading = 0;
bool file_has_byte_order_mark = false;

namespace {
constexpr char kProgramTitle[] = "Zib CPU";
// Wide enough for five digits of the editor's text.
constexpr int kLineNumberWidth = 50;
}  // namespace

Fl_Menu_Item menuitems[] = {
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

EditorWindow::EditorWindow(int w, int h, const char* label)
    : Fl_Double_Window(w, h, label),
      text_editor(nullptr),
      main_window(nullptr),
      menu_bar(nullptr),
      opening_example(false),
      cursor_shown_after_load(true) {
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
  // The dialog is a window of its own; this window is not left open for children.
  end();
}

EditorWindow::~EditorWindow() {
  delete replace_window;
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

EditorWindow* new_view() {
  EditorWindow* window = new EditorWindow(660, 400, title);
  window->begin();
  Fl_Menu_Bar* menu = new Fl_Menu_Bar(0, 0, 660, 30);
  menu->copy(menuitems, window);
  window->menu_bar = menu;
  add_file_menus(window);
  Fl_Text_Editor* editor = new SizeLimitedEditor(0, 30, 660, 370);
  window->text_editor = editor;
  editor->buffer(textbuf);
  editor->wrap_mode(Fl_Text_Display::WRAP_AT_COLUMN, 0);
  editor->textfont(FL_COURIER);
  editor->color(FL_BLACK);
  // Line numbers in a margin, so that a message's "line N" is found at a glance.
  editor->linenumber_width(kLineNumberWidth);
  editor->linenumber_font(FL_COURIER);
  editor->linenumber_size(editor->textsize());
  editor->linenumber_fgcolor(fl_rgb_color(170, 170, 170));
  editor->linenumber_bgcolor(fl_rgb_color(40, 40, 40));
  editor->linenumber_align(FL_ALIGN_RIGHT);
  window->highlighting.reset(new SourceHighlighting(editor));
  window->end();
  window->resizable(editor);
  window->callback(close_cb, window);
  textbuf->add_modify_callback(changed_cb, window);
  textbuf->call_modify_callbacks();
  return window;
}

void set_title(Fl_Window* window) {
  static const char kModified[] = " (modified)";
  const char* name = "Untitled";
  if (filename[0] != '\0') {
    const char* slash = std::strrchr(filename, '/');
    name = slash ? slash + 1 : filename;
  }
  // A name too long for the title is shortened with "...", so " (modified)" always shows.
  size_t room = sizeof title - 1 - (changed ? sizeof kModified - 1 : 0);
  size_t length = std::strlen(name);
  if (length <= room) {
    std::memcpy(title, name, length);
  } else {
    length = room - 3;
    // Never end on half of a UTF-8 character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    std::memcpy(title, name, length);
    std::memcpy(title + length, "...", 3);
    length += 3;
  }
  title[length] = '\0';
  if (changed) std::strcat(title, kModified);
  if (window) window->label(title);
}

namespace {
// The main window's title names the document, so that a student sees which file is loaded.
void show_document_name(EditorWindow* editor) {
  if (!editor || !editor->main_window) return;
  std::string label = kProgramTitle;
  if (filename[0] != '\0') {
    const char* slash = std::strrchr(filename, '/');
    label = std::string(slash ? slash + 1 : filename) + " - " + kProgramTitle;
  }
  Fl_Window* main_window = editor->main_window;
  if (!main_window->label() || label != main_window->label())
    main_window->copy_label(label.c_str());
}
}  // namespace

void changed_cb(int, int inserted, int deleted, int, const char*, void* data) {
  EditorWindow* editor = static_cast<EditorWindow*>(data);
  if ((inserted || deleted) && !loading) changed = 1;
  set_title(editor);
  show_document_name(editor);
  note_file_name(editor);
  // A file read in leaves its cursor in view. The display takes in a change only after this
  // callback, so scrolling now would count its line numbers from a stale top line: the scroll
  // waits for the call that comes when the text is complete.
  if (editor && editor->text_editor) {
    if (loading && (inserted || deleted)) {
      editor->cursor_shown_after_load = false;
    } else if (!loading && !editor->cursor_shown_after_load) {
      editor->cursor_shown_after_load = true;
      editor->text_editor->show_insert_position();
    }
  }
  clear_execute_mode(editor);
}
