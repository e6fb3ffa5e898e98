/*
 * Turns the text of a suite file into a Suite, or into one message that says where the text goes
 * wrong. load_suite reads the file under a size limit and hands its text to parse_suite, which
 * parses the JSON and lets a SuiteReader walk the document from the top level through each case to
 * its setup and expectations. The reader's methods return false as soon as one of them has
 * recorded a problem, and their callers pass that straight up. Labels stay names with an offset
 * here, because their addresses depend on the program being graded. The functions after the reader
 * measure, print and look up what it has stored.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "assembler/ProgramFile.h"
#include "assembler/SourceCharacters.h"
#include "grading/JsonValue.h"
#include "grading/Suite.h"
#include "machine/VideoMemory.h"
#include "runner/Utf8Text.h"

namespace {
constexpr long long kIntMin = -2147483648LL;
constexpr long long kIntMax = 2147483647LL;
// Integers may be written signed or unsigned, so the accepted range runs from kIntMin up to this:
// -1 and 4294967295 both pass.
constexpr long long kUnsignedMax = 4294967295LL;
constexpr int kScreenRows = video_memory::kRows;
constexpr int kScreenColumns = video_memory::kColumns;
constexpr long long kMostPoints = 1000000;
// A suite is read whole into memory, each value with its place: this keeps that within reason
// and far above any class's suite.
constexpr long kSuiteFileLimit = 4 * 1024 * 1024;

using source_characters::is_label_letter;

// Turns the JSON document into a Suite, checking every key and type on the way. The first
// problem ends the reading; error_ then holds its message.
class SuiteReader {
 public:
  // The suite is borrowed and filled in place, so it must outlive the reader. A reader serves one
  // document, because error_ is not cleared between calls.
  SuiteReader(const std::string& path, Suite* suite) : path_(path), suite_(suite) {}

  // Reads the suite's own defaults before the cases, wherever the file puts them, so that each
  // case can start from them. When it returns false, the suite may already hold the title and the
  // cases read before the problem.
  bool Read(const JsonValue& document) {
    if (!Expect(document, "", JsonValue::Type::kObject)) return false;
    if (!KnownKeys(document, "", {"title", "description", "max_steps", "time_limit", "cases"}))
      return false;
    long long max_steps = Suite::kDefaultMaxSteps;
    double time_limit = Suite::kDefaultTimeLimit;
    if (const JsonValue* seconds = document.Find("time_limit")) {
      if (!Seconds(*seconds, "time_limit", &time_limit)) return false;
    }
    if (const JsonValue* title = document.Find("title")) {
      if (!Expect(*title, "title", JsonValue::Type::kString)) return false;
      suite_->title = title->text;
    }
    if (const JsonValue* description = document.Find("description")) {
      if (!Expect(*description, "description", JsonValue::Type::kString)) return false;
    }
    if (const JsonValue* steps = document.Find("max_steps")) {
      if (!Integer(*steps, "max_steps", 1, HeadlessRunnerLimit(), &max_steps)) return false;
    }
    const JsonValue* cases = document.Find("cases");
    if (!cases) return Fail(document, "cases", "missing: a suite needs its list of cases");
    if (!Expect(*cases, "cases", JsonValue::Type::kArray)) return false;
    if (cases->items.empty()) return Fail(*cases, "cases", "the list of cases is empty");
    std::set<std::string> names;
    for (size_t i = 0; i < cases->items.size(); ++i) {
      SuiteCase one;
      // The case begins with the suite's limits and Case overwrites them only where it has its
      // own: with max_steps 5000 at the top, a case that says nothing gets 5000.
      one.max_steps = max_steps;
      one.time_limit = time_limit;
      // Forgets the previous case's name, so that a problem found before this case's name is known
      // is not blamed on the one before. The key, such as "cases[3].name", tells the place
      // instead.
      case_name_.clear();
      if (!Case(cases->items[i], "cases[" + std::to_string(i) + "]", &one)) return false;
      // Names identify cases in messages and in Suite::Find, which returns the first match, so a
      // second case of the same name could not be found. The comparison is exact: "Sort" and
      // "sort" are two names.
      if (!names.insert(one.name).second) {
        return Fail(cases->items[i], "name", "another case has the same name");
      }
      suite_->cases.push_back(std::move(one));
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // The most steps a suite may ask for, shared by the suite's max_steps and a case's own.
  static long long HeadlessRunnerLimit() { return 1000000000000LL; }

  // Records the message and returns false in every case, so that a caller can end with "return
  // Fail(...)". A message already recorded is kept, so the first problem is the one reported. The
  // parts come in the order path, line, column, case, key and words, with the case and the key
  // left out when empty.
  bool Fail(const JsonValue& where, const std::string& key, const std::string& message) {
    if (!error_.empty()) return false;
    error_ = path_ + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": ";
    if (!case_name_.empty()) error_ += "case \"" + case_name_ + "\": ";
    if (!key.empty()) error_ += key + ": ";
    error_ += message;
    return false;
  }

  bool Expect(const JsonValue& value, const std::string& key, JsonValue::Type type) {
    if (value.type == type) return true;
    // json_type_name takes a value and not a type, so an otherwise empty value carries the wanted
    // type.
    JsonValue wanted;
    wanted.type = type;
    return Fail(
        value, key,
        std::string("expected ") + json_type_name(wanted) + ", got " + json_type_name(value));
  }

  // Refuses a key that is not in the list, so that a misspelt "tolerence" is reported and not
  // silently passed over. The place given is that of the key's value.
  bool KnownKeys(const JsonValue& object, const std::string& key,
                 const std::vector<std::string>& known) {
    for (const auto& member : object.members) {
      bool found = false;
      for (const std::string& name : known) found = found || name == member.first;
      if (found) continue;
      std::string list;
      for (size_t i = 0; i < known.size(); ++i) {
        // Puts "or" before the last name and commas before the others between: at, length and seed
        // become "at, length or seed".
        list += (i ? (i + 1 == known.size() ? " or " : ", ") : "") + known[i];
      }
      return Fail(member.second, Join(key, member.first), "unknown key (expected " + list + ")");
    }
    return true;
  }

  // The top level and the inside of a case pass an empty key, which must not leave a dot in front.
  static std::string Join(const std::string& key, const std::string& member) {
    return key.empty() ? member : key + "." + member;
  }

  // Reads a whole number from low to high, both ends included. The output is written only on
  // success, so a caller's default survives a refusal.
  bool Integer(const JsonValue& value, const std::string& key, long long low, long long high,
               long long* out) {
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    if (value.type != JsonValue::Type::kNumber) {
      return Fail(value, key, std::string("expected a whole number, got ") + json_type_name(value));
    }
    // Goes by how the number is written and not by its value, so 2.0 and 1e3 are refused although
    // they are whole.
    if (value.written.find_first_of(".eE") != std::string::npos)
      return Fail(value, key, "expected a whole number, got " + value.written);
    // A number that the parser did not mark as integral is refused before value.integer is used,
    // with the same words as one that is out of range.
    if (!value.integral || value.integer < low || value.integer > high) {
      return Fail(value, key, value.written + " is outside " + range);
    }
    *out = value.integer;
    return true;
  }

  bool Number(const JsonValue& value, const std::string& key, double* out) {
    if (!Expect(value, key, JsonValue::Type::kNumber)) return false;
    // Stops an infinite value here, so that Seconds, Float and Points compare finite numbers only.
    if (!std::isfinite(value.number))
      return Fail(value, key, value.written + " is too large for a number");
    *out = value.number;
    return true;
  }

  // A time limit: more than 0 seconds, at most an hour.
  bool Seconds(const JsonValue& value, const std::string& key, double* out) {
    if (!Number(value, key, out)) return false;
    // The output already holds the value at this point, as in Float and Points, so after a refusal
    // a caller must not use it.
    if (*out <= 0 || *out > Suite::kLongestTimeLimit) {
      return Fail(value, key,
                  value.written +
                      " is outside the time limits a case can have (more than 0, "
                      "at most 3600 seconds)");
    }
    return true;
  }

  // A value for a float register or float memory: it must fit a single-precision float.
  bool Float(const JsonValue& value, const std::string& key, double* out) {
    if (!Number(value, key, out)) return false;
    // A double within this bound still gives a finite value when it is narrowed to a float.
    if (std::fabs(*out) > std::numeric_limits<float>::max())
      return Fail(value, key, value.written + " is too large for a float (about 3.4e38 at most)");
    return true;
  }

  // Points: from 0 to kMostPoints in steps of a thousandth, so that totals add up exactly as
  // every report prints them.
  bool Points(const JsonValue& value, const std::string& key, double* out) {
    if (!Number(value, key, out)) return false;
    if (*out < 0) return Fail(value, key, "points cannot be negative");
    if (*out > kMostPoints) {
      return Fail(value, key,
                  value.written + " is more than " + with_thousands(kMostPoints) +
                      ", the most points a case can give");
    }
    // Many decimals have no exact double, so the product may miss a whole number by a hair, and
    // 1e-6 allows for that. 0.125 gives 125 and passes; 0.1235 gives 123.5 and is refused. At the
    // limit of 1000000 points the product is 1e9, where doubles lie about 1.2e-7 apart, still
    // finer than the allowance.
    const double thousandths = *out * 1000;
    if (std::fabs(thousandths - std::round(thousandths)) > 1e-6) {
      return Fail(value, key, value.written + " has more than three decimals");
    }
    return true;
  }

  // Takes a plain number, which must lie inside memory, or a label with an optional offset. A
  // label's final address is not checked here, because it differs from program to program;
  // check_suite_with_programs does that later and uses the line and column kept here for its
  // message.
  bool Address(const JsonValue& value, const std::string& key, SuiteAddress* out) {
    out->line = value.line;
    out->column = value.column;
    if (value.type == JsonValue::Type::kNumber) {
      return Integer(value, key, 0, CPU::kLastByteAddress, &out->offset);
    }
    if (value.type != JsonValue::Type::kString) {
      return Fail(
          value, key,
          std::string("expected an address (a number or a label such as \":data+8\"), got ") +
              json_type_name(value));
    }
    const std::string& text = value.text;
    // Starts after the ':' and ends on the first character that is no label letter, so an end of 1
    // means that no name follows the ':'.
    size_t end = 1;
    while (end < text.size() && is_label_letter(text[end])) ++end;
    const bool label_ok = !text.empty() && text[0] == ':' && end > 1;
    bool offset_ok = end == text.size();
    long long offset = 0;
    // At most 9 characters may follow the name, a sign and eight digits, so the offset cannot
    // overflow. In ":data-4" end is 5, the sign is '-', and the one digit gives 4, turned into -4
    // below. A sign with nothing after it fails the test on end + 1.
    if (label_ok && !offset_ok && (text[end] == '+' || text[end] == '-') && end + 1 < text.size() &&
        text.size() - end <= 9) {
      offset_ok = true;
      for (size_t i = end + 1; i < text.size(); ++i) {
        // The loop goes on after a character that is no digit, but the offset it then builds is
        // dropped with the refusal below.
        if (text[i] < '0' || text[i] > '9') offset_ok = false;
        offset = offset * 10 + (text[i] - '0');
      }
      if (text[end] == '-') offset = -offset;
    }
    if (!label_ok || !offset_ok) {
      return Fail(value, key,
                  "\"" + text +
                      "\" is no address: write a number or a label such as \":data\" or "
                      "\":data+8\"");
    }
    out->label = text.substr(0, end);
    out->offset = offset;
    return true;
  }

  bool Register(const JsonValue& where, const std::string& key, const std::string& name,
                bool is_float, int* number) {
    // For an empty name the cut must start at 0, because substr throws when it starts past the
    // end. "FA" leaves "A"; the missing prefix of an empty name is caught by the next test.
    const std::string letter = is_float ? name.substr(name.empty() ? 0 : 1) : name;
    const bool prefix_ok = !is_float || (!name.empty() && name[0] == 'F');
    // Only capitals from A to H pass, so the number stored is 0 to 7 and can index the register
    // arrays.
    if (!prefix_ok || letter.size() != 1 || letter[0] < 'A' || letter[0] > 'H') {
      return Fail(where, Join(key, name),
                  is_float ? "no such float register (they are FA to FH)"
                           : "no such register (they are A to H)");
    }
    *number = letter[0] - 'A';
    return true;
  }

  // Reads the name before anything else, even before unknown keys are refused, so that every later
  // message can name the case. Keys after that are written without the "cases[3]" in front, since
  // the name already tells the case.
  bool Case(const JsonValue& value, const std::string& key, SuiteCase* out) {
    if (!Expect(value, key, JsonValue::Type::kObject)) return false;
    const JsonValue* name = value.Find("name");
    if (!name) return Fail(value, key + ".name", "missing: every case needs a name");
    if (!Expect(*name, key + ".name", JsonValue::Type::kString)) return false;
    if (name->text.empty()) return Fail(*name, key + ".name", "the name is empty");
    out->name = name->text;
    out->line = value.line;
    case_name_ = name->text;
    if (!KnownKeys(value, "",
                   {"name", "description", "hidden", "points", "max_steps", "time_limit", "setup",
                    "expect"}))
      return false;
    if (const JsonValue* description = value.Find("description")) {
      if (!Expect(*description, "description", JsonValue::Type::kString)) return false;
      out->description = description->text;
    }
    if (const JsonValue* hidden = value.Find("hidden")) {
      if (!Expect(*hidden, "hidden", JsonValue::Type::kBool)) return false;
      out->hidden = hidden->boolean;
    }
    if (const JsonValue* points = value.Find("points")) {
      if (!Points(*points, "points", &out->points)) return false;
    }
    if (const JsonValue* steps = value.Find("max_steps")) {
      if (!Integer(*steps, "max_steps", 1, HeadlessRunnerLimit(), &out->max_steps)) return false;
    }
    if (const JsonValue* seconds = value.Find("time_limit")) {
      if (!Seconds(*seconds, "time_limit", &out->time_limit)) return false;
      // Marks the limit as the case's own even when it equals the suite's, so that
      // set_default_time_limit leaves it alone.
      out->own_time_limit = true;
    }
    // The setup must be read before the expectations: they accept the ending "return" only when
    // setup.start is present.
    if (const JsonValue* setup = value.Find("setup")) {
      if (!Setup(*setup, &out->setup)) return false;
    }
    const JsonValue* expect = value.Find("expect");
    if (!expect) return Fail(value, "expect", "missing: a case needs results to check");
    return Expectations(*expect, out);
  }

  bool Setup(const JsonValue& value, CaseSetup* out) {
    if (!Expect(value, "setup", JsonValue::Type::kObject)) return false;
    if (!KnownKeys(value, "setup",
                   {"registers", "float_registers", "random_fill", "memory", "start"}))
      return false;
    if (const JsonValue* registers = value.Find("registers")) {
      if (!Expect(*registers, "setup.registers", JsonValue::Type::kObject)) return false;
      for (const auto& member : registers->members) {
        int number;
        SuiteAddress number_value;
        // Register runs first and sets number, which has no value before that; the || stops at the
        // first failure, so an unset number is never used as an index.
        if (!Register(member.second, "setup.registers", member.first, false, &number) ||
            !IntegerOrLabel(member.second, "setup.registers." + member.first, kIntMin, kUnsignedMax,
                            &number_value))
          return false;
        out->registers[number] = number_value;
      }
    }
    if (const JsonValue* registers = value.Find("float_registers")) {
      if (!Expect(*registers, "setup.float_registers", JsonValue::Type::kObject)) return false;
      for (const auto& member : registers->members) {
        int number;
        double number_value = 0;
        if (!Register(member.second, "setup.float_registers", member.first, true, &number))
          return false;
        if (!Float(member.second, "setup.float_registers." + member.first, &number_value))
          return false;
        out->float_registers[number] = number_value;
      }
    }
    if (const JsonValue* fills = value.Find("random_fill")) {
      if (!Expect(*fills, "setup.random_fill", JsonValue::Type::kArray)) return false;
      for (size_t i = 0; i < fills->items.size(); ++i) {
        const std::string key = "setup.random_fill[" + std::to_string(i) + "]";
        const JsonValue& item = fills->items[i];
        RandomFill fill;
        // The item keeps its own key, because later checks on labels name the place in the suite
        // with it, such as "setup.random_fill[0].at".
        fill.key = key;
        if (!Expect(item, key, JsonValue::Type::kObject)) return false;
        if (!KnownKeys(item, key, {"at", "length", "seed"})) return false;
        const JsonValue* at = item.Find("at");
        const JsonValue* length = item.Find("length");
        const JsonValue* seed = item.Find("seed");
        if (!at || !length || !seed) {
          // Names the first one missing in the order at, length, seed, even when more are missing.
          return Fail(item, key,
                      std::string("missing ") +
                          (!at       ? "at"
                           : !length ? "length"
                                     : "seed") +
                          ": a random fill needs at, length and seed");
        }
        // Integer writes a signed number, so the seed passes through one. Its range starts at 0,
        // which keeps the value the same when it becomes unsigned.
        long long seed_value;
        if (!Address(*at, key + ".at", &fill.at) ||
            !Integer(*length, key + ".length", 1, CPU::kMemorySize, &fill.length) ||
            !Integer(*seed, key + ".seed", 0, kIntMax, &seed_value))
          return false;
        fill.seed = static_cast<unsigned long long>(seed_value);
        out->random_fill.push_back(fill);
      }
    }
    if (const JsonValue* memory = value.Find("memory")) {
      if (!MemoryList(*memory, "setup.memory", false, &out->memory)) return false;
    }
    if (const JsonValue* start = value.Find("start")) {
      SuiteAddress address;
      if (!Address(*start, "setup.start", &address)) return false;
      out->start = address;
    }
    return true;
  }

  // Reads the lists of both setup.memory and expect.memory; expected tells them apart and allows
  // what makes sense only for a check.
  bool MemoryList(const JsonValue& value, const std::string& key, bool expected,
                  std::vector<MemoryItem>* out) {
    if (!Expect(value, key, JsonValue::Type::kArray)) return false;
    for (size_t i = 0; i < value.items.size(); ++i) {
      MemoryItem item;
      // Must be set before the call to Memory, which builds its messages from the item's key.
      item.key = key + "[" + std::to_string(i) + "]";
      if (!Memory(value.items[i], expected, &item)) return false;
      out->push_back(std::move(item));
    }
    return true;
  }

  bool Memory(const JsonValue& value, bool expected, MemoryItem* out) {
    const std::string& key = out->key;
    if (!Expect(value, key, JsonValue::Type::kObject)) return false;
    // An ascending run and a tolerance describe results and not bytes to write, so in a setup they
    // are unknown keys.
    std::vector<std::string> kinds = {"bytes", "integers", "floats", "string"};
    if (expected) kinds.push_back("ascending");
    std::vector<std::string> known = kinds;
    known.insert(known.begin(), "at");
    if (expected) known.push_back("tolerance");
    if (!KnownKeys(value, key, known)) return false;
    const JsonValue* at = value.Find("at");
    if (!at) return Fail(value, key + ".at", "missing: where in memory");
    if (!Address(*at, key + ".at", &out->at)) return false;
    const JsonValue* content = nullptr;
    std::string kind;
    // Looks for each kind in turn and goes on after a hit, so that a second one is noticed: an
    // item with bytes and string is refused with "give only one of bytes and string".
    for (const std::string& name : kinds) {
      if (const JsonValue* found = value.Find(name)) {
        if (content) return Fail(*found, key, "give only one of " + kind + " and " + name);
        content = found;
        kind = name;
      }
    }
    if (!content) {
      return Fail(value, key,
                  expected ? "say what to check: bytes, integers, floats, string or ascending"
                           : "say what to write: bytes, integers, floats or string");
    }
    const std::string content_key = key + "." + kind;
    if (kind == "string") {
      out->kind = MemoryItem::Kind::kString;
      if (!Expect(*content, content_key, JsonValue::Type::kString)) return false;
      // In memory a string ends at its zero byte, and Length counts just one, so a zero inside the
      // text would make the end ambiguous.
      if (content->text.find('\0') != std::string::npos)
        return Fail(*content, content_key, "a string cannot hold a zero byte (use bytes)");
      out->text = content->text;
    } else if (kind == "ascending") {
      out->kind = MemoryItem::Kind::kAscending;
      // One integer alone is always in order, so a count starts at 2. Each takes 4 bytes, so more
      // than a quarter of the memory size could not fit.
      if (!Integer(*content, content_key, 2, CPU::kMemorySize / 4, &out->count)) return false;
    } else {
      if (!Expect(*content, content_key, JsonValue::Type::kArray)) return false;
      if (content->items.empty()) return Fail(*content, content_key, "the list is empty");
      for (size_t i = 0; i < content->items.size(); ++i) {
        const std::string item_key = content_key + "[" + std::to_string(i) + "]";
        const JsonValue& element = content->items[i];
        if (kind == "floats") {
          double number = 0;
          if (!Float(element, item_key, &number)) return false;
          out->floats.push_back(number);
        } else {
          long long number;
          const bool bytes = kind == "bytes";
          // A byte may be written signed or unsigned as well: -1 and 255 both pass, 256 and -129
          // do not.
          if (!Integer(element, item_key, bytes ? -128 : kIntMin, bytes ? 255 : kUnsignedMax,
                       &number))
            return false;
          out->integers.push_back(number);
        }
      }
      out->kind = kind == "bytes"      ? MemoryItem::Kind::kBytes
                  : kind == "integers" ? MemoryItem::Kind::kIntegers
                                       : MemoryItem::Kind::kFloats;
    }
    // Comes after the content, because only then is the kind known.
    if (const JsonValue* tolerance = value.Find("tolerance")) {
      if (out->kind != MemoryItem::Kind::kFloats)
        return Fail(*tolerance, key + ".tolerance", "a tolerance belongs to floats only");
      if (!Number(*tolerance, key + ".tolerance", &out->tolerance)) return false;
      if (out->tolerance < 0) return Fail(*tolerance, key + ".tolerance", "cannot be negative");
    }
    // Needs the content to be read already, since Length depends on it. Two integers placed 4
    // bytes before the end take 8 bytes and are refused; an item that ends exactly at the end
    // passes. An address with a label has to wait until a program gives it a value.
    if (out->at.label.empty() && out->at.offset + out->Length() > CPU::kMemorySize) {
      return Fail(*at, key,
                  "runs past the end of memory (" + std::to_string(CPU::kMemorySize) + " bytes)");
    }
    return true;
  }

  // A whole number, or a label's address written as a string (":list+4").
  bool IntegerOrLabel(const JsonValue& value, const std::string& key, long long low, long long high,
                      SuiteAddress* out) {
    if (value.type == JsonValue::Type::kString) {
      // Tells a word apart from a badly written label: "abc" gets this message, while ":list+"
      // gets the one from Address.
      if (value.text.empty() || value.text[0] != ':') {
        return Fail(
            value, key,
            "expected a whole number or a label such as \":list\", got \"" + value.text + "\"");
      }
      return Address(value, key, out);
    }
    // A plain number is stored in the offset with the label left empty. Its line and column stay
    // 0, which does no harm to label messages, as they deal only with addresses that have a label.
    return Integer(value, key, low, high, &out->offset);
  }

  // The word "unchanged" cannot be mistaken for a label, because a label begins with ':'. Then
  // value is left as it was, so a reader of the result must look at unchanged first.
  bool IntegerOrUnchanged(const JsonValue& value, const std::string& key, long long low,
                          long long high, IntegerExpectation* out) {
    if (value.type == JsonValue::Type::kString && value.text == "unchanged") {
      out->unchanged = true;
      return true;
    }
    // Tested here and not left to IntegerOrLabel, whose message would not offer "unchanged" as a
    // choice.
    if (value.type == JsonValue::Type::kString && (value.text.empty() || value.text[0] != ':')) {
      return Fail(value, key,
                  "expected a whole number, a label or \"unchanged\", got \"" + value.text + "\"");
    }
    return IntegerOrLabel(value, key, low, high, &out->value);
  }

  // Fills the case's expectations and checks them against each other and against the setup. It
  // needs the whole case for that, not just its expect part.
  bool Expectations(const JsonValue& value, SuiteCase* out) {
    CaseExpect& expect = out->expect;
    if (!Expect(value, "expect", JsonValue::Type::kObject)) return false;
    if (!KnownKeys(value, "expect",
                   {"registers", "float_registers", "memory", "screen", "screen_rows", "ended",
                    "error_code", "sp"}))
      return false;
    if (value.members.empty()) return Fail(value, "expect", "nothing to check");
    if (const JsonValue* registers = value.Find("registers")) {
      if (!Expect(*registers, "expect.registers", JsonValue::Type::kObject)) return false;
      for (const auto& member : registers->members) {
        int number;
        IntegerExpectation expectation;
        if (!Register(member.second, "expect.registers", member.first, false, &number) ||
            !IntegerOrUnchanged(member.second, "expect.registers." + member.first, kIntMin,
                                kUnsignedMax, &expectation))
          return false;
        expect.registers[number] = expectation;
      }
    }
    if (const JsonValue* registers = value.Find("float_registers")) {
      if (!Expect(*registers, "expect.float_registers", JsonValue::Type::kObject)) return false;
      for (const auto& member : registers->members) {
        int number;
        const std::string key = "expect.float_registers." + member.first;
        if (!Register(member.second, "expect.float_registers", member.first, true, &number))
          return false;
        FloatExpectation expectation;
        if (!FloatOrUnchanged(member.second, key, &expectation)) return false;
        expect.float_registers[number] = expectation;
      }
    }
    if (const JsonValue* memory = value.Find("memory")) {
      if (!MemoryList(*memory, "expect.memory", true, &expect.memory)) return false;
    }
    if (const JsonValue* screen = value.Find("screen")) {
      // Both keys fill the same list of rows, so accepting them together could ask two things of
      // one row.
      if (value.Find("screen_rows"))
        return Fail(*screen, "expect.screen", "give either screen or screen_rows, not both");
      if (!Expect(*screen, "expect.screen", JsonValue::Type::kArray)) return false;
      if (screen->items.size() > kScreenRows)
        return Fail(*screen, "expect.screen",
                    "the screen has " + std::to_string(kScreenRows) + " rows, not " +
                        std::to_string(screen->items.size()));
      // Goes through every row of the screen, even when the list is shorter: three lines given
      // mean that rows 3 to the last must be blank. screen_rows, in contrast, leaves the rows it
      // does not name unchecked.
      for (int row = 0; row < kScreenRows; ++row) {
        std::string text;
        if (row < static_cast<int>(screen->items.size())) {
          const std::string key = "expect.screen[" + std::to_string(row) + "]";
          if (!ScreenRow(screen->items[row], key, &text)) return false;
        }
        expect.screen_rows.emplace_back(row, text);
      }
    }
    if (const JsonValue* rows = value.Find("screen_rows")) {
      if (!Expect(*rows, "expect.screen_rows", JsonValue::Type::kObject)) return false;
      for (const auto& member : rows->members) {
        const std::string key = "expect.screen_rows." + member.first;
        int row = -1;
        // Allows only one or two digits, so std::stoi can neither throw nor overflow. Anything
        // else leaves row at -1, which the range test refuses.
        if (!member.first.empty() && member.first.size() <= 2 &&
            member.first.find_first_not_of("0123456789") == std::string::npos) {
          row = std::stoi(member.first);
        }
        if (row < 0 || row >= kScreenRows)
          return Fail(member.second, key,
                      "no such row (rows are 0 to " + std::to_string(kScreenRows - 1) + ")");
        // Different keys can mean the same row: "7" and "07" both give 7.
        for (const auto& earlier : expect.screen_rows) {
          if (earlier.first == row)
            return Fail(member.second, key,
                        "row " + std::to_string(row) +
                            " is given twice: a row can be expected to hold one text only");
        }
        std::string text;
        if (!ScreenRow(member.second, key, &text)) return false;
        expect.screen_rows.emplace_back(row, text);
      }
    }
    if (const JsonValue* ended = value.Find("ended")) {
      if (!Expect(*ended, "expect.ended", JsonValue::Type::kString)) return false;
      // Compares with the words of case_end_name, so that the spelling is kept in one place. With
      // no match, ended stays unset and the text is refused.
      for (CaseEnd end : {CaseEnd::kEnd, CaseEnd::kExit, CaseEnd::kReturn, CaseEnd::kStepLimit,
                          CaseEnd::kMachineError}) {
        if (ended->text == case_end_name(end)) expect.ended = end;
      }
      if (!expect.ended) {
        return Fail(*ended, "expect.ended",
                    "\"" + ended->text +
                        "\" is no way to end (expected end, exit, return, step_limit or "
                        "machine_error)");
      }
      if (*expect.ended == CaseEnd::kReturn && !out->setup.start) {
        return Fail(*ended, "expect.ended",
                    "only a case that starts at a subroutine (setup.start) can end by return");
      }
    }
    if (const JsonValue* code = value.Find("error_code")) {
      long long number;
      // 0 is not accepted, because in CaseExpect it stands for any code.
      if (!Integer(*code, "expect.error_code", 1, 4, &number)) return false;
      if (expect.ended && *expect.ended != CaseEnd::kMachineError) {
        return Fail(*code, "expect.error_code", "an error code needs ended \"machine_error\"");
      }
      // An error code implies the ending, so a suite may give the code without writing "ended".
      // This relies on ended having been read above, where another ending would conflict.
      expect.ended = CaseEnd::kMachineError;
      expect.error_code = static_cast<int>(number);
    }
    if (const JsonValue* sp = value.Find("sp")) {
      IntegerExpectation expectation;
      // Unlike a register, the number may not be negative here and stays in the signed range.
      if (!IntegerOrUnchanged(*sp, "expect.sp", 0, kIntMax, &expectation)) return false;
      expect.sp = expectation;
    }
    return true;
  }

  bool FloatOrUnchanged(const JsonValue& value, const std::string& key, FloatExpectation* out) {
    if (value.type == JsonValue::Type::kString) {
      if (value.text != "unchanged") {
        return Fail(value, key,
                    "expected a number, {\"value\": ..., \"tolerance\": ...} or "
                    "\"unchanged\", got \"" +
                        value.text + "\"");
      }
      out->unchanged = true;
      return true;
    }
    // The object form is the one way to give a tolerance. Left out, the tolerance stays 0, which
    // asks for equality as single-precision floats.
    if (value.type == JsonValue::Type::kObject) {
      if (!KnownKeys(value, key, {"value", "tolerance"})) return false;
      const JsonValue* number = value.Find("value");
      if (!number) return Fail(value, key + ".value", "missing: the value expected");
      if (!Number(*number, key + ".value", &out->value)) return false;
      if (const JsonValue* tolerance = value.Find("tolerance")) {
        if (!Number(*tolerance, key + ".tolerance", &out->tolerance)) return false;
        if (out->tolerance < 0) return Fail(*tolerance, key + ".tolerance", "cannot be negative");
      }
      return true;
    }
    if (value.type != JsonValue::Type::kNumber) {
      return Fail(value, key,
                  std::string("expected a number, {\"value\": ..., \"tolerance\": ...} "
                              "or \"unchanged\", got ") +
                      json_type_name(value));
    }
    out->value = value.number;
    return true;
  }

  bool ScreenRow(const JsonValue& value, const std::string& key, std::string* text) {
    if (!Expect(value, key, JsonValue::Type::kString)) return false;
    // Counts the row as written, before trailing blanks are cut, so blanks past the last column
    // are refused too.
    if (value.text.size() > kScreenColumns)
      return Fail(value, key,
                  "a row holds " + std::to_string(kScreenColumns) + " characters, not " +
                      std::to_string(value.text.size()));
    // The screen shows printable ASCII alone (any other byte as a placeholder), so a row with
    // another character could never match.
    for (size_t i = 0; i < value.text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(value.text[i]);
      if (byte >= 32 && byte < 127) continue;
      // Moves end past the whole character, which may take several bytes, so that the message
      // quotes it complete: "é" is shown with U+00E9. The bytes before it are all ASCII, so i + 1
      // is also its position in characters.
      size_t end = i;
      unsigned code;
      next_code_point(value.text, &end, &code);
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", code);
      return Fail(value, key,
                  "character " + std::to_string(i + 1) + " is " +
                      (code < 32 || code == 127 ? std::string("a control character")
                                                : "'" + value.text.substr(i, end - i) + "'") +
                      " (" + name +
                      "), which the screen never shows: it shows printable ASCII characters only");
    }
    *text = value.text;
    // Matches the trimming of the rows it will be compared with. "Hi  " is cut from index 2; for a
    // row of blanks the search gives npos, and npos + 1 wraps to 0, so the text becomes empty.
    text->erase(text->find_last_not_of(' ') + 1);
    return true;
  }

  std::string path_;
  Suite* suite_;
  // Empty until the current case's name has been read; Fail then leaves the case out of its
  // message.
  std::string case_name_;
  std::string error_;
};
}  // namespace

// Three integers cover 12 bytes, and the string "abc" covers 4 with the zero byte that ends it.
// Since Memory and the label check both rely on this for the memory limit, a new kind needs its
// length here.
long long MemoryItem::Length() const {
  switch (kind) {
    case Kind::kBytes:
      return static_cast<long long>(integers.size());
    case Kind::kIntegers:
      return 4 * static_cast<long long>(integers.size());
    case Kind::kFloats:
      return 4 * static_cast<long long>(floats.size());
    case Kind::kString:
      return static_cast<long long>(text.size()) + 1;
    case Kind::kAscending:
      return 4 * count;
  }
  return 0;
}

std::string address_words(const SuiteAddress& address, long long extra) {
  const long long offset = address.offset + extra;
  if (address.label.empty()) return std::to_string(offset);
  if (offset == 0) return address.label;
  // A negative number brings its own '-', so only a '+' has to be added. An offset of 4 with 4
  // extra gives ":data+8"; an offset of 8 with -8 extra gives the bare label.
  return address.label + (offset > 0 ? "+" : "") + std::to_string(offset);
}

// These words are read as well as written: Expectations matches a suite's "ended" against them, so
// changing one changes which suites are accepted.
const char* case_end_name(CaseEnd end) {
  switch (end) {
    case CaseEnd::kEnd:
      return "end";
    case CaseEnd::kExit:
      return "exit";
    case CaseEnd::kReturn:
      return "return";
    case CaseEnd::kStepLimit:
      return "step_limit";
    case CaseEnd::kMachineError:
      return "machine_error";
  }
  return "";
}

void set_default_time_limit(Suite* suite, double seconds) {
  for (SuiteCase& one : suite->cases) {
    // Also replaces the limit a case took from the suite's own time_limit, since only a limit in
    // the case itself is marked.
    if (!one.own_time_limit) one.time_limit = seconds;
  }
}

double rounded_points(double points) {
  // Points accepts nothing finer than thousandths, so for sums of a suite's points this removes
  // only the error of adding doubles.
  return std::round(points * 1000) / 1000;
}

double Suite::MaxPoints() const {
  double total = 0;
  for (const SuiteCase& one : cases) total += one.points;
  // Rounds once after adding, and not at each step. A suite without cases gives 0.
  return rounded_points(total);
}

// The pointer leads into the suite's own list, so it is valid only while the suite lives and its
// cases are not added to or moved.
const SuiteCase* Suite::Find(const std::string& name) const {
  for (const SuiteCase& one : cases) {
    if (one.name == name) return &one;
  }
  return nullptr;
}

namespace {
// A place in the document as a suite's key: "expect.registers.A", "setup.memory[1].at".
std::string key_of(const std::vector<std::string>& path, size_t from) {
  // Deep nesting would make the key very long, so it stops after eight parts and ends in "...".
  constexpr size_t kLongestKey = 8;
  std::string key;
  for (size_t i = from; i < path.size() && i < from + kLongestKey; ++i) {
    // An index is a part of its own that begins with '[' and takes no dot: "expect", "memory",
    // "[2]" and "at" become "expect.memory[2].at".
    if (!key.empty() && path[i][0] != '[') key += '.';
    key += path[i];
  }
  if (path.size() > from + kLongestKey) key += "...";
  return key;
}

// A document that is no JSON, said as the suite's other errors are: the file, the line and
// column, and the case and key when the reading got as far as a case.
std::string syntax_error(const std::string& path, const JsonValue& document,
                         const JsonError& error) {
  std::string message =
      path + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": ";
  size_t from = 0;
  // The document holds what was read before the error, so the case's list and its name may or may
  // not be there, and each is looked up before use.
  if (error.path.size() >= 2 && error.path[0] == "cases" && document.Find("cases")) {
    // The second part looks like "[3]": the + 1 skips the bracket, and strtoul stops at the
    // closing one.
    const size_t index = std::strtoul(error.path[1].c_str() + 1, nullptr, 10);
    const JsonValue& cases = *document.Find("cases");
    const JsonValue* name = index < cases.items.size() ? cases.items[index].Find("name") : nullptr;
    if (name && name->type == JsonValue::Type::kString) {
      message += "case \"" + name->text + "\": ";
      // With the name in the message, "cases[3]" would say the same again, so the key starts after
      // those two parts. Without a name they stay, as the only hint at the case.
      from = 2;
    }
  }
  const std::string key = key_of(error.path, from);
  if (!key.empty()) message += key + ": ";
  return message + error.message;
}
}  // namespace

bool parse_suite(const std::string& text, const std::string& path, Suite* suite,
                 std::string* error) {
  *suite = Suite();
  // Set after the reset, which drops whatever the caller's suite held. On failure the suite may be
  // partly filled, so a caller must go by the return value.
  suite->path = path;
  JsonValue document;
  JsonError problem;
  if (!parse_json(text, &document, &problem)) {
    *error = syntax_error(path, document, problem);
    return false;
  }
  SuiteReader reader(path, suite);
  if (!reader.Read(document)) {
    *error = reader.error();
    return false;
  }
  return true;
}

bool load_suite(const std::string& path, Suite* suite, std::string* error) {
  const ProgramFile file = read_program_file(path, kSuiteFileLimit);
  // Handled apart from other failures, so that the message can give both the file's size and the
  // limit. If the file cannot be read, the caller's suite is left untouched, because the reset
  // happens in parse_suite.
  if (file.outcome == ProgramFileOutcome::kTooLong) {
    *error = path + ": the suite holds " + with_thousands(file.size) +
             " bytes and a suite file holds at most " + with_thousands(kSuiteFileLimit);
    return false;
  }
  if (!file.ok()) {
    *error = path + ": " + file.reason;
    return false;
  }
  return parse_suite(file.text, path, suite, error);
}
