#include "ui/main_window/HelpPage.h"

#include <FL/Fl_Help_Dialog.H>
#include <unistd.h>

#include <string>

#include "ui/ExecutableDirectory.h"

#ifndef ZIB_DATA_DIR
#define ZIB_DATA_DIR "/usr/local/share/zib-cpu"
#endif

namespace {

bool readable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace

const char* load_help_page(Fl_Help_Dialog* dialog) {
  static std::string found;
  const std::string candidates[] = {
      kHelpPageName,
      executable_directory() + "/" + kHelpPageName,
      // An installed tree keeps the page in <prefix>/share/zib-cpu beside <prefix>/bin, wherever
      // the tree was unpacked.
      executable_directory() + "/../share/zib-cpu/" + kHelpPageName,
      std::string(ZIB_DATA_DIR) + "/" + kHelpPageName,
  };
  found.clear();
  for (const std::string& candidate : candidates) {
    if (readable(candidate)) {
      found = candidate;
      break;
    }
  }
  if (!dialog) return found.empty() ? nullptr : found.c_str();
  // Without any page, ask for the plain name so the toolkit shows its own "not found" page.
  dialog->load(found.empty() ? kHelpPageName : found.c_str());
  return found.empty() ? nullptr : found.c_str();
}
