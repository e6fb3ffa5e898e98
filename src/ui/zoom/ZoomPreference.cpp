/*
 * Stores the zoom percent as one integer in an FLTK preferences file, which is opened anew for
 * each read and write, so no copy is kept between calls.
 */
#include "ui/zoom/ZoomPreference.h"

#include <FL/Fl_Preferences.H>

#include <memory>
#include <utility>

#include "ui/zoom/Zoom.h"

namespace {

constexpr const char* kVendor = "zib-cpu";
constexpr const char* kApplication = "zib-cpu";
constexpr const char* kZoomKey = "zoom";

std::unique_ptr<Fl_Preferences> open_preferences(const std::string& folder) {
  if (folder.empty())
    return std::make_unique<Fl_Preferences>(Fl_Preferences::USER, kVendor, kApplication);
  return std::make_unique<Fl_Preferences>(folder.c_str(), kVendor, kApplication);
}

}  // namespace

ZoomPreference::ZoomPreference() = default;

ZoomPreference::ZoomPreference(std::string folder) : folder_(std::move(folder)) {}

int ZoomPreference::Read() const {
  int percent = 0;
  open_preferences(folder_)->get(kZoomKey, percent, 0);
  // A missing entry reads as 0, and a stored number that is no step, such as 110, becomes 0 too.
  return Zoom::IsStep(percent) ? percent : 0;
}

void ZoomPreference::Write(int percent) const {
  auto preferences = open_preferences(folder_);
  preferences->set(kZoomKey, percent);
  preferences->flush();
}
