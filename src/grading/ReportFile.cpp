#include "grading/ReportFile.h"

#include <cerrno>
#include <cstring>

bool write_report_file(const std::string& path, const std::string& text, std::FILE* err) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(err, "zibgrade: %s: cannot write the report: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int write_errno = errno;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  std::fprintf(err, "zibgrade: %s: the report could not be written whole: %s\n", path.c_str(),
               std::strerror(!written   ? write_errno
                             : !flushed ? flush_errno
                                        : errno));
  return false;
}

bool finish_output(std::FILE* out, const std::string& name, std::FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  std::fprintf(err, "zibgrade: %s: the report could not be written: %s\n", name.c_str(),
               std::strerror(errno));
  return false;
}
