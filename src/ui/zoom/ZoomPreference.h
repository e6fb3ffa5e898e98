#pragma once

#include <string>

// Where the zoom the user last chose is kept between runs: the toolkit's preferences for this
// program, in the user's own place or in a folder given for it.
class ZoomPreference {
 public:
  // The user's preferences.
  ZoomPreference();
  // Preferences kept in folder instead.
  explicit ZoomPreference(std::string folder);

  // The remembered zoom in percent, or 0 when none (or no step) is remembered.
  int Read() const;
  void Write(int percent) const;

 private:
  std::string folder_;  // empty for the user's preferences
};
