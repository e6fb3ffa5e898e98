/*
 * Calls the grader's entry function inside the test process and catches what it prints in strings.
 * run_grader hands it two in-memory streams and reads them once the call has returned. The file
 * helpers share one scratch folder per process, so writing the same name twice replaces the first
 * file.
 */
#include "GradingTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ScratchFolder.h"
#include "grading/GraderCommandLine.h"

namespace {
class CapturedStream {
 public:
  CapturedStream() : file_(open_memstream(&buffer_, &size_)) {}
  ~CapturedStream() {
    if (file_) std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    // The buffer and its size are up to date only after a flush or a close.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace

GraderOutput run_grader(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"zibgrade"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  CapturedStream out;
  CapturedStream err;
  GraderOutput output;
  output.status = run_zibgrade(static_cast<int>(argv.size()), argv.data(), out.file(), err.file());
  output.out = out.Text();
  output.err = err.Text();
  return output;
}

std::string temp_folder() {
  // One for each test process, removed when the process ends.
  static const ScratchFolder folder("zibgrade-test");
  return folder.path();
}

std::string write_temp_file(const std::string& name, const std::string& content) {
  const std::string path = temp_folder() + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string source_path(const std::string& relative) {
  return std::string(ZIB_SOURCE_DIR) + "/" + relative;
}
