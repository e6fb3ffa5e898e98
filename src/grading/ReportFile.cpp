#include "grading/ReportFile.h"

#include <cerrno>
#include <cstring>

#include "runner/CheckedOutput.h"

bool write_report_file(const std::string& path, const std::string& text, std::FILE* err) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(err, "zibgrade: %s: cannot write the report: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), file);
  const int failure = close_failure(file);
  if (failure == 0) return true;
  std::fprintf(err, "zibgrade: %s: the report could not be written whole: %s\n", path.c_str(),
               std::strerror(failure));
  return false;
}

bool finish_output(std::FILE* out, const std::string& name, std::FILE* err) {
  const int failure = flush_failure(out);
  if (failure == 0) return true;
  std::fprintf(err, "zibgrade: %s: the report could not be written: %s\n", name.c_str(),
               std::strerror(failure));
  return false;
}
