#pragma once

#include <string>
#include <utility>
#include <vector>

// One value of a JSON document, with the place it was read from so that a message about it can
// point there.
struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };

  Type type = Type::kNull;
  bool boolean = false;
  double number = 0.0;
  bool integral = false;         // a number written without fraction or exponent that fits below
  long long integer = 0;         // its value when integral
  std::string written;           // a number as the document writes it, e.g. "1e400"
  std::string text;              // a string's characters, in UTF-8
  std::vector<JsonValue> items;  // an array's elements
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's members, in order
  int line = 1;
  int column = 1;

  // The member with this name, or null.
  const JsonValue* Find(const std::string& name) const;
};

// "an object", "a string", ...: a value's type as a message names it.
const char* json_type_name(const JsonValue& value);

// Where and why a document could not be read. Columns count characters, not bytes.
struct JsonError {
  int line = 1;
  int column = 1;
  std::string message;
  // The members and elements the reading was inside, outermost first: "cases", "[2]",
  // "expect", ... The value holds what was read up to there.
  std::vector<std::string> path;
};

// Reads one JSON document (RFC 8259, strictly: UTF-8, no comments, no trailing commas, no
// duplicate member names, nothing after the value). A number too large for a double is read as
// infinite, with its text in written, so that the caller can say where it stands. On failure
// returns false with the error.
bool parse_json(const std::string& text, JsonValue* value, JsonError* error);
// The same with the error as "LINE:COLUMN: what is wrong".
bool parse_json(const std::string& text, JsonValue* value, std::string* error);
