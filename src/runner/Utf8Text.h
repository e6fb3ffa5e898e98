#pragma once

#include <cstddef>
#include <string>

// Text in reports is UTF-8. A byte that is not part of a well-formed UTF-8 character (a stray
// continuation byte, a cut-off sequence, an overlong form, an encoded surrogate, a value above
// U+10FFFF) is shown as U+FFFD, the replacement character, one for each such byte, in every
// report alike.

// "\xEF\xBF\xBD": U+FFFD as UTF-8.
extern const char kReplacementCharacter[];

// Reads the character that starts at text[*at] and moves *at past it. False for a byte that
// starts no well-formed character: *at then moves on by that one byte.
bool next_code_point(const std::string& text, size_t* at, unsigned* code);

// The text with every byte that is no UTF-8 replaced by U+FFFD.
std::string marked_utf8(const std::string& text);

// Where the first byte that is no UTF-8 lies, or std::string::npos when the text is all UTF-8.
size_t first_invalid_utf8(const std::string& text);

// Appends the character's UTF-8 bytes.
void append_utf8(unsigned code, std::string* out);

// The columns a terminal gives the character: 0 for a combining mark, 2 for a wide East Asian
// character or emoji, 1 for the rest.
int code_point_columns(unsigned code);

// The columns the text takes on a terminal, as shown: a byte that is no UTF-8 takes one, as its
// replacement character does.
size_t displayed_columns(const std::string& text);
