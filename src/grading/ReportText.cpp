/*
 * Prepares text for the terminal table, XML and CSV, each with its own escaping. The table and XML
 * functions walk the text one code point at a time and copy the original bytes of whatever needs
 * no change. The CSV function first makes the text valid UTF-8 and can then work on single bytes.
 */
#include "grading/ReportText.h"

#include "runner/JsonWriter.h"
#include "runner/Utf8Text.h"

std::string points_text(double points) {
  return json_number(points);
}

std::string table_text(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    unsigned code;
    // The loop ends only because next_code_point also moves on past bytes it rejects.
    if (!next_code_point(text, &at, &code)) {
      shown += kReplacementCharacter;
    } else if (code < 0x20) {
      // The pictures follow the order of the control codes: a line break, 0x0A, becomes U+240A.
      // DEL lies outside that run and has its own picture, U+2421.
      append_utf8(0x2400 + code, &shown);
    } else if (code == 0x7F) {
      append_utf8(0x2421, &shown);
    } else {
      shown.append(text, start, at - start);
    }
  }
  return shown;
}

std::string padded_to_columns(const std::string& text, size_t width) {
  // Text already wide enough is returned uncut, which also keeps the subtraction from wrapping
  // below zero.
  const size_t columns = displayed_columns(text);
  return columns >= width ? text : text + std::string(width - columns, ' ');
}

namespace {
bool allowed_in_xml(unsigned code) {
  // The gaps between the ranges leave out the surrogates, U+D800 to U+DFFF, as well as U+FFFE and
  // U+FFFF.
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}
}  // namespace

std::string xml_text(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    unsigned code;
    if (!next_code_point(text, &at, &code) || !allowed_in_xml(code)) {
      result += kReplacementCharacter;
      continue;
    }
    switch (code) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      case '\'':
        result += "&apos;";
        break;
      // Written as references, so that an attribute keeps them instead of reading blanks.
      case '\n':
        result += "&#10;";
        break;
      case '\r':
        result += "&#13;";
        break;
      case '\t':
        result += "&#9;";
        break;
      default:
        result.append(text, start, at - start);
    }
  }
  return result;
}

std::string csv_field(const std::string& text) {
  std::string cell = marked_utf8(text);
  // The apostrophe goes in before quoting, so it lands inside the quotes: =1,2 becomes "'=1,2".
  if (!cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos)
    cell.insert(0, "'");
  if (cell.find_first_of(",\"\n\r") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    // A quote within a quoted cell is doubled, so that it does not end the cell.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}
