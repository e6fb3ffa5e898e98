#pragma once

#include <string>

// The text buffer holds UTF-8. This converts a file's bytes as the toolkit's own file reading
// does: a byte that begins no valid UTF-8 sequence is read as a character of the Windows code
// page 1252 (Latin-1, with printable characters at 0x80..0x9F) and stored as UTF-8; valid
// sequences stay as they are. *converted tells whether any byte was converted.
std::string utf8_from_file_text(const std::string& bytes, bool* converted);
