/*
 * Builds both window titles from the last component of the document's path; only the editor's
 * title is limited in length.
 */
#include "ui/editor/DocumentTitles.h"

namespace {
constexpr char kProgramTitle[] = "Zib CPU";
constexpr char kModified[] = " (modified)";
constexpr size_t kLongestTitle = 255;

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string editor_title(const std::string& file_name, bool modified) {
  std::string name = file_name.empty() ? "Untitled" : base_name(file_name);
  // With the 11-byte suffix, 244 bytes are left for the name: at most 241 kept plus the three
  // dots.
  const size_t room = kLongestTitle - (modified ? sizeof kModified - 1 : 0);
  if (name.size() > room) {
    size_t length = room - 3;
    // Never end on half of a UTF-8 character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    name = name.substr(0, length) + "...";
  }
  return modified ? name + kModified : name;
}

std::string simulator_title(const std::string& file_name) {
  if (file_name.empty()) return kProgramTitle;
  return base_name(file_name) + " - " + kProgramTitle;
}
