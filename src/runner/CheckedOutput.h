#pragma once

#include <cstdio>

// A report that did not reach its file is a failed run, whatever the program did: these tell
// whether everything written to a stream got through.

// Flushes out; returns 0, or the system's error number when this or any earlier write to out
// failed (EIO when the stream remembers a failure but not its cause). Called straight after the
// writes, it gives an earlier failure's own reason.
int flush_failure(std::FILE* out);

// Flushes and closes out; returns 0 or the system's error number, as flush_failure.
int close_failure(std::FILE* out);

// Keeps the standard descriptors 0, 1 and 2 taken: a closed one is opened on /dev/null, read-only
// for 0 and 1, write-only for 2, so that no file opened later takes its number and receives text
// meant for another. Writing to a standard output that was closed therefore still fails.
void reserve_standard_descriptors();
