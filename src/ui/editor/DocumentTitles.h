#pragma once

#include <string>

// The editor window's title: the file's name without its folder ("Untitled" for a text with no
// file), followed by " (modified)" while it has unsaved changes. A name too long for a title
// bar's 255 bytes is shortened with "..." (never inside a UTF-8 character), so that
// " (modified)" always shows.
std::string editor_title(const std::string& file_name, bool modified);

// The main window's title, which names the document so that a student sees which file is
// loaded: "sort.zib - Zib CPU", or "Zib CPU" for a text with no file.
std::string simulator_title(const std::string& file_name);
