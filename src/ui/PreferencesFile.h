#pragma once

#include <string>

// The toolkit's preferences reader trusts its file: a group name that does not begin with "./",
// an entry before any group or a continuation line with no entry can crash it, and a FIFO put in
// the file's place would hold it for ever. So the file is looked at first, with the same care as
// a program file, and read by the toolkit only when it has the shape the toolkit writes.

// The user's preferences file, as the toolkit names it: $HOME/.fltk/zib-cpu/zib-cpu.prefs; empty
// without a home folder.
std::string user_preferences_path();

// Why text is not a preferences file the toolkit can read safely, in words that follow "it" (e.g.
// "has a line before the first group"), or "" when it is sound.
std::string preferences_damage(const std::string& text);

// Looks at the preferences file at path before the toolkit does. A damaged one (not a plain
// file, too large, not text, or not of the toolkit's shape) is renamed to path + ".broken", so
// that the program starts with its defaults. Returns the words to show the user once, or ""
// when the file is sound or missing.
std::string set_aside_damaged_preferences(const std::string& path);
