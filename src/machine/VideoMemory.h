#pragma once

// The video screen: the first bytes of memory, shown as rows of characters, one byte a
// character, row after row. The machine, the window, the runner's reports and the grader's
// screen checks all take its size from here.
namespace video_memory {
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kSize = kRows * kColumns;  // addresses 0 .. kSize - 1
}  // namespace video_memory
