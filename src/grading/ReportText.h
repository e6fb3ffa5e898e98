#pragma once

#include <cstddef>
#include <string>

// Text as each report holds it. Every report shows a byte that is no UTF-8 as U+FFFD, the
// replacement character, so a file name in another encoding reads the same in all of them; JSON
// goes through runner/JsonWriter.h.

// Points as every report prints them: the shortest decimal that reads back exactly ("2.5", not
// "2.50" or "2.5e+00").
std::string points_text(double points);

// A cell of the terminal's table, on one line: control characters (a line break in a file name)
// shown as their visible pictures from U+2400 on, "␊" for a line break.
std::string table_text(const std::string& text);

// The text padded with blanks to width columns as a terminal shows it: an accented letter takes
// one column whatever its bytes, a combining mark none, a wide character two.
std::string padded_to_columns(const std::string& text, size_t width);

// Text for an XML attribute or element: markup characters escaped, and every character that
// XML 1.0 does not allow (control characters, U+FFFE, U+FFFF) shown as U+FFFD.
std::string xml_text(const std::string& text);

// A CSV cell in UTF-8: quoted when it holds a comma, quote or line break; a text that a
// spreadsheet would run as a formula (starting with =, +, -, @, a tab or a carriage return) gets
// a leading apostrophe, so it shows as the text it is.
std::string csv_field(const std::string& text);
