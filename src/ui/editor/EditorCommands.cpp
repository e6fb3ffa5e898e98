/*
 * Menu callbacks of the editor window. Each gets the EditorWindow through the toolkit's untyped
 * data pointer and does nothing when it is null. File commands ask for a path where they need one
 * and leave the work to the window; clipboard commands call the toolkit's own key functions on the
 * text widget.
 */
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <string>

#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

namespace {
// Asks for a file with the toolkit's chooser, absolute paths, starting at the document's file;
// empty when cancelled.
std::string choose_file(const EditorWindow* editor, const char* prompt, const char* pattern) {
  // A cancelled chooser gives null, which must not reach std::string. The copy is needed because
  // the chooser owns the returned text.
  const char* chosen = fl_file_chooser(prompt, pattern, editor->file_name().c_str(), 0);
  return chosen ? std::string(chosen) : std::string();
}

EditorWindow* as_editor(void* data) {
  return static_cast<EditorWindow*>(data);
}
}  // namespace

void new_cb(Fl_Widget*, void* data) {
  if (EditorWindow* editor = as_editor(data)) editor->NewFile();
}

void open_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  // CheckSave comes before the chooser, and a false result ends the command with the current
  // document still loaded.
  if (!editor || !editor->CheckSave()) return;
  const std::string path = choose_file(editor, "Open File?", "*.zib");
  if (!path.empty()) editor->LoadFile(path, -1);
}

void insert_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor) return;
  const std::string path = choose_file(editor, "Insert File?", "*");
  // The insertion point is read after the chooser closes. A position other than the -1 that
  // open_cb passes marks an insertion.
  if (!path.empty()) editor->LoadFile(path, editor->text_editor->insert_position());
}

void save_cb(Fl_Widget*, void* data) {
  if (EditorWindow* editor = as_editor(data)) editor->Save();
}

void saveas_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor) return;
  const std::string path = choose_file(editor, "Save File As?", "*.zib");
  if (!path.empty()) editor->SaveFile(path);
}
void close_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor) return;
  // The window is hidden, not deleted, so the editor is still there to be passed to the next call.
  editor->hide();
  memory_region_take_focus(editor);
}

void cut_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor) return;
  // The key functions take a key code first; 0 stands in, as no key was pressed.
  Fl_Text_Editor::kf_cut(0, editor->text_editor);
}

void copy_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor) return;
  Fl_Text_Editor::kf_copy(0, editor->text_editor);
}

void paste_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor) return;
  Fl_Text_Editor::kf_paste(0, editor->text_editor);
}

void delete_cb(Fl_Widget*, void* data) {
  // Works on the buffer directly, so unlike Cut it leaves the clipboard as it was; without a
  // selection nothing is removed.
  if (EditorWindow* editor = as_editor(data)) editor->buffer()->remove_selection();
}
