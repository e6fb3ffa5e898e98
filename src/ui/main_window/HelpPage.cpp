#include "ui/main_window/HelpPage.h"

#include <FL/Fl_Help_Dialog.H>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine/MachineCheck.h"
#include "ui/ExecutableDirectory.h"

#ifndef ZIB_DATA_DIR
#define ZIB_DATA_DIR "/usr/local/share/zib-cpu"
#endif

namespace {

bool readable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

// The page lists the machine's checks from the machine's own table, where this marker stands.
constexpr const char* kMachineChecksMarker = "<!-- machine checks -->";

std::string with_machine_checks(std::string page) {
  const size_t marker = page.find(kMachineChecksMarker);
  if (marker == std::string::npos) return page;
  std::string rows;
  for (const MachineCheckInfo& info : machine_checks) {
    rows += "<tr><td>" + machine_check_pattern(info, "<i>", "</i>") + "</td><td>" +
            std::to_string(info.code) + "</td><td>" + info.cause + "</td></tr>\n";
  }
  return page.replace(marker, std::string(kMachineChecksMarker).size(), rows);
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
  if (found.empty()) {
    // Without any page, ask for the plain name so the toolkit shows its own "not found" page.
    dialog->load(kHelpPageName);
    return nullptr;
  }
  std::ifstream file(found, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  dialog->value(with_machine_checks(text.str()).c_str());
  return found.c_str();
}
