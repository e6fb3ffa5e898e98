/*
 * Finds a report option whose file would overwrite an input of the grader. The requested reports
 * are gathered as pairs of option and path, and each is compared with the suite, then with the
 * programs, then tested for being an existing program file. The first conflict found is returned
 * as a message. The disk is only queried, never changed.
 */
#include "grading/ReportPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {
// Whether two paths name the same file: the same file on disk when both exist (through links,
// "./" or another spelling), else the same path once made absolute and tidied.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first, second;
  const bool first_exists = ::stat(a.c_str(), &first) == 0;
  const bool second_exists = ::stat(b.c_str(), &second) == 0;
  // stat follows links, so a link and its target share device and inode numbers and count as one
  // file.
  if (first_exists && second_exists)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // A report not yet created cannot be an input that is already there.
  if (first_exists != second_exists) return false;
  std::error_code ignored;
  // Neither file exists, so the spellings are compared: with both missing, "x/../a.zib" and
  // "a.zib" come out equal. weakly_canonical accepts paths whose last parts do not exist.
  return std::filesystem::weakly_canonical(a, ignored) ==
         std::filesystem::weakly_canonical(b, ignored);
}

bool is_existing_program_file(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension != ".zib" && extension != ".ZIB") return false;
  struct stat status;
  // A name ending in .zib is refused only if the file is there; a new one has nothing to lose.
  return ::stat(path.c_str(), &status) == 0;
}

// Every report the command line asks for: its option and its path.
std::vector<std::pair<std::string, std::string>> reports_asked_for(const GraderOptions& options) {
  std::vector<std::pair<std::string, std::string>> reports;
  if (!options.csv.empty()) reports.emplace_back("--csv", options.csv);
  if (!options.json.empty()) reports.emplace_back("--json", options.json);
  if (!options.junit.empty()) reports.emplace_back("--junit", options.junit);
  if (!options.feedback.empty()) reports.emplace_back("--feedback", options.feedback);
  if (!options.gradescope.empty()) reports.emplace_back("--gradescope", options.gradescope);
  if (!options.prairielearn.empty()) reports.emplace_back("--prairielearn", options.prairielearn);
  return reports;
}
}  // namespace

std::string report_path_conflict(const GraderOptions& options) {
  for (const auto& [option, path] : reports_asked_for(options)) {
    const std::string refusal = "the report of " + option + " would replace ";
    const std::string advice = "; give the report a file of its own";
    if (same_file(path, options.suite)) return refusal + "the suite " + path + advice;
    for (const std::string& program : options.programs) {
      if (same_file(path, program)) return refusal + "the program " + path + advice;
    }
    // In "--csv a.zib b.zib", a.zib is taken as the report's name and is missing from the
    // programs, so the comparisons above cannot catch it.
    if (is_existing_program_file(path)) return refusal + "the program file " + path + advice;
  }
  return "";
}
