#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_ask.H>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindowCallbacks.h"

namespace {
// Bytes moved between the buffer and a file at a time.
constexpr int kTransferSize = 131072;

// The directory that holds path: "." for a bare name, "/" for a name in the root.
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes the whole text to fd; returns 0 or the system's error number.
int write_text(int fd) {
  int length = textbuf->length();
  for (int start = 0; start < length; start += kTransferSize) {
    int end = std::min(length, start + kTransferSize);
    char* chunk = textbuf->text_range(start, end);
    const char* p = chunk;
    size_t left = static_cast<size_t>(end - start);
    while (left > 0) {
      ssize_t written = ::write(fd, p, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        int error = written < 0 ? errno : EIO;
        std::free(chunk);
        return error;
      }
      p += written;
      left -= static_cast<size_t>(written);
    }
    std::free(chunk);
  }
  return 0;
}

// Something that is not a plain file (a device, a pipe) is written in place: there is no old
// contents to keep, and renaming over it would replace it.
int write_in_place(const std::string& path) {
  // Opened without waiting: a pipe that nobody reads fails at once instead of hanging the window.
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK);
  if (fd < 0) return errno;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int error = write_text(fd);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Writes the text to a new file beside the target and renames it over the target only when it
// is complete on disk, so a full disk or a write error leaves the previous file whole. Returns 0
// or the system's error number.
int write_replacing(const std::string& path) {
  std::string target = path;
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replace the file the link points to and keep the link.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }

  mode_t mode;
  bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return write_in_place(target);
    // A file the user may not write stays as it is, as it would with a write in place.
    if (::access(target.c_str(), W_OK) != 0) return errno;
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temporary = directory_of(target) + "/.zib-save-XXXXXX";
  int fd = ::mkstemp(&temporary[0]);
  if (fd < 0) return errno;
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;
  if (error == 0) error = write_text(fd);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

// Asks for a file with the toolkit's chooser, absolute paths; empty when cancelled.
std::string choose_file(const char* prompt, const char* pattern) {
  const char* chosen = fl_file_chooser(prompt, pattern, filename, 0);
  return chosen ? std::string(chosen) : std::string();
}

// The path as an alert shows it: the toolkit's alert holds about a thousand characters, so a
// longer path is shortened in the middle to keep the system's error text in view.
std::string path_for_alert(const std::string& path) {
  constexpr size_t kShown = 400;
  if (path.size() <= 2 * kShown) return path;
  return path.substr(0, kShown) + "..." + path.substr(path.size() - kShown);
}

EditorWindow* as_editor(void* data) {
  return static_cast<EditorWindow*>(data);
}
}  // namespace

void load_file(char* path, int position) {
  if (!path || !textbuf) return;
  // The chooser owns the text behind path; keep a copy of our own.
  std::string source = path;
  bool opening = position == -1;
  loading = 1;
  changed = opening ? 0 : 1;
  int result;
  if (opening) {
    filename[0] = '\0';
    textbuf->select(0, textbuf->length());
    textbuf->remove_selection();
  }
  if (opening && source.size() >= sizeof filename) {
    errno = ENAMETOOLONG;
    result = 1;
  } else {
    result = textbuf->insertfile(source.c_str(), opening ? 0 : position, kTransferSize);
  }
  if (result != 0) {
    int error = errno;
    fl_alert("Error reading from file '%s':\n%s.", path_for_alert(source).c_str(),
             std::strerror(error));
  } else if (opening) {
    std::memcpy(filename, source.c_str(), source.size() + 1);
  }
  loading = 0;
  textbuf->call_modify_callbacks();
}

void save_file(char* path) {
  if (!path || !textbuf) return;
  // path may be `filename` itself.
  std::string target = path;
  int error = target.size() < sizeof filename ? write_replacing(target) : ENAMETOOLONG;
  if (error != 0) {
    // The text is not on disk: it stays modified, so New and Open still ask.
    fl_alert("Error writing to file '%s':\n%s.", path_for_alert(target).c_str(),
             std::strerror(error));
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
    save_cb();
    return changed ? 0 : 1;
  }
  return answer == 2 ? 1 : 0;
}

void new_cb(Fl_Widget*, void*) {
  if (!textbuf || !check_save()) return;
  filename[0] = '\0';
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

void save_cb() {
  if (filename[0] == '\0') {
    saveas_cb();
    return;
  }
  save_file(filename);
}

void saveas_cb() {
  if (!textbuf) return;
  std::string path = choose_file("Save File As?", "*.zib");
  if (!path.empty()) save_file(&path[0]);
}

void close_cb(Fl_Widget*, void* data) {
  EditorWindow* editor = as_editor(data);
  if (!editor) return;
  editor->deactivate();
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
