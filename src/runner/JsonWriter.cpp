/*
 * Builds a JSON document as text, placing the commas, line breaks and indentation itself. Keys and
 * values go through BeforeValue, which looks at the innermost open container in levels_ to choose
 * what separates them; Begin adds a level there and End removes it. In an object the caller gives
 * a Key and then one value, and each Begin needs its End, the last of which finishes the text with
 * a newline.
 */
#include "runner/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "runner/InstructionText.h"
#include "runner/Utf8Text.h"

std::string json_string(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    unsigned code;
    // Bytes that are not valid UTF-8 become the replacement character. The loop relies on the
    // position moving forward in this case too.
    if (!next_code_point(text, &at, &code)) {
      result += kReplacementCharacter;
      continue;
    }
    switch (code) {
      case '"':
        result += "\\\"";
        break;
      case '\\':
        result += "\\\\";
        break;
      case '\n':
        result += "\\n";
        break;
      case '\t':
        result += "\\t";
        break;
      case '\r':
        result += "\\r";
        break;
      case '\b':
        result += "\\b";
        break;
      case '\f':
        result += "\\f";
        break;
      default:
        if (code < 0x20 || code == 0x7F) {
          static const char kHex[] = "0123456789abcdef";
          result += "\\u00";
          result += kHex[code >> 4];
          result += kHex[code & 0xF];
        } else {
          // The original bytes are copied, so characters beyond ASCII stay unescaped.
          result.append(text, start, at - start);
        }
    }
  }
  result += '"';
  return result;
}

std::string json_number(double value) {
  // JSON has no notation for NaN or the infinities.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Without a format or precision, to_chars writes the shortest text that reads back exactly.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so the end it returns sets the length.
  return std::string(text, written.ptr);
}

void JsonWriter::BeforeValue() {
  // The key has already placed the separator, so its value follows directly on the same line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (level.layout == Layout::kOneLine) {
    if (!level.empty) text_ += ", ";
  } else {
    if (!level.empty) text_ += ',';
    text_ += '\n';
    // Two spaces for each open container: a value in an array inside an object is indented by
    // four.
    text_.append(2 * levels_.size(), ' ');
  }
  level.empty = false;
}

void JsonWriter::Begin(char open, Layout layout) {
  // This must run before the new level is added, because the separator belongs to the container
  // around it.
  BeforeValue();
  // Everything inside a one-line container stays on its line.
  if (!levels_.empty() && levels_.back().layout == Layout::kOneLine) layout = Layout::kOneLine;
  text_ += open;
  levels_.push_back({layout, true});
}

void JsonWriter::End(char close) {
  // A container must be open here, since back() on an empty vector is undefined.
  const Level level = levels_.back();
  levels_.pop_back();
  // An empty container closes at once, as {} or []. The level is already removed, so the bracket
  // lines up with the line that opened it.
  if (level.layout == Layout::kLines && !level.empty) {
    text_ += '\n';
    text_.append(2 * levels_.size(), ' ');
  }
  text_ += close;
  if (levels_.empty()) text_ += '\n';
}

void JsonWriter::BeginObject(Layout layout) {
  Begin('{', layout);
}
void JsonWriter::EndObject() {
  End('}');
}
void JsonWriter::BeginArray(Layout layout) {
  Begin('[', layout);
}
void JsonWriter::EndArray() {
  End(']');
}

void JsonWriter::Key(const std::string& name) {
  BeforeValue();
  text_ += json_string(name);
  text_ += ": ";
  after_key_ = true;
}

void JsonWriter::String(const std::string& text) {
  BeforeValue();
  text_ += json_string(text);
}

void JsonWriter::StringOrNull(const std::string& text) {
  if (text.empty()) {
    Null();
  } else {
    String(text);
  }
}

void JsonWriter::Number(double value) {
  BeforeValue();
  text_ += json_number(value);
}

void JsonWriter::Integer(long long value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Float(float value) {
  if (!std::isfinite(value)) {
    // A value that is not finite is written as a quoted word such as "nan", where Number would
    // give null. String places the separator itself, hence the return before BeforeValue.
    String(float_text(value));
    return;
  }
  BeforeValue();
  text_ += float_text(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

void JsonWriter::Strings(const std::vector<std::string>& texts, Layout layout) {
  BeginArray(layout);
  for (const std::string& text : texts) String(text);
  EndArray();
}
