#pragma once

#include <string>

// A folder of the test's own, made with a name no other test process can hold (test lanes run
// side by side, and a sanitizer build places objects at the same addresses in each process),
// and removed with everything in it when the folder object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
