#pragma once

#include <FL/Fl_Double_Window.H>

class Fl_Box;
class Fl_Input;
class Fl_Output;
class Fl_Button;
class Fl_Widget;
class MainWindow;
class MemoryButton;

// The "ASCII View" window: 640 bytes of memory as 20 rows of 32 cells, with an information panel
// for the hovered cell and an editing panel for the clicked one.
class MemoryView : public Fl_Double_Window {
 public:
  static constexpr int kRows = 20;
  static constexpr int kColumns = 32;
  static constexpr int kCellCount = kRows * kColumns;
  static constexpr int kLastStartAddress = 1048576 - kCellCount;  // 1,047,936

  MemoryView(MainWindow* main_window, int start, int w, int h, const char* label);
  // The "ASCII View" window of main_window, its first cell at start, built outside any group.
  static MemoryView* Open(MainWindow* main_window, int start);

  int handle(int event) override;
  // A new size, as under a new zoom, labels every cell again at the zoom's text sizes.
  void resize(int x, int y, int w, int h) override;
  // Shows memory as it is now: refills the row headers and cells, and only the widgets whose
  // contents changed are painted again rather than all 640 cells.
  void ShowMemory();
  // The label size of a byte's number in a cell this wide: the characters' size when the three
  // digits fit there, else the largest that fits.
  int NumberLabelSize(int cell_width) const;

  MainWindow* main_window;
  int start_address;
  MemoryButton* cells[kRows][kColumns];
  Fl_Box* address_labels[kRows];
  Fl_Box* info_box;
  Fl_Input* byte_input;
  Fl_Input* integer_input;
  Fl_Input* float_input;
  Fl_Input* string_input;
  Fl_Output* address_output;
  Fl_Button* cancel_button;
  int editing;
  MemoryButton* edit_cell;
  // The address the editing panel writes to: the one clicked, even after the view has moved on.
  int edit_address;

 private:
  // What the cells and row headers show now, so that refilling relabels only what changed.
  // -1 means not shown yet.
  int shown_bytes_[kRows][kColumns];
  int shown_start_;
  // The number size last worked out, and the zoom and cell width it was for.
  mutable int number_size_ = 0;
  mutable int number_size_percent_ = 0;
  mutable int number_size_width_ = -1;
};

void memory_view_cb(Fl_Widget* w, void* main_window);
void mv_jump_addr_cb(Fl_Widget* field, void* view);
void mv_refresh_cb(Fl_Widget* w, void* view);
void mem_cell_set_cb(Fl_Widget* cell, void* view);
void mv_input_cb(Fl_Widget* field, void* view);
void mv_cancel_input_cb(Fl_Widget* w, void* view);
