/*
 * Repackages what read_program_file returns for a headless run, moving both strings out of it.
 */
#include "runner/SourceFile.h"

SourceFileResult read_source_file(const std::string& path) {
  ProgramFile file = read_program_file(path);
  SourceFileResult result;
  result.ok = file.ok();
  result.text = std::move(file.text);
  result.problem = std::move(file.reason);
  return result;
}
