#include "runner/SourceFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
SourceFileResult refuse(std::string problem) {
  SourceFileResult result;
  result.problem = std::move(problem);
  return result;
}
}  // namespace

SourceFileResult read_source_file(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return refuse("is a directory, not a program file");

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return refuse(std::strerror(errno));

  SourceFileResult result;
  // One byte more than allowed tells a file at the limit from a longer one, and the cap also ends
  // the reading of endless devices.
  char chunk[65536];
  size_t read;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    result.text.append(chunk, read);
    if (static_cast<long>(result.text.size()) > kMaxSourceLength) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);

  if (failed) return refuse(std::strerror(read_errno));
  const size_t zero = result.text.find('\0');
  if (zero != std::string::npos) {
    return refuse("is not a text file (byte " + std::to_string(zero) + " is a zero byte)");
  }
  if (static_cast<long>(result.text.size()) > kMaxSourceLength) {
    return refuse("is too long: a program holds at most " + std::to_string(kMaxSourceLength) +
                  " characters");
  }
  result.ok = true;
  return result;
}
