/*
 * Turns JSON text into a tree of JsonValue in one recursive-descent pass that stops at the first
 * error. parse_json clears the result and gives the text to a JsonReader of its own, whose
 * Document checks the encoding and then reads a single value. Value picks Object, Array, String or
 * Number by the next character, and the first two call back into it for what they hold. They share
 * a byte position, the line and column that Advance keeps in step with it, and the path of open
 * members that Fail copies into the error.
 */
#include "grading/JsonValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "runner/Utf8Text.h"

namespace {
// Deep enough for any suite, shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Good for one document, since the position, the path and the failure flag are never reset. When a
// reading step fails, its callers return false at once without trying anything else.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  bool Document(JsonValue* value, JsonError* error) {
    if (!Utf8()) {
      *error = error_;
      return false;
    }
    SkipBlanks();
    if (!Value(value, 0)) {
      *error = error_;
      return false;
    }
    SkipBlanks();
    // A value can end before the text does, as in "1 2" or "truex"; the rest is refused here.
    if (position_ < text_.size()) {
      Fail("unexpected text after the end of the document");
      *error = error_;
      return false;
    }
    return true;
  }

 private:
  // Keeps the first failure, the one nearest the cause, and always returns false so that callers
  // can return its result. The error takes the current line and column, so a caller that wants
  // another place must set them first, as Object does for a repeated name.
  bool Fail(const std::string& message) {
    if (failed_) return false;
    failed_ = true;
    error_.line = line_;
    error_.column = column_;
    error_.message = message;
    error_.path = path_;
    return false;
  }

  // The whole text must be UTF-8 before any of it is read: a report shows what the suite says.
  bool Utf8() {
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      return Fail("the file starts with a byte-order mark (U+FEFF): save it as UTF-8 without one");
    }
    // Advancing up to the bad byte is what gives the error its line and column. Valid text leaves
    // position_ at 0 for the reading that follows.
    const size_t invalid = first_invalid_utf8(text_);
    if (invalid == std::string::npos) return true;
    while (position_ < invalid) Advance();
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text_[invalid]));
    return Fail(std::string("the byte ") + byte +
                " is no UTF-8 text: save the file as UTF-8 (an accented letter saved in "
                "another encoding looks like this)");
  }

  bool AtEnd() const { return position_ >= text_.size(); }
  // Gives '\0' at the end, so callers can compare characters without a bounds check. A NUL byte in
  // the text looks the same; AtEnd tells the two apart.
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  char Peek(size_t ahead) const {
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
  }

  // Callers make sure a byte is left, or position_ would run past the text. Reading moves forward
  // through here alone, which keeps line and column right: the bytes C3 A9 of one accented letter
  // add one column, because A9 has the continuation form 10xxxxxx.
  void Advance() {
    const unsigned char byte = static_cast<unsigned char>(text_[position_]);
    if (byte == '\n') {
      ++line_;
      column_ = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column_;  // a character's continuation bytes take no column of their own
    }
    ++position_;
  }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
      Advance();
  }

  // The character at the reading position, as a message shows it: 'x', or its code point.
  std::string Shown() const {
    const unsigned char byte = static_cast<unsigned char>(Peek());
    if (byte >= 32 && byte < 127) return std::string("'") + Peek() + "'";
    size_t at = position_;
    unsigned code = byte;
    next_code_point(text_, &at, &code);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", code);
    if (code < 32 || code == 127) return std::string("the control character ") + name;
    return "'" + text_.substr(position_, at - position_) + "' (" + name + ")";
  }

  bool Value(JsonValue* value, int depth) {
    // Taken before anything is read, so the place is the value's first character and not its end.
    value->line = line_;
    value->column = column_;
    if (AtEnd()) return Fail("the document ends where a value should be");
    const char c = Peek();
    if (c == '{' || c == '[') {
      // The outermost value has depth 0, so 64 arrays inside each other are read and the bracket
      // of the 65th is refused. Strings, numbers and words are allowed at the limit, as they do
      // not recurse.
      if (depth >= kMaxDepth) return Fail("values nested more than 64 deep");
      return c == '{' ? Object(value, depth + 1) : Array(value, depth + 1);
    }
    if (c == '"') {
      value->type = JsonValue::Type::kString;
      return String(&value->text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(value);
    if (Word("true")) {
      value->type = JsonValue::Type::kBool;
      value->boolean = true;
      return true;
    }
    if (Word("false")) {
      value->type = JsonValue::Type::kBool;
      return true;
    }
    // Nothing to set: the value arrives newly made, with type kNull. The case for false relies on
    // the same defaults for boolean.
    if (Word("null")) return true;
    if (c == 'N' || c == 'I' || (c == '-' && Peek(1) == 'I'))
      return Fail("expected a value, found " + Shown() + " (JSON has no NaN or Infinity)");
    return Fail("expected a value, found " + Shown());
  }

  // Moves on only when the whole word matches, so that alternatives can be tried in turn from the
  // same place. What follows the word is left for the caller to judge.
  bool Word(const char* word) {
    const std::string expected = word;
    if (text_.compare(position_, expected.size(), expected) != 0) return false;
    for (size_t i = 0; i < expected.size(); ++i) Advance();
    return true;
  }

  bool Object(JsonValue* value, int depth) {
    value->type = JsonValue::Type::kObject;
    Advance();  // {
    SkipBlanks();
    if (Peek() == '}') {
      Advance();
      return true;
    }
    // Names seen so far, so that a large object is checked for duplicates in linear time.
    std::unordered_set<std::string> names;
    for (;;) {
      SkipBlanks();
      // The empty object has returned already, so a '}' met here comes after a comma.
      if (Peek() != '"') {
        if (Peek() == '}' && !value->members.empty())
          return Fail("a comma with no member after it (a trailing comma before '}')");
        return Fail(AtEnd() ? "the document ends inside an object"
                            : "expected a member name in double quotes, found " + Shown());
      }
      const int name_line = line_;
      const int name_column = column_;
      std::string name;
      if (!String(&name)) return false;
      if (!names.insert(name).second) {
        line_ = name_line;
        column_ = name_column;
        return Fail("the member \"" + name + "\" appears twice");
      }
      SkipBlanks();
      if (Peek() != ':') return Fail("expected ':' after the member name \"" + name + "\"");
      Advance();
      SkipBlanks();
      value->members.emplace_back(name, JsonValue());
      path_.push_back(name);
      // Nested reading adds to the new member's own lists and not to this one, so the pointer to
      // the last member stays valid. The path entry is removed after success, so that a later
      // error does not name a member already finished.
      if (!Value(&value->members.back().second, depth)) return false;
      path_.pop_back();
      SkipBlanks();
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return true;
      }
      return Fail(AtEnd() ? "the document ends inside an object"
                          : "expected ',' or '}' after a member, found " + Shown());
    }
  }

  bool Array(JsonValue* value, int depth) {
    value->type = JsonValue::Type::kArray;
    Advance();  // [
    SkipBlanks();
    if (Peek() == ']') {
      Advance();
      return true;
    }
    for (;;) {
      SkipBlanks();
      if (Peek() == ']' && !value->items.empty())
        return Fail("a comma with no element after it (a trailing comma before ']')");
      value->items.emplace_back();
      // The element has just been added, so its index is the size less one: the third gives "[2]".
      path_.push_back("[" + std::to_string(value->items.size() - 1) + "]");
      if (!Value(&value->items.back(), depth)) return false;
      path_.pop_back();
      SkipBlanks();
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return true;
      }
      return Fail(AtEnd() ? "the document ends inside an array"
                          : "expected ',' or ']' after an element, found " + Shown());
    }
  }

  // Appends one code point in one to four bytes. For 0xE9 the two-byte form gives 0xC0 | 3 = 0xC3
  // and 0x80 | 0x29 = 0xA9. String has already paired or refused surrogates, so none arrives here.
  static void AppendUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (code >> 18));
      *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Builds the number digit by digit: "00E9" goes through 0, 0, 14 and 233. A wrong character is
  // not consumed, so the error points at it.
  bool HexQuad(unsigned* code) {
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return Fail("\\u needs four hexadecimal digits");
      }
      *code = *code * 16 + digit;
      Advance();
    }
    return true;
  }

  // Expects to stand on the opening quote and appends the decoded characters to out. Unescaped
  // bytes are copied singly, which keeps longer characters whole because Utf8 has checked the
  // text.
  bool String(std::string* out) {
    Advance();  // "
    for (;;) {
      if (AtEnd()) return Fail("the document ends inside a string");
      const char c = Peek();
      if (c == '"') {
        Advance();
        return true;
      }
      if (static_cast<unsigned char>(c) < 32) {
        return Fail(c == '\n' ? "a line break inside a string (write \\n)"
                              : "a control character inside a string");
      }
      if (c != '\\') {
        *out += c;
        Advance();
        continue;
      }
      Advance();
      const char escape = Peek();
      // The two strings run in parallel: 'n' is at index 5 in the first, and the line feed at
      // index 5 in the second.
      const std::string simple = "\"\\/bfnrt";
      const std::string meaning = "\"\\/\b\f\n\r\t";
      const size_t index = simple.find(escape);
      if (escape != '\0' && index != std::string::npos) {
        *out += meaning[index];
        Advance();
        continue;
      }
      if (escape != 'u') return Fail("unknown escape \\" + std::string(1, escape) + " in a string");
      Advance();
      unsigned code;
      if (!HexQuad(&code)) return false;
      if (code >= 0xD800 && code < 0xDC00) {
        unsigned low;
        // When HexQuad fails it has recorded its own message, which the Fail below does not
        // replace. The order of the tests also keeps low from being read before it is set.
        if (!Word("\\u") || !HexQuad(&low) || low < 0xDC00 || low >= 0xE000) {
          return Fail("a \\u escape of a high surrogate without its low surrogate");
        }
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code < 0xE000) {
        return Fail("a \\u escape of a lone low surrogate");
      }
      AppendUtf8(code, out);
    }
  }

  bool Digits() {
    if (!(Peek() >= '0' && Peek() <= '9')) return false;
    while (Peek() >= '0' && Peek() <= '9') Advance();
    return true;
  }

  bool Number(JsonValue* value) {
    const size_t start = position_;
    if (Peek() == '-') Advance();
    // A leading zero must stand alone: "0" and "0.5" are read, "01" is refused.
    if (Peek() == '0') {
      Advance();
      if (Peek() >= '0' && Peek() <= '9') return Fail("a number may not start with 0");
    } else if (!Digits()) {
      return Fail("a '-' must be followed by digits");
    }
    bool integral = true;
    if (Peek() == '.') {
      integral = false;
      Advance();
      if (!Digits()) return Fail("a decimal point must be followed by digits");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integral = false;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (!Digits()) return Fail("an exponent must have digits");
    }
    const std::string written = text_.substr(start, position_ - start);
    value->type = JsonValue::Type::kNumber;
    value->number = std::strtod(written.c_str(), nullptr);
    value->written = written;
    if (integral) {
      // strtoll leaves errno alone on success, so an old ERANGE would otherwise mark a good number
      // as too large. For 9223372036854775808 integral stays false and number holds the value as a
      // double.
      errno = 0;
      value->integer = std::strtoll(written.c_str(), nullptr, 10);
      value->integral = errno != ERANGE;
    }
    return true;
  }

  // Borrowed, so the text must outlive the reader.
  const std::string& text_;
  size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::vector<std::string> path_;
  bool failed_ = false;
  JsonError error_;
};
}  // namespace

// Searches in document order, and gives null for a value that is no object, since its members are
// empty. The pointer leads into this value and lasts no longer than its members do.
const JsonValue* JsonValue::Find(const std::string& name) const {
  for (const auto& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

const char* json_type_name(const JsonValue& value) {
  switch (value.type) {
    case JsonValue::Type::kNull:
      return "null";
    case JsonValue::Type::kBool:
      return "true or false";
    case JsonValue::Type::kNumber:
      return "a number";
    case JsonValue::Type::kString:
      return "a string";
    case JsonValue::Type::kArray:
      return "an array";
    case JsonValue::Type::kObject:
      return "an object";
  }
  // Reached only by a type outside the enumeration, as the switch handles each enumerator.
  return "";
}

// The reset matters when a value is reused: the reader appends to its lists and counts on its
// defaults. The error is written only on failure.
bool parse_json(const std::string& text, JsonValue* value, JsonError* error) {
  *value = JsonValue();
  return JsonReader(text).Document(value, error);
}

// Drops the path and keeps the place, as in "2:7: " before the message.
bool parse_json(const std::string& text, JsonValue* value, std::string* error) {
  JsonError problem;
  if (parse_json(text, value, &problem)) return true;
  *error =
      std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.message;
  return false;
}
