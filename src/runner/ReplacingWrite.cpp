#include "runner/ReplacingWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "runner/HomeFolder.h"

namespace {
// Bytes moved between memory and a file at a time.
constexpr size_t kTransferSize = 131072;

// The directory that holds path: "." for a bare name, "/" for a name in the root.
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes size bytes to fd; returns 0 or the system's error number.
int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, std::min(size, kTransferSize));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// Makes the folder and any missing folder above it, readable by the user alone.
int make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

// Copies the file at path to a new file in copies_folder(); returns 0 with its path in copy, or
// the system's error number.
int copy_to_cache(const std::string& path, std::string* copy) {
  const std::string folder = copies_folder();
  if (folder.empty()) return ENOENT;
  int error = make_folders(folder);
  if (error != 0) return error;
  std::string name = folder + "/" + name_of(path) + ".XXXXXX";
  const int out = ::mkstemp(&name[0]);
  if (out < 0) return errno;
  const int in = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) error = errno;
  char chunk[kTransferSize];
  while (error == 0) {
    const ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    error = write_all(out, chunk, static_cast<size_t>(got));
  }
  if (in >= 0) ::close(in);
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return error;
  }
  *copy = name;
  return 0;
}

// Reads the whole file at path into text; returns 0 or the system's error number.
int read_whole(const std::string& path, std::string* text) {
  const int in = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) return errno;
  int error = 0;
  char chunk[kTransferSize];
  while (true) {
    const ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    text->append(chunk, static_cast<size_t>(got));
  }
  ::close(in);
  return error;
}

// Puts the previous text kept in copy back into the file at path, then reads the file again:
// true only when it holds exactly that text once more.
bool restore_from_copy(const std::string& path, const std::string& copy) {
  std::string previous;
  if (read_whole(copy, &previous) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  int error = write_all(fd, previous.data(), previous.size());
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(previous.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  std::string now;
  return error == 0 && read_whole(path, &now) == 0 && now == previous;
}

// The file cannot be replaced (beside_error says why no new file could be made beside it):
// overwrite it, keeping its owner, mode and links, with a copy of its previous text kept until the
// new text is safely there.
SaveOutcome overwrite_keeping_a_copy(const std::string& path, const std::string& text,
                                     int beside_error) {
  SaveOutcome outcome;
  // Opened first: a file that cannot be written needs no copy.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    outcome.error = errno;
    return outcome;
  }
  std::string copy;
  if (copy_to_cache(path, &copy) != 0) {
    // Without a copy the file is not touched; the reason is the folder's.
    ::close(fd);
    outcome.error = beside_error;
    return outcome;
  }
  int error = write_all(fd, text.data(), text.size());
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  outcome.error = error;
  // A write that failed half way left a mix of new and old text: the old is put back, and the
  // copy is kept (and named) only when that fails too.
  if (error == 0 || restore_from_copy(path, copy)) {
    ::unlink(copy.c_str());
  } else {
    outcome.kept_copy = copy;
  }
  return outcome;
}

// Something that is not a plain file (a device, a pipe) is written in place: there is no old
// contents to keep, and renaming over it would replace it.
int write_in_place(const std::string& path, const std::string& text) {
  // Opened without waiting: a pipe that nobody reads fails at once instead of hanging the window.
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int error = write_all(fd, text.data(), text.size());
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}
}  // namespace

SaveOutcome write_replacing(const std::string& path, const std::string& text) {
  SaveOutcome outcome;
  std::string target = path;
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replace the file the link points to and keep the link.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }

  mode_t mode;
  bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) {
      outcome.error = EISDIR;
      return outcome;
    }
    if (!S_ISREG(info.st_mode)) {
      outcome.error = write_in_place(target, text);
      return outcome;
    }
    // A file the user may not write stays as it is, as it would with a write in place.
    if (::access(target.c_str(), W_OK) != 0) {
      outcome.error = errno;
      return outcome;
    }
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temporary = directory_of(target) + "/.zib-save-XXXXXX";
  int fd = ::mkstemp(&temporary[0]);
  if (fd < 0) {
    const int beside_error = errno;
    if (exists) return overwrite_keeping_a_copy(target, text, beside_error);
    outcome.error = beside_error;
    return outcome;
  }
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;
  if (error == 0) error = write_all(fd, text.data(), text.size());
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  outcome.error = error;
  return outcome;
}

std::string copies_folder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // The base directory rules ignore a relative path.
  if (cache && cache[0] == '/') return std::string(cache) + "/zib-cpu";
  const std::string home = home_folder();
  if (home.empty()) return "";
  return home + "/.cache/zib-cpu";
}
