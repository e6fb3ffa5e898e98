/*
 * Keeps the recent paths in memory and mirrors them to the user's preferences, one numbered entry
 * per path. The constructor reads the entries in order, skipping empty ones, and Add rewrites the
 * whole group.
 */
#include "ui/editor/RecentFiles.h"

#include <FL/Fl_Preferences.H>

#include <algorithm>
#include <cstdlib>

namespace {
// The user's preferences for this program, and the group in them that holds the list.
constexpr char kVendor[] = "zib-cpu";
constexpr char kApplication[] = "zib-cpu";
constexpr char kGroup[] = "recent files";
}  // namespace

RecentFiles::RecentFiles() {
  Fl_Preferences preferences(Fl_Preferences::USER, kVendor, kApplication);
  Fl_Preferences group(preferences, kGroup);
  for (int i = 0; i < kMaxFiles; ++i) {
    char* path = nullptr;
    group.get(Fl_Preferences::Name("file%d", i), path, "");
    if (path && path[0] != '\0') paths_.push_back(path);
    // Fl_Preferences allocates the string it returns through a char pointer, and the caller must
    // free it.
    std::free(path);
  }
}

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  // Dropping an equal path first turns a repeat into a move to the front.
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > static_cast<size_t>(kMaxFiles)) paths_.resize(kMaxFiles);

  Fl_Preferences preferences(Fl_Preferences::USER, kVendor, kApplication);
  preferences.deleteGroup(kGroup);
  Fl_Preferences group(preferences, kGroup);
  for (size_t i = 0; i < paths_.size(); ++i)
    group.set(Fl_Preferences::Name("file%d", static_cast<int>(i)), paths_[i].c_str());
  preferences.flush();
}
