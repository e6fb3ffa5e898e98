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

  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size) + 1);
  const int error = read_bounded(fd, limit, &bytes);
  ::close(fd);
  if (error != 0) return system_error(error);
  ProgramFile file = program_file_from_bytes(std::move(bytes), limit);
  // A file that grew while it was read is as long as the longer of its two sizes.
  file.size = std::max<long long>(info.st_size, file.size);
  if (file.outcome == ProgramFileOutcome::kTooLong) return too_long(file.size, limit);
  return file;
}

ProgramFile program_file_from_bytes(std::string bytes, long limit) {
  const long long size = static_cast<long long>(bytes.size());
  if (size > limit) return too_long(size, limit);
  const long zero = first_zero_byte(bytes);
  if (zero >= 0) {
    return refused(ProgramFileOutcome::kNotText,
                   "Not a text file (byte " + std::to_string(zero) + " is a zero byte)", size);
  }
  ProgramFile file;
  file.size = size;
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  file.byte_order_mark = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  if (file.byte_order_mark) bytes.erase(0, kByteOrderMark.size());
  file.text = utf8_from_file_text(bytes, &file.converted);
  file.outcome = ProgramFileOutcome::kRead;
  return file;
}

namespace {
// Code page 1252 at 0x80..0x9F, where it differs from Latin-1; its five unused places keep their
// own number.
constexpr unsigned short kCodePage1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at p (at most end), or 0 when there is none there:
// no overlong form, no surrogate, nothing past U+10FFFF.
int utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  const long room = end - p;
  if (lead >= 0xC2 && lead <= 0xDF) return room >= 2 && is_continuation(p[1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (room < 3 || !is_continuation(p[1]) || !is_continuation(p[2])) return 0;
    if (lead == 0xE0 && p[1] < 0xA0) return 0;
    if (lead == 0xED && p[1] >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (room < 4 || !is_continuation(p[1]) || !is_continuation(p[2]) || !is_continuation(p[3]))
      return 0;
    if (lead == 0xF0 && p[1] < 0x90) return 0;
    if (lead == 0xF4 && p[1] >= 0x90) return 0;
    return 4;
  }
  return 0;
}

void append_utf8(unsigned code, std::string* text) {
  if (code < 0x800) {
    text->push_back(static_cast<char>(0xC0 | (code >> 6)));
  } else {
    text->push_back(static_cast<char>(0xE0 | (code >> 12)));
    text->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  }
  text->push_back(static_cast<char>(0x80 | (code & 0x3F)));
}
}  // namespace

std::string utf8_from_file_text(const std::string& bytes, bool* converted) {
  *converted = false;
  std::string text;
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Plain ASCII, most of any program, goes over in runs.
    const unsigned char* run = p;
    while (p < end && *p < 0x80) ++p;
    text.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p == end) break;
    const int length = utf8_sequence_length(p, end);
    if (length > 0) {
      text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
      p += length;
    } else {
      append_utf8(*p < 0xA0 ? kCodePage1252[*p - 0x80] : *p, &text);
      *converted = true;
      ++p;
    }
  }
  return text;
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
