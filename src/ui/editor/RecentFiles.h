#pragma once

#include <string>
#include <vector>

// The files last opened or saved, newest first, kept in the user's preferences so that they
// outlive the program.
class RecentFiles {
 public:
  static constexpr int kMaxFiles = 8;

  // Reads the list from the preferences.
  RecentFiles();

  const std::vector<std::string>& paths() const { return paths_; }
  // Puts path first (once) and writes the list back to the preferences.
  void Add(const std::string& path);

 private:
  std::vector<std::string> paths_;
};
