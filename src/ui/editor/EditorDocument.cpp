#include "ui/editor/EditorDocument.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_ask.H>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "assembler/ProgramFile.h"
#include "runner/ReplacingWrite.h"

namespace {
// The longest path the system can open.
constexpr size_t kLongestPath = PATH_MAX - 1;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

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
}  // namespace

EditorDocument::EditorDocument() : buffer_(new Fl_Text_Buffer()) {}

EditorDocument::~EditorDocument() {
  delete buffer_;
}

long EditorDocument::longest_text() const {
  return kProgramFileLimit - (byte_order_mark_ ? static_cast<long>(sizeof kByteOrderMark - 1) : 0);
}

bool EditorDocument::Load(const std::string& path, int position) {
  // The chooser owns the text behind path; keep a copy of our own.
  const std::string source = path;
  const bool opening = position == -1;
  ProgramFile file;
  if (opening && source.size() > kLongestPath) {
    file.reason = std::strerror(ENAMETOOLONG);
  } else {
    file = read_program_file(source);
  }
  if (file.ok()) {
    // Only a file that was read replaces the document: a failed Open keeps the open one.
    loading_ = true;
    modified_ = !opening;
    if (opening) {
      file_name_.clear();
      buffer_->select(0, buffer_->length());
      buffer_->remove_selection();
      byte_order_mark_ = file.byte_order_mark;
    }
    buffer_->insert(opening ? 0 : position, file.text.c_str());
    buffer_->input_file_was_transcoded = file.converted;
    if (file.converted && buffer_->transcoding_warning_action) {
      buffer_->transcoding_warning_action(buffer_);
    }
    if (opening) file_name_ = source;
    loading_ = false;
    Announce();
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

bool EditorDocument::Save(const std::string& path) {
  // path may be the document's own file name.
  const std::string target = path;
  SaveOutcome outcome;
  if (target.size() <= kLongestPath) {
    char* text = buffer_->text();
    // A file that began with a byte-order mark keeps it; no other file gains one.
    outcome =
        write_replacing(target, (byte_order_mark_ ? kByteOrderMark : "") +
                                    std::string(text, static_cast<size_t>(buffer_->length())));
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
    file_name_ = target;
    modified_ = false;
  }
  Announce();
  return outcome.error == 0;
}

void EditorDocument::Clear() {
  file_name_.clear();
  byte_order_mark_ = false;
  buffer_->select(0, buffer_->length());
  buffer_->remove_selection();
  modified_ = false;
  Announce();
}

void EditorDocument::ForgetFileName() {
  file_name_.clear();
  Announce();
}

void EditorDocument::TextEdited() {
  if (!loading_) modified_ = true;
}

void EditorDocument::Announce() {
  buffer_->call_modify_callbacks();
}
