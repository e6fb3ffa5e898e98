#include "grading/ReportFile.h"

#include <cstring>

#include "runner/CheckedOutput.h"
#include "runner/ReplacingWrite.h"

bool write_report_file(const std::string& path, const std::string& text, std::FILE* err) {
  // The same careful write as the editor's saves: a report that cannot be written whole leaves
  // the previous one as it was, and the reason is the one the system gave for the step that
  // failed.
  const SaveOutcome outcome = write_replacing(path, text);
  if (outcome.error == 0) return true;
  std::fprintf(err, "zibgrade: %s: cannot write the report: %s\n", path.c_str(),
               std::strerror(outcome.error));
  if (!outcome.kept_copy.empty()) {
    std::fprintf(err, "zibgrade: %s: its previous contents are kept in %s\n", path.c_str(),
                 outcome.kept_copy.c_str());
  }
  return false;
}

bool finish_output(std::FILE* out, const std::string& name, std::FILE* err) {
  const int failure = flush_failure(out);
  if (failure == 0) return true;
  std::fprintf(err, "zibgrade: %s: the report could not be written: %s\n", name.c_str(),
               std::strerror(failure));
  return false;
}
