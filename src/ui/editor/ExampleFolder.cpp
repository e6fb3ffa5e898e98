/*
 * Locates the folder of example programs and lists the programs in it. The first candidate that
 * stat reports as a directory wins and hides the later ones. A folder that cannot be opened, the
 * empty path included, yields an empty list, so the two functions chain without a check between
 * them.
 */
#include "ui/editor/ExampleFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "ui/ExecutableDirectory.h"

#ifndef ZIB_EXAMPLES_DIR
#define ZIB_EXAMPLES_DIR "/usr/local/share/doc/zib-cpu/examples"
#endif

namespace {
bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
// The strict comparison rejects a name that is nothing but the ending, such as ".zib".
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::string find_example_folder() {
  std::string exe = executable_directory();
  const std::string candidates[] = {
      exe.empty() ? std::string() : exe + "/examples",
      exe.empty() ? std::string() : exe + "/../share/doc/zib-cpu/examples",
      ZIB_EXAMPLES_DIR,
  };
  for (const std::string& candidate : candidates)
    if (!candidate.empty() && is_folder(candidate)) return candidate;
  return std::string();
}

std::vector<std::string> example_programs(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (ends_with(name, ".zib") && name[0] != '.') names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order of its own.
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = folder + "/" + name;
  return names;
}
