#pragma once

#include <string>

// The one way a program file is read, by the window and by the runner alike, so that both
// assemble exactly the same bytes: whatever the path names, the read returns at once. Only a
// regular file (or a symbolic link to one) is read; a directory, a FIFO, a socket or a device is
// refused by its kind before anything is read from it, a file longer than the limit is refused by
// its size, and the reading stops one byte past the limit even when the file grows meanwhile.

// The longest program text, in bytes: the editor's text stays below 999,999 characters.
constexpr long kProgramFileLimit = 999998;

enum class ProgramFileOutcome {
  kRead,         // text holds the whole file
  kSystemError,  // the system refused to find, open or read it; reason is the system's words
  kNotRegular,   // a directory, FIFO, socket or device
  kTooLong,      // more than the limit; nothing was kept
  kNotText,      // it holds a zero byte, which would silently cut the text short
};

// The text is always UTF-8, as the editor shows it: a UTF-8 byte-order mark at the start is left
// out, valid UTF-8 stays as it is, and any other byte (a file saved as Latin-1 or code page 1252)
// is read as its code page 1252 character, so a Latin-1 "é" is the two bytes of its UTF-8 form.
struct ProgramFile {
  ProgramFileOutcome outcome = ProgramFileOutcome::kSystemError;
  std::string text;
  bool converted = false;        // some byte was not UTF-8 and was read as code page 1252
  bool byte_order_mark = false;  // the file began with a UTF-8 byte-order mark
  // Why it cannot be used, in words that read after the path and a colon, e.g.
  // "Not a regular file (a FIFO)" or "No such file or directory". Empty when read.
  std::string reason;
  // The file's size in bytes as the system reports it (0 when unknown), so that a refusal for
  // length can say how long the file is.
  long long size = 0;

  bool ok() const { return outcome == ProgramFileOutcome::kRead; }
};

ProgramFile read_program_file(const std::string& path, long limit = kProgramFileLimit);

// A program file's bytes, already read, as the text read_program_file gives for them: refused
// when longer than the limit or holding a zero byte, else UTF-8 by the rule above. size is theirs.
ProgramFile program_file_from_bytes(std::string bytes, long limit = kProgramFileLimit);

// A file's bytes as UTF-8 text, by the rule above (the byte-order mark aside); *converted tells
// whether any byte was converted.
std::string utf8_from_file_text(const std::string& bytes, bool* converted);

// "a directory", "a FIFO", "a socket", "a character device" or "a block device" for st_mode's
// file type; "of an unknown kind" for any other.
const char* file_kind_words(unsigned mode);

// The position of the first zero byte of text, or -1 when there is none.
long first_zero_byte(const std::string& text);

// 10485760 as "10,485,760".
std::string with_thousands(long long number);
