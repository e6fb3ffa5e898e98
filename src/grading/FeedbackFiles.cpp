/*
 * Writes each program's feedback to its own Markdown file in one folder. The names are worked out
 * for all programs together, so names[i] belongs to grades[i]. A target is compared with the input
 * files before it is opened for writing, and a failure with one file does not stop the rest.
 */
#include "grading/FeedbackFiles.h"

#include <filesystem>
#include <map>

#include "grading/ReportFile.h"
#include "grading/StudentFeedback.h"

namespace {
// Compares the files themselves, not the spelling of their paths, so a link or a relative path is
// recognised too. A target that does not exist yet counts as different.
bool same_file(const std::string& one, const std::string& other) {
  std::error_code error;
  return std::filesystem::equivalent(one, other, error) && !error;
}
}  // namespace

std::vector<std::string> feedback_file_names(const std::vector<std::string>& program_paths) {
  std::vector<std::string> names;
  std::map<std::string, int> uses;
  for (const std::string& path : program_paths) {
    const std::string base = std::filesystem::path(path).filename().string();
    // Counts from 1: x/a.zib gives "a.zib.md", then y/a.zib gives "a.zib (2).md".
    const int use = ++uses[base];
    names.push_back(base + (use > 1 ? " (" + std::to_string(use) + ")" : "") + ".md");
  }
  return names;
}

bool write_feedback_files(const std::string& folder, const Suite& suite,
                          const std::vector<ProgramGrade>& grades, std::FILE* err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (error) {
    std::fprintf(err, "zibgrade: %s: cannot make the feedback folder: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
  }
  std::vector<std::string> paths;
  for (const ProgramGrade& grade : grades) paths.push_back(grade.path);
  const std::vector<std::string> names = feedback_file_names(paths);
  bool written = true;
  for (size_t i = 0; i < grades.size(); ++i) {
    const std::string target = (std::filesystem::path(folder) / names[i]).string();
    bool replaces_input = same_file(target, suite.path);
    for (const std::string& path : paths)
      replaces_input = replaces_input || same_file(target, path);
    if (replaces_input) {
      std::fprintf(err, "zibgrade: %s: not written: the feedback would replace an input file\n",
                   target.c_str());
      written = false;
      continue;
    }
    // The write stands left of &&, so it still runs after an earlier file has failed.
    written = write_report_file(target, feedback_markdown(suite, grades[i]), err) && written;
  }
  return written;
}
