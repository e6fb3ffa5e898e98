#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class MainWindow;

// The memory grid: 32 consecutive addresses, one per row, with the byte, and the source line and
// label the assembler placed there. Which addresses it shows follows the monitor mode.
class MemoryRegion : public Fl_Group {
 public:
  static constexpr int kRows = 32;
  static constexpr int kRowHeight = 20;
  static constexpr int kLastFirstAddress = 1048544;  // so that all 32 rows lie in memory

  enum MonitorMode { kUser = 0, kStack = 1, kProgramCounter = 2, kMemoryAccess = 3, kVideo = 4 };

  MemoryRegion(int x, int y, int w, int h);
  ~MemoryRegion() override;

  void draw() override;
  int handle(int event) override;
  // Writes user_address into the main window's address input.
  void UpdateAbsolute();

  int user_address;
  int first_address;
  int monitor_mode;
  MainWindow* main_window;
  Fl_Box* address_cells[kRows];
  Fl_Box* value_cells[kRows];
  Fl_Box* line_cells[kRows];
  Fl_Box* label_cells[kRows];
};

// Removes trailing blanks and tabs in place; the first character is never removed.
void trim_trailing_spaces(char* s);
