#pragma once

#include <FL/Fl_Group.H>

#include "display/MemoryGridRows.h"

class Fl_Box;
class MainWindow;

// The memory grid: 32 consecutive addresses, one per row, with the byte, and the source line and
// label the assembler placed there. Which addresses it shows follows the monitor mode.
class MemoryRegion : public Fl_Group {
 public:
  static constexpr int kRows = MemoryGridRows::kRows;
  static constexpr int kRowHeight = 20;
  static constexpr int kLastFirstAddress = MemoryGridRows::kLastFirstAddress;

  enum MonitorMode {
    kUser = MemoryGridRows::kUser,
    kStack = MemoryGridRows::kStack,
    kProgramCounter = MemoryGridRows::kProgramCounter,
    kMemoryAccess = MemoryGridRows::kMemoryAccess,
    kVideo = MemoryGridRows::kVideo
  };

  MemoryRegion(int x, int y, int w, int h);
  ~MemoryRegion() override;

  int handle(int event) override;
  // Brings the cells up to date with the machine, the source and the monitor mode, before a frame.
  void ShowRows();
  const MemoryGridRows& rows() const { return rows_; }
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

 private:
  MemoryGridRows rows_;
};
