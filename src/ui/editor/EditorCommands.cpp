#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_ask.H>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assembler/ProgramFile.h"
#include "runner/ReplacingWrite.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

namespace {
// Asks for a file with the toolkit's chooser, absolute paths; empty when cancelled.
std::string choose_file(const char* prompt, const char* pattern) {
  const char* chosen = fl_file_chooser(prompt, pattern, filename, 0);
  return chosen ? std::string(chosen) : std::string();
}

// The path as an alert shows it: the toolkit's alert holds about a thousand characters and never
// wraps, so a longer path is shortened in the middle to keep the system's error text in view, and
// the rest is broken into lines short enough for the alert to fit the screen.
std::string path_for_alert(const std::string& path) {
  constexpr size_t kShown = 400;
  constexpr size_t kLineLength = 100;
  const std::string shown = path.size() <= 2 * kShown ? path
                                                      : path.substr(0, kShown) + "..." +
                                                            path.substr(path.size() - kShown);
  std::string lines;
  size_t on_line = 0;
  for (char c : shown) {
    // A line ends only before the first byte of a character.
    const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts_character && on_line == kLineLength) {
      lines += '\n';
      on_line = 0;
    }
    lines += c;
    if (starts_character) ++on_line;
  }
  return lines;
}

EditorWindow* as_editor(void* data) {
  return static_cast<EditorWindow*>(data);
}
}  // namespace

bool load_file(char* path, int position) {
  if (!path || !textbuf) return false;
  // The chooser owns the text behind path; keep a copy of our own.
  std::string source = path;
  bool opening = position == -1;
  ProgramFile file;
  if (opening && source.size() >= sizeof filename) {
    file.reason = std::strerror(ENAMETOOLONG);
  } else {
    file = read_program_file(source);
  }
  if (file.ok()) {
    // Only a file that was read replaces the document: a failed Open keeps the open one.
    loading = 1;
    changed = opening ? 0 : 1;
    if (opening) {
      filename[0] = '\0';
      textbuf->select(0, textbuf->length());
      textbuf->remove_selection();
      file_has_byte_order_mark = file.byte_order_mark;
    }
    textbuf->insert(opening ? 0 : position, file.text.c_str());
    textbuf->input_file_was_transcoded = file.converted;
    if (file.converted && textbuf->transcoding_warning_action) {
      textbuf->transcoding_warning_action(textbuf);
    }
    if (opening) std::memcpy(filename, source.c_str(), source.size() + 1);
    loading = 0;
    textbuf->call_modify_callbacks();
  } else if (file.outcome == ProgramFileOutcome::kTooLong) {
    // Nothing of it is loaded: a cut text that Save wrote back would destroy the rest.
    fl_alert("Zib source program is too long to be loaded.\n'%s': %s.\nNothing of it was loaded.",
             path_for_alert(source).c_str(), file.reason.c_str());
  } else {
    fl_alert("Error reading from file '%s':\n%s.", path_for_alert(source).c_str(),
             file.reason.c_str());
  }
  return file.ok();
}

void save_file(char* path) {
  if (!path || !textbuf) return;
  // path may be `filename` itself.
  std::string target = path;
  SaveOutcome outcome;
  if (target.size() < sizeof filename) {
    char* text = textbuf->text();
    // A file that began with a byte-order mark keeps it; no other file gains one.
    outcome =
        write_replacing(target, (file_has_byte_order_mark ? "\xEF\xBB\xBF" : "") +
                                    std::string(text, static_cast<size_t>(textbuf->length())));
    std::free(text);
  } else {
    outcome.error = ENAMETOOLONG;
  }
  if (outcome.error != 0 && !outcome.kept_copy.empty()) {
    fl_alert("Error writing to file '%s':\n%s.\nIts previous text is kept in '%s'.",
             path_for_alert(target).c_str(), std::strerror(outcome.error),
             path_for_alert(outcome.kept_copy).c_str());
  } else if (outcome.error != 0) {
    // The text is not on disk: it stays modified, so New and Open still ask.
    fl_alert("Error writing to file '%s':\n%s.", path_for_alert(target).c_str(),
             std::strerror(outcome.error));
  } else {
    std::memcpy(filename, target.c_str(), target.size() + 1);
    changed = 0;
  }
  textbuf->call_modify_callbacks();
}

int check_save() {
  if (!changed) return 1;
  int answer = fl_choice("The current file has not been saved.\nWould you like to save it now?",
                         "Cancel", "Save", "Discard");
  if (answer == 1) {
    save_cb(nullptr, nullptr);
    return changed ? 0 : 1;
  }
  return answer == 2 ? 1 : 0;
}

void new_cb(Fl_Widget*, void*) {
  if (!textbuf || !check_save()) return;
  filename[0] = '\0';
  file_has_byte_order_mark = false;
  textbuf->select(0, textbuf->length());
  textbuf->remove_selection();
  changed = 0;
  textbuf->call_modify_callbacks();
}

void open_cb(Fl_Widget*, void*) {
  if (!textbuf || !check_save()) return;
  std::string path = choose_file("Open File?", "*.zib");
  if (!path.empty()) load_file(&path[0], -1);
}

void insert_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor || !textbuf) return;
  std::string path = choose_file("Insert File?", "*");
  if (!path.empty()) load_file(&path[0], editor->text_editor->insert_position());
}

void save_cb(Fl_Widget* w, void* editor) {
  if (filename[0] == '\0') {
    saveas_cb(w, editor);
    return;
  }
  save_file(filename);
}

void saveas_cb(Fl_Widget*, void*) {
  if (!textbuf) return;
  std::string path = choose_file("Save File As?", "*.zib");
  if (!path.empty()) save_file(&path[0]);
}

void close_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor) return;
  editor->hide();
  memory_region_take_focus(editor);
}

void cut_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor || !editor->text_editor) return;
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

void delete_cb(Fl_Widget*, void*) {
  if (textbuf) textbuf->remove_selection();
}
