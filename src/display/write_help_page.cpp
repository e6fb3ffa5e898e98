// Writes the finished help page: the page given with its table of the machine's checks filled
// from the machine's own table. Run by the build, which installs and ships the page it writes.
//   write_help_page <page.html> <finished.html>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "display/HelpPageChecks.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_help_page <page.html> <finished.html>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "write_help_page: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  page << in.rdbuf();
  bool ok = false;
  const std::string finished = with_machine_checks(page.str(), &ok);
  if (!ok) {
    std::cerr << "write_help_page: " << argv[1] << " has no \"" << kMachineChecksStart
              << "\" ... \"" << kMachineChecksEnd << "\" for the table of checks\n";
    return 1;
  }
  // Written beside the target and renamed over it, so a build that is stopped leaves no half page.
  const std::string partial = std::string(argv[2]) + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << finished;
    if (!out.flush()) {
      std::cerr << "write_help_page: cannot write " << partial << "\n";
      return 1;
    }
  }
  if (std::rename(partial.c_str(), argv[2]) != 0) {
    std::cerr << "write_help_page: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
