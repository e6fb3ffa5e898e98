#pragma once

#include <string>
#include <vector>

// The one way the runner and the grader write JSON. Text goes out as UTF-8: well-formed
// characters unchanged, quotes, backslashes and control characters escaped, and every byte that
// is no UTF-8 as U+FFFD (see Utf8Text.h). Numbers are written exactly: the shortest decimal that
// reads back to the same double, never inf or NaN.

// The text as a JSON string, quotes included.
std::string json_string(const std::string& text);

// The shortest decimal that reads back to exactly this value ("9", "0.1", "1e+21"); null for a
// value JSON cannot hold (infinite or not a number).
std::string json_number(double value);

// Builds one JSON document. A container laid out in lines puts each element on a line of its
// own, indented two spaces a level; one on one line separates them with ", " (and so does
// everything inside it). An empty container is written "[]" or "{}".
class JsonWriter {
 public:
  enum class Layout { kLines, kOneLine };

  void BeginObject(Layout layout = Layout::kLines);
  void EndObject();
  void BeginArray(Layout layout = Layout::kLines);
  void EndArray();
  // The name of the object's next member; its value follows.
  void Key(const std::string& name);
  void String(const std::string& text);
  // An empty text is written as null: "nothing to say".
  void StringOrNull(const std::string& text);
  void Number(double value);
  void Integer(long long value);
  // A single-precision float as the window shows it: the shortest decimal that reads back to the
  // same float. Infinities and NaN, which JSON has no number for, go as the strings "inf",
  // "-inf" and "nan".
  void Float(float value);
  void Bool(bool value);
  void Null();
  // An array of strings.
  void Strings(const std::vector<std::string>& texts, Layout layout = Layout::kLines);

  // The document so far; once the outermost container is closed it ends with a line break.
  const std::string& Text() const { return text_; }

 private:
  struct Level {
    Layout layout;
    bool empty;
  };
  void BeforeValue();
  void Begin(char open, Layout layout);
  void End(char close);

  std::string text_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};
