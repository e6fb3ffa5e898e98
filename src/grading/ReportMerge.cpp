/*
 * Combines several JSON reports into one. Each file is read, parsed and checked against the first,
 * and its program names are entered in a map that exposes duplicates. Output starts only after
 * every part has been accepted, so a failure leaves the merged text unset. The parsed values are
 * then written out again, with the first report supplying the members and their order.
 */
#include "grading/ReportMerge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "grading/JsonValue.h"
#include "runner/JsonWriter.h"

namespace {
// A report larger than this is no grader's report: it is refused rather than read into memory.
constexpr long kLargestReport = 1L << 30;

// Appends to text, so the caller passes an empty string. The file is closed on every return by the
// unique_ptr.
bool read_whole(const std::string& path, std::string* text, std::string* error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    // Checked before the chunk is appended, so the text never grows past the limit.
    if (text->size() + got > static_cast<size_t>(kLargestReport)) {
      *error = path + ": larger than any report of the grader (1 GiB)";
      return false;
    }
    text->append(chunk, got);
  }
  // fread returns 0 at the end of the file and on an error alike; this tells them apart, so that a
  // partly read report is not taken for a whole one.
  if (std::ferror(file.get())) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Writes a value read back with the grader's own layout: the report, its list of programs, each
// program and its list of cases one element a line; each case on one line.
void write_value(JsonWriter* json, const JsonValue& value, int depth) {
  // Counting the report as depth 0, its programs list is 1, a program 2, its cases list 3 and a
  // case 4, so a case and everything within it go on one line.
  constexpr int kOneLineDepth = 4;
  const JsonWriter::Layout layout =
      depth >= kOneLineDepth ? JsonWriter::Layout::kOneLine : JsonWriter::Layout::kLines;
  switch (value.type) {
    case JsonValue::Type::kNull:
      json->Null();
      break;
    case JsonValue::Type::kBool:
      json->Bool(value.boolean);
      break;
    case JsonValue::Type::kNumber:
      // Whole numbers are written from their integer form rather than through a double, which
      // cannot hold every large integer exactly.
      if (value.integral) {
        json->Integer(value.integer);
      } else {
        json->Number(value.number);
      }
      break;
    case JsonValue::Type::kString:
      json->String(value.text);
      break;
    case JsonValue::Type::kArray:
      json->BeginArray(layout);
      for (const JsonValue& item : value.items) write_value(json, item, depth + 1);
      json->EndArray();
      break;
    case JsonValue::Type::kObject:
      json->BeginObject(layout);
      for (const auto& member : value.members) {
        json->Key(member.first);
        write_value(json, member.second, depth + 1);
      }
      json->EndObject();
      break;
  }
}

std::string compact(const JsonValue& value) {
  JsonWriter json;
  // Any depth from kOneLineDepth up puts the whole value on one line, so the layout of the source
  // file does not affect the comparison.
  write_value(&json, value, 100);
  return json.Text();
}

// The members a report holds besides its programs, each as text, to compare the parts by.
std::vector<std::pair<std::string, std::string>> heading(const JsonValue& report) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const auto& member : report.members) {
    if (member.first != "programs") members.emplace_back(member.first, compact(member.second));
  }
  return members;
}
}  // namespace

// The caller passes a fresh MergedReport: all_passed is only ever turned from true to false here,
// and it may already have changed when a later part is refused.
bool merge_json_reports(const std::vector<std::string>& paths, MergedReport* merged,
                        std::string* error) {
  if (paths.empty()) {
    *error = "no reports to merge";
    return false;
  }
  std::vector<JsonValue> reports(paths.size());
  std::map<std::string, std::string> graded_in;  // program -> the report that graded it
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string text;
    if (!read_whole(paths[i], &text, error)) return false;
    std::string problem;
    if (!parse_json(text, &reports[i], &problem)) {
      *error = paths[i] + ":" + problem;
      return false;
    }
    const JsonValue* programs = reports[i].Find("programs");
    if (reports[i].type != JsonValue::Type::kObject || !programs ||
        programs->type != JsonValue::Type::kArray) {
      *error = paths[i] + ": not a report of zibgrade --json (it has no list of programs)";
      return false;
    }
    // Names, values and order of the members must all match the first report's, since only the
    // first report's members are written to the result.
    if (i > 0 && heading(reports[i]) != heading(reports[0])) {
      *error = paths[i] + ": made from another suite than " + paths[0] +
               " (its suite, title or points differ)";
      return false;
    }
    for (const JsonValue& program : programs->items) {
      const JsonValue* name = program.Find("program");
      const JsonValue* passed = program.Find("passed");
      if (!name || name->type != JsonValue::Type::kString || !passed ||
          passed->type != JsonValue::Type::kBool) {
        *error = paths[i] + ":" + std::to_string(program.line) + ":" +
                 std::to_string(program.column) +
                 ": not a report of zibgrade --json (a program without its name or result)";
        return false;
      }
      // emplace does not replace an existing entry: it returns the earlier one, whose path goes
      // into the message. A program listed twice in one report, or a report with programs given
      // twice, is refused the same way.
      const auto [earlier, first] = graded_in.emplace(name->text, paths[i]);
      if (!first) {
        *error =
            paths[i] + ": the program " + name->text + " was graded in " + earlier->second + " too";
        return false;
      }
      merged->all_passed = merged->all_passed && passed->boolean;
    }
  }
  JsonWriter json;
  json.BeginObject();
  for (const auto& member : reports.front().members) {
    json.Key(member.first);
    if (member.first != "programs") {
      // The report object was opened by hand at depth 0, so its members start at depth 1 and the
      // programs below at depth 2, which keeps the grader's layout.
      write_value(&json, member.second, 1);
      continue;
    }
    json.BeginArray();
    // Parts holding programs a, b and then c give a, b, c. Find cannot return null here, because
    // the first loop refused any report without the list.
    for (const JsonValue& report : reports) {
      for (const JsonValue& program : report.Find("programs")->items)
        write_value(&json, program, 2);
    }
    json.EndArray();
  }
  json.EndObject();
  merged->json = json.Text();
  return true;
}
