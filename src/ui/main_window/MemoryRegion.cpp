/*
 * Builds the grid's fixed widgets, four boxes to a row over one embossed frame; their texts are
 * placeholders until ShowRows first fills them.
 */
#include "ui/main_window/MemoryRegion.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>

#include <cstdio>
#include <initializer_list>

#include "ui/main_window/MainWindow.h"

MemoryRegion::MemoryRegion(int x, int y, int w, int h)
    : Fl_Group(x, y, w, h), user_address(0), first_address(0), monitor_mode(kUser),
      main_window(nullptr) {
  // Fl_Group's constructor leaves this group current, so each box made here becomes its child and
  // is deleted with it.
  new Fl_Box(FL_EMBOSSED_FRAME, x, y, 125, 660, nullptr);
  char text[16];
  for (int i = 0; i < kRows; ++i) {
    int row_y = y + kRowHeight * i;
    std::snprintf(text, sizeof text, "%07d", i);
    address_cells[i] = new Fl_Box(FL_DOWN_BOX, x + 3, row_y, 75, 20, nullptr);
    // copy_label, since the next row reuses the text buffer.
    address_cells[i]->copy_label(text);
    value_cells[i] = new Fl_Box(FL_DOWN_BOX, x + 76, row_y, 45, 20, "000");
    line_cells[i] = new Fl_Box(FL_FLAT_BOX, x + 121, row_y, 150, 20, "000");
    label_cells[i] = new Fl_Box(FL_FLAT_BOX, x + 271, row_y, 100, 20, "000");
    for (Fl_Box* text_cell : {line_cells[i], label_cells[i]}) {
      text_cell->color(FL_BLACK);
      text_cell->labelcolor(FL_WHITE);
      text_cell->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    }
  }
}

MemoryRegion::~MemoryRegion() = default;
