#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "grading/ProgramGrade.h"
#include "grading/Suite.h"

// The feedback file of each program, in the order given: its file name with ".md" added
// ("Jürgen Müller.zib.md"); a name that comes again, from another folder, gets " (2)", " (3)",
// ... before the ".md".
std::vector<std::string> feedback_file_names(const std::vector<std::string>& program_paths);

// Writes one Markdown feedback file per program into the folder, making the folder when it is
// missing. A file that would replace the suite or a program is not written. On any failure says
// so on err, naming the file, writes the others and returns false.
bool write_feedback_files(const std::string& folder, const Suite& suite,
                          const std::vector<ProgramGrade>& grades, std::FILE* err);
