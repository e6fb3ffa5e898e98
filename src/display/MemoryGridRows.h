#pragma once

#include <string>

class Assembler;
class Breakpoints;
class CPU;

// What the memory grid shows: kRows consecutive addresses from a first one that follows the
// monitor mode, each row with its address, its byte, and the source line and label the assembler
// placed there, with the looks that mark the program counter, the last accesses, a failing
// instruction and the breakpoints.
class MemoryGridRows {
 public:
  static constexpr int kRows = 32;
  static constexpr int kLastFirstAddress = 1048544;  // so that all rows lie in memory
  // Rows above the followed address, so that it shows in the middle of the grid.
  static constexpr int kFollowOffset = 16;

  enum MonitorMode { kUser = 0, kStack = 1, kProgramCounter = 2, kMemoryAccess = 3, kVideo = 4 };

  // How a cell looks; the view gives each its colours.
  enum class Look {
    kPlain,         // white on black
    kCurrent,       // the program counter's row: black on yellow
    kWritten,       // the last write: white on green
    kRead,          // the last read: black on cyan
    kFailing,       // the instruction that failed a check
    kBreakpoint,    // a statement with a breakpoint (line column)
    kVideoAddress,  // addresses of the video screen
    kStackAddress,  // addresses of the stack
  };

  struct Row {
    int address = 0;
    char address_text[8] = "";
    char value_text[4] = "";
    std::string line;
    std::string label;
    Look address_look = Look::kPlain;
    Look value_look = Look::kPlain;
    Look line_look = Look::kPlain;
    Look label_look = Look::kPlain;
  };

  // What the grid follows.
  struct Follow {
    int mode = kUser;
    int typed_address = 0;         // the address input's number, for kUser
    int followed_instruction = 0;  // for kProgramCounter
  };

  // The first address shown: the followed place sixteen rows down, kept inside memory.
  static int FirstAddress(const CPU& cpu, const Follow& follow);

  // Fills the rows from first_address. `assembler` and `breakpoints` may be null.
  void Fill(const CPU& cpu, const Assembler* assembler, const Breakpoints* breakpoints,
            int failing_address, int first_address);

  int first_address() const { return first_address_; }
  const Row& row(int i) const { return rows_[i]; }
  // The row of the last access marked in the grid (written or read, where the program counter is
  // not); -1 when no shown row holds it.
  int access_row() const { return access_row_; }

 private:
  Row rows_[kRows];
  int first_address_ = 0;
  int access_row_ = -1;
};

// Removes trailing blanks and tabs in place; the first character is never removed.
void trim_trailing_spaces(char* s);
