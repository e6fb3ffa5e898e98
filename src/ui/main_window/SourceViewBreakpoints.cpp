/*
 * Links listing rows to breakpoints: a pointer position becomes a row, the row a statement
 * address, and the main window acts on that address. The marks are drawn from the window's
 * breakpoint set, so no copy is kept here.
 */
#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/fl_draw.H>

#include "machine/Breakpoints.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {
constexpr int kMarkWidth = 5;
}  // namespace

int SourceView::RowAddress(int row) const {
  // Accepts a row of -1, as RowAtPointer returns off the rows, and passes it on as -1.
  return row >= 0 && row < static_cast<int>(row_addresses_.size()) ? row_addresses_[row] : -1;
}

int SourceView::RowAtPointer() const {
  if (!lines || lines->children() == 0) return -1;
  if (scrollbar.visible() && Fl::event_inside(&scrollbar)) return -1;
  if (hscrollbar.visible() && Fl::event_inside(&hscrollbar)) return -1;
  const int offset = Fl::event_y() - lines->y();
  // A negative offset must go before the division, which rounds toward zero: -5 / 20 would give
  // row 0. With rows 20 high, offset 45 is row 2.
  if (offset < 0 || Fl::event_x() < x() || Fl::event_x() >= x() + w()) return -1;
  const int row = offset / RowHeight();
  return row < lines->children() ? row : -1;
}

void SourceView::ClickRow(int row, bool second_click) {
  const int address = RowAddress(row);
  if (!main_window || address < 0) return;
  main_window->ToggleBreakpoint(address);
  // The toggle above has by now undone the first click's, so the run starts with the breakpoint as
  // it was.
  if (second_click) main_window->RunToAddress(address);
}

void SourceView::ShowRowMenu(int row) {
  const int address = RowAddress(row);
  if (!main_window) return;
  const int inactive = address < 0 ? FL_MENU_INACTIVE : 0;
  const bool runnable = main_window->CanRunToAddress();
  const int clear = main_window->breakpoints().empty() ? FL_MENU_INACTIVE : 0;
  const Fl_Menu_Item items[] = {
      {"Toggle breakpoint", 0, nullptr, nullptr, inactive, 0, 0, 0, 0},
      {"Run to line", 0, nullptr, nullptr, runnable ? inactive : FL_MENU_INACTIVE, 0, 0, 0, 0},
      {"Clear breakpoints", 0, nullptr, nullptr, clear, 0, 0, 0, 0},
      {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
  // The result points into items, or is null when the menu is dismissed, and then no branch runs.
  const Fl_Menu_Item* chosen = items->popup(Fl::event_x(), Fl::event_y());
  if (chosen == &items[0]) main_window->ToggleBreakpoint(address);
  if (chosen == &items[1]) main_window->RunToAddress(address);
  if (chosen == &items[2]) main_window->ClearBreakpoints();
}

void SourceView::DrawBreakpointMarks() {
  if (!main_window || !lines || lines->children() == 0) return;
  const Breakpoints& breakpoints = main_window->breakpoints();
  if (breakpoints.empty()) return;
  // Only the rows in view: the listing may be long.
  const int first = (y() - lines->y()) / RowHeight();
  // With the view at y 100 and 200 high, the pack scrolled to -300 and rows of 20, rows 20 to 30
  // are visited. The loop bounds this by the rows that exist.
  const int last = (y() + h() - lines->y()) / RowHeight();
  // Rows cut by the view's edge would otherwise paint their marks outside it.
  fl_push_clip(x(), y(), w(), h());
  fl_color(FL_RED);
  for (int row = first < 0 ? 0 : first; row <= last && row < lines->children(); ++row) {
    if (breakpoints.Has(RowAddress(row)))
      fl_rectf(lines->x(), lines->y() + RowHeight() * row,
               main_window->program_zoom().px(kMarkWidth), RowHeight());
  }
  fl_pop_clip();
}
