#include "ui/PreferencesFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembler/ProgramFile.h"

namespace {
// Far more than eight remembered paths and a zoom need, even with every byte escaped.
constexpr long kLargestPreferences = 262144;
// The toolkit reads a line into a buffer of about a thousand bytes and takes the rest of a longer
// line for a new one; it writes long values as continuation lines of 80 characters.
constexpr size_t kLongestLine = 1000;
// The toolkit's file opens with three comment lines: format, vendor and application.
constexpr int kHeaderLines = 3;

bool is_sound_group_name(const std::string& line) {
  if (line.size() < 3 || line.back() != ']') return false;
  const std::string name = line.substr(1, line.size() - 2);
  if (name == ".") return true;
  if (name.rfind("./", 0) != 0) return false;
  // Each part below the root is a name of its own: nothing empty, no "." or "..".
  size_t start = 2;
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || part.find(']') != std::string::npos)
      return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Whether every byte is a printable character, a tab or a line end, and the rest valid UTF-8.
bool is_text(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7F)
        return false;
      ++i;
      continue;
    }
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || byte > 0xF4 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}
}  // namespace

std::string user_preferences_path() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return "";
  return std::string(home) + "/.fltk/zib-cpu/zib-cpu.prefs";
}

std::string preferences_damage(const std::string& text) {
  // An empty file is what a failed first write leaves; the toolkit reads it as no settings.
  if (text.empty()) return "";
  if (!is_text(text)) return "is not text";
  enum { kHeader, kNoGroup, kGroup, kEntry } place = kHeader;
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (line.size() > kLongestLine)
      return "has a line too long (line " + std::to_string(line_number) + ")";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\r') != std::string::npos) return "is not text";
    if (place == kHeader) {
      if (line.empty() || line[0] != ';')
        return "does not begin with the toolkit's three comment lines";
      if (line_number == kHeaderLines) place = kNoGroup;
      continue;
    }
    if (line.empty()) continue;
    const std::string where = " (line " + std::to_string(line_number) + ")";
    if (line[0] == '[') {
      if (!is_sound_group_name(line)) return "has a group name the toolkit cannot read" + where;
      place = kGroup;
    } else if (place == kNoGroup) {
      return "has a line before the first group" + where;
    } else if (line[0] == '+') {
      if (place != kEntry) return "has a continuation line that continues nothing" + where;
    } else if (line[0] == ';' || line.find(':') == std::string::npos || line[0] == ':') {
      return "has a line that is no name and value" + where;
    } else {
      place = kEntry;
    }
  }
  if (place == kHeader) return "does not begin with the toolkit's three comment lines";
  return "";
}

std::string set_aside_damaged_preferences(const std::string& path) {
  if (path.empty()) return "";
  const ProgramFile file = read_program_file(path, kLargestPreferences);
  std::string damage;
  switch (file.outcome) {
    case ProgramFileOutcome::kRead:
      // The toolkit reads the bytes as they are: a byte that needed converting is no text to it.
      damage = file.converted ? "is not text" : preferences_damage(file.text);
      break;
    case ProgramFileOutcome::kSystemError:
      // Missing (the first start) or unreadable: the toolkit cannot open it either.
      return "";
    case ProgramFileOutcome::kNotRegular:
      damage = "is not a plain file";
      break;
    case ProgramFileOutcome::kTooLong:
      damage = "is too large";
      break;
    case ProgramFileOutcome::kNotText:
      damage = "is not text";
      break;
  }
  if (damage.empty()) return "";
  const std::string aside = path + ".broken";
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    return "The preferences file '" + path + "' " + damage + ", and it cannot be moved aside:\n" +
           std::strerror(errno) + ".\nRemove it, or the simulator may not start next time.";
  }
  return "The preferences file '" + path + "' " + damage + ".\nIt was moved to '" + aside +
         "', and the simulator starts with its default settings.";
}
