#pragma once

#include <string>

#include "assembler/ProgramFile.h"

// Reads a Zib source file for a headless run, as the window's editor reads it: a file that is
// missing, unreadable, not a regular file, longer than the editor's 999,998 characters, or that
// holds a zero byte (which would silently cut the text short) is refused with words that say why.
struct SourceFileResult {
  bool ok = false;
  std::string text;     // the file's whole content when ok
  std::string problem;  // why it cannot be used, when not ok, e.g. "Not a regular file (a FIFO)"
};

constexpr long kMaxSourceLength = kProgramFileLimit;

SourceFileResult read_source_file(const std::string& path);
