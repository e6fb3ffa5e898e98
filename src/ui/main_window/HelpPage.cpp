#include "ui/main_window/HelpPage.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "display/HelpPageChecks.h"
#include "ui/ExecutableDirectory.h"
#include "ui/main_window/HelpWindow.h"

#ifndef ZIB_DATA_DIR
#define ZIB_DATA_DIR "/usr/local/share/zib-cpu"
#endif

namespace {

bool readable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace

const char* load_help_page(HelpWindow* window) {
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
  if (!window) return found.empty() ? nullptr : found.c_str();
  if (found.empty()) {
    // Without any page, ask for the plain name so the toolkit shows its own "not found" page.
    window->LoadPage(kHelpPageName);
    return nullptr;
  }
  std::ifstream file(found, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  window->ShowPage(with_machine_checks(text.str()));
  return found.c_str();
}
