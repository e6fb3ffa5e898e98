#include "runner/HomeFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
// A password file larger than this is not read: no system keeps so many users in it.
constexpr size_t kLargestPasswordFile = size_t{16} << 20;

// The whole file at path, or as much of it as the bound allows; empty when it cannot be read.
std::string read_file(const char* path) {
  std::string text;
  const int fd = ::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return text;
  char chunk[16384];
  while (text.size() < kLargestPasswordFile) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

// Whether field is the decimal number uid, written without sign or spaces.
bool names_user(const std::string& line, size_t from, size_t to, unsigned long uid) {
  if (from == to || to - from > 10) return false;
  unsigned long number = 0;
  for (size_t i = from; i < to; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    number = number * 10 + static_cast<unsigned long>(line[i] - '0');
  }
  return number == uid;
}
}  // namespace

std::string home_in_password_file(const std::string& text, unsigned long uid) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // The colons before the user number and the home folder's field.
    size_t colons[6];
    size_t found = 0;
    for (size_t i = 0; i < line.size() && found < 6; ++i) {
      if (line[i] == ':') colons[found++] = i;
    }
    if (found < 6 || !names_user(line, colons[1] + 1, colons[2], uid)) continue;
    return line.substr(colons[4] + 1, colons[5] - colons[4] - 1);
  }
  return "";
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::string from_file = home_in_password_file(read_file("/etc/passwd"), ::getuid());
  if (from_file.empty() || from_file[0] != '/') return "";
  return from_file;
}
