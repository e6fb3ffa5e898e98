/*
 * Creates a uniquely named temporary folder and deletes it with its owner.
 */
#include "ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp fills in the X's in place, hence the writable buffer; on failure path_ stays empty.
  if (mkdtemp(name.data())) path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
