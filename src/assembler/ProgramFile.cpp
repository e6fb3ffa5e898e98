#include "assembler/ProgramFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kChunkSize = 65536;

ProgramFile refused(ProgramFileOutcome outcome, std::string reason, long long size = 0) {
  ProgramFile file;
  file.outcome = outcome;
  file.reason = std::move(reason);
  file.size = size;
  return file;
}

ProgramFile system_error(int error) {
  return refused(ProgramFileOutcome::kSystemError, std::strerror(error));
}

ProgramFile not_regular(mode_t mode) {
  return refused(ProgramFileOutcome::kNotRegular,
                 std::string("Not a regular file (") + file_kind_words(mode) + ")");
}

ProgramFile too_long(long long size, long limit) {
  return refused(ProgramFileOutcome::kTooLong,
                 "Too long: it holds " + with_thousands(size) +
                     " characters and a program holds at most " + with_thousands(limit),
                 size);
}

// What stat or fstat found, when it is no file to read: a refusal by kind or by size.
bool refuse_by_look(const struct stat& info, long limit, ProgramFile* refusal) {
  if (!S_ISREG(info.st_mode)) {
    *refusal = not_regular(info.st_mode);
    return true;
  }
  if (info.st_size > limit) {
    *refusal = too_long(info.st_size, limit);
    return true;
  }
  return false;
}

// Reads at most limit + 1 bytes, so that a file which grew past the limit since its size was
// looked at still ends the reading. Returns 0 or the system's error number.
int read_bounded(int fd, long limit, std::string* text) {
  const size_t bound = static_cast<size_t>(limit) + 1;
  char chunk[kChunkSize];
  while (text->size() < bound) {
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, bound - text->size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    text->append(chunk, static_cast<size_t>(got));
  }
  return 0;
}
}  // namespace

ProgramFile read_program_file(const std::string& path, long limit) {
  // Look before opening: opening a FIFO or a device can itself have effects (a FIFO's writer
  // wakes up, a terminal becomes ours), and a socket cannot be opened at all.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return system_error(errno);
  ProgramFile refusal;
  if (refuse_by_look(info, limit, &refusal)) return refusal;

  // The name may have been replaced since the look: without O_NONBLOCK a FIFO put there would
  // hold the open until a writer came, so the opened file is looked at once more.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return system_error(error);
  }
  if (refuse_by_look(info, limit, &refusal)) {
    ::close(fd);
    return refusal;
  }

  ProgramFile file;
  file.size = info.st_size;
  file.text.reserve(static_cast<size_t>(info.st_size) + 1);
  const int error = read_bounded(fd, limit, &file.text);
  ::close(fd);
  if (error != 0) return system_error(error);
  if (static_cast<long>(file.text.size()) > limit) {
    return too_long(std::max<long long>(info.st_size, static_cast<long long>(file.text.size())),
                    limit);
  }
  const long zero = first_zero_byte(file.text);
  if (zero >= 0) {
    return refused(ProgramFileOutcome::kNotText,
                   "Not a text file (byte " + std::to_string(zero) + " is a zero byte)", file.size);
  }
  file.outcome = ProgramFileOutcome::kRead;
  return file;
}

const char* file_kind_words(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "of an unknown kind";
}

long first_zero_byte(const std::string& text) {
  const size_t zero = text.find('\0');
  return zero == std::string::npos ? -1 : static_cast<long>(zero);
}

std::string with_thousands(long long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return number < 0 ? "-" + digits : digits;
}
