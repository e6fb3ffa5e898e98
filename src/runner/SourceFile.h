#pragma once

#include <string>

// Reads a Zib source file for a headless run. The simulator's editor loads texts shorter than
// 999,999 characters; a longer file, a directory, or a file that holds a zero byte (which would
// silently cut the text short) is refused with a message that says why.
struct SourceFileResult {
  bool ok = false;
  std::string text;     // the file's whole content when ok
  std::string problem;  // why it cannot be used, when not ok
};

constexpr long kMaxSourceLength = 999998;

SourceFileResult read_source_file(const std::string& path);
