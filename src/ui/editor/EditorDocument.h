#pragma once

#include <string>

class Fl_Text_Buffer;

// The program text the editor holds and what belongs to it: the file it came from, whether it
// has unsaved changes, and whether the file began with a byte-order mark. The text buffer is
// created and deleted with the document; every change of the text reaches the buffer's modify
// callbacks, which read the rest from here.
class EditorDocument {
 public:
  EditorDocument();
  ~EditorDocument();
  EditorDocument(const EditorDocument&) = delete;
  EditorDocument& operator=(const EditorDocument&) = delete;

  Fl_Text_Buffer* buffer() const { return buffer_; }
  // Path of the file; empty when the text has no file yet. Any path the system can open, so a
  // long path is never cut into a different one.
  const std::string& file_name() const { return file_name_; }
  // Whether the text has changes that are not in its file.
  bool modified() const { return modified_; }
  // True while Load is changing the text: a file read in is no change of the user's.
  bool loading() const { return loading_; }
  // Whether the open file began with a UTF-8 byte-order mark: the text leaves it out, and Save
  // writes it back.
  bool byte_order_mark() const { return byte_order_mark_; }
  // The most characters the text may hold so that Save writes a file every program reader opens:
  // a byte-order mark Save writes back counts in the file's length.
  long longest_text() const;

  // Opens (position -1) or inserts at a text position the file at path, read as every program
  // file is (see ProgramFile.h): a file that is not a regular text file, or longer than 999,998
  // characters, is refused with an alert and nothing of it is loaded. Returns whether it was read.
  bool Load(const std::string& path, int position);
  // Writes the whole text to path so that a failure never loses the old file (see
  // ReplacingWrite.h): through a temporary file beside it, or in place with a copy kept
  // meanwhile. The path becomes the document's file only once written; returns whether it was.
  bool Save(const std::string& path);
  // An empty text with no file, as "New File" leaves it.
  void Clear();
  // The text stays but belongs to no file, so that Save asks for a name.
  void ForgetFileName();
  // A change of the text by the user: the document is modified unless a file is being read in.
  void TextEdited();

 private:
  // Tells the buffer's modify callbacks that the document changed apart from its text.
  void Announce();

  Fl_Text_Buffer* buffer_;
  std::string file_name_;
  bool modified_ = false;
  bool loading_ = false;
  bool byte_order_mark_ = false;
};
