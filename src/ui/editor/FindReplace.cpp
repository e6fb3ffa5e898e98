/*
 * Runs the Find and Replace commands on an editor's buffer. A search starts at the text cursor and
 * a hit leaves the cursor behind it, so the cursor itself carries a repeated command on to the
 * next occurrence. Find takes its text from search_string, replacing takes it from the dialog's
 * two inputs, so neither disturbs the other. Lengths are counted in bytes, as buffer positions
 * are.
 */
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <string>

#include "ui/editor/EditorWindow.h"

namespace {
// The editor behind a callback's data, when it has everything a search needs.
EditorWindow* searchable_editor(void* data) {
  EditorWindow* editor = static_cast<EditorWindow*>(data);
  if (!editor || !editor->text_editor) return nullptr;
  return editor;
}

// Finds text from the cursor towards the end, ignoring letter case; no wrap-around.
bool find_from_cursor(EditorWindow* editor, const std::string& text, int* found) {
  return editor->buffer()->search_forward(editor->text_editor->insert_position(), text.c_str(),
                                          found, 0) != 0;
}

void put_cursor(EditorWindow* editor, int position) {
  editor->text_editor->insert_position(position);
  editor->text_editor->show_insert_position();
}

void report_not_found(const std::string& text) {
  fl_alert("No occurrences of '%s' found!", text.c_str());
}

// Replaces the occurrence of find at position with replacement; returns the position behind it.
int replace_at(EditorWindow* editor, int position, const std::string& find,
               const std::string& replacement) {
  // Removing the match leaves position where it began, so the replacement goes in there. With "ab"
  // at 10 and "xyz" to put in, bytes 10 and 11 go, three bytes come in and 13 is returned.
  Fl_Text_Buffer* text = editor->buffer();
  text->select(position, position + static_cast<int>(find.size()));
  text->remove_selection();
  text->insert(position, replacement.c_str());
  return position + static_cast<int>(replacement.size());
}

// Asks for the search text until the user gives one or cancels; false when cancelled.
bool ask_search_string(EditorWindow* editor) {
  do {
    // The previous search text is offered as the default. Cancel gives null and returns before
    // search_string is assigned.
    const char* answer = fl_input("Search String:", editor->search_string.c_str());
    if (!answer) return false;
    editor->search_string = answer;
  } while (editor->search_string.empty());
  return true;
}

void find_next(EditorWindow* editor) {
  int found;
  if (!find_from_cursor(editor, editor->search_string, &found)) {
    report_not_found(editor->search_string);
    return;
  }
  // The cursor goes to the end of the match, or Find Again would hit the same one. Overlapping
  // matches are therefore passed over: "aa" in "aaa" is found at 0, and the next search starts at
  // 2.
  int end = found + static_cast<int>(editor->search_string.size());
  editor->buffer()->select(found, end);
  put_cursor(editor, end);
}
}  // namespace

void find_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = searchable_editor(data);
  if (editor && ask_search_string(editor)) find_next(editor);
}

void find2_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = searchable_editor(data);
  if (!editor) return;
  if (editor->search_string.empty() && !ask_search_string(editor)) return;
  find_next(editor);
}

void replace_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = static_cast<EditorWindow*>(data);
  if (editor && editor->replace_window) editor->replace_window->show();
}

void replace2_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = searchable_editor(data);
  if (!editor || !editor->replace_window) return;
  std::string find = editor->find_input->value();
  std::string replacement = editor->replace_input->value();
  // Replace Again can arrive here before the dialog was ever filled in; it then opens the dialog
  // instead of searching.
  if (find.empty()) {
    editor->replace_window->show();
    return;
  }
  editor->replace_window->hide();
  int found;
  if (!find_from_cursor(editor, find, &found)) {
    report_not_found(find);
    return;
  }
  int end = replace_at(editor, found, find, replacement);
  editor->buffer()->select(found, end);
  put_cursor(editor, end);
}

void replall_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = searchable_editor(data);
  if (!editor || !editor->replace_window) return;
  std::string find = editor->find_input->value();
  std::string replacement = editor->replace_input->value();
  if (find.empty()) {
    editor->replace_window->show();
    return;
  }
  editor->replace_window->hide();
  // Starting at 0 covers the whole text, wherever the cursor stood.
  editor->text_editor->insert_position(0);
  int count = 0;
  int found;
  // Each search resumes behind the inserted replacement, so a replacement that holds the find
  // text is not replaced again.
  while (find_from_cursor(editor, find, &found)) {
    // Moving the cursor advances the loop, since find_from_cursor starts there. Replacing "a" with
    // "aa" in "aa" hits at 0, then at 2, and stops with a count of 2.
    put_cursor(editor, replace_at(editor, found, find, replacement));
    ++count;
  }
  if (count > 0) {
    fl_message("Replaced %d occurrences.", count);
  } else {
    report_not_found(find);
  }
}

void replcan_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = static_cast<EditorWindow*>(data);
  if (editor && editor->replace_window) editor->replace_window->hide();
}
