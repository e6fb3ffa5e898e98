#pragma once

#include <cstdio>
#include <string>

// Writes a report file whole or not at all: through a new file beside it, renamed over the old
// report only once complete on disk (see ReplacingWrite.h). On any failure (cannot create, disk
// full, a write error at close) the old report is left as it was; says so on err, naming the
// file and giving the system's reason, and returns false.
bool write_report_file(const std::string& path, const std::string& text, std::FILE* err);

// Flushes a stream the report went to and checks that every write reached it; on failure says
// so on err under the given name and returns false.
bool finish_output(std::FILE* out, const std::string& name, std::FILE* err);
