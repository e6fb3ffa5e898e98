#pragma once

#include <string>

// What became of a save.
struct SaveOutcome {
  int error = 0;  // 0, or the system's error number
  // Where the file's previous text is kept, when it was being overwritten in place, that failed
  // and the file could not be given its previous text back; empty otherwise.
  std::string kept_copy;
};

// Writes text to path so that a failure never loses the file's previous text. Normally the text
// goes to a new file beside the target, renamed over it only when complete on disk. Where no file
// can be made beside it (a folder the user may not write, holding a file they may), the file is
// overwritten in place, after its previous text has been copied to copies_folder(); the copy is
// removed once the new text is written, flushed and closed. If that fails, the previous text is
// written back from the copy and checked; the copy is kept (and named) only if that fails too.
// A device or a pipe is written in place, with nothing to keep.
SaveOutcome write_replacing(const std::string& path, const std::string& text);

// $XDG_CACHE_HOME/zib-cpu, or ~/.cache/zib-cpu; empty when there is no home folder.
std::string copies_folder();
