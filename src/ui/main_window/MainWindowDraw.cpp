#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <initializer_list>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/SecondsNow.h"

namespace {

// The data-flow arrow runs in the gap between the register outputs and the grid.
constexpr int kConnectorX = 190;

Fl_Color color_of(DataFlowArrow::Colour colour) {
  switch (colour) {
    case DataFlowArrow::Colour::kFromMemory:
      return FL_RED;
    case DataFlowArrow::Colour::kToMemory:
      return FL_BLUE;
    case DataFlowArrow::Colour::kBetweenRegisters:
      break;
  }
  return FL_GREEN;
}

}  // namespace

// Paints the arrow from the place the last instruction read to the one it wrote: a stub at the
// source, an arrow head at the destination and a connector between them.
void MainWindow::DrawDataFlowArrow() {
  if (!arrow_.shown) return;
  Fl_Widget* from = WidgetOf(arrow_.from);
  Fl_Widget* to = WidgetOf(arrow_.to);
  MemoryRegion* grid = memory_region;
  if (!from || !to || !grid) return;
  const Fl_Color color = color_of(arrow_.colour);
  fl_color(color);

  int memory_y = -1;
  const bool cell_shown = arrow_.memory_end == DataFlowArrow::MemoryEnd::kRow;
  switch (arrow_.memory_end) {
    case DataFlowArrow::MemoryEnd::kRow:
      memory_y = grid->value_cells[arrow_.row]->y() + grid->value_cells[0]->h() / 2;
      break;
    case DataFlowArrow::MemoryEnd::kAbove:
      memory_y = grid->y() - zoom.px(11);
      break;
    case DataFlowArrow::MemoryEnd::kBelow:
      memory_y = grid->y() + grid->h() + zoom.px(9);
      break;
    case DataFlowArrow::MemoryEnd::kNone:
      break;
  }

  int read_y;
  if (from == grid) {
    if (cell_shown) fl_rectf(grid->x() - zoom.px(10), memory_y, zoom.px(10), zoom.px(5));
    read_y = memory_y;
  } else {
    read_y = from->y() + from->h() / 2;
    fl_rectf(from->x() + from->w(), read_y, zoom.px(15), zoom.px(5));
  }

  int write_y;
  if (to == grid) {
    if (cell_shown)
      fl_draw("@->", grid->x() - zoom.px(7), memory_y - zoom.px(1), zoom.px(5), zoom.px(5),
              FL_ALIGN_CENTER, nullptr, 1);
    write_y = memory_y;
  } else {
    write_y = to->y() + to->h() / 2;
    fl_draw("@4->", to->x() + to->w() - zoom.px(10), write_y, zoom.px(35), zoom.px(5),
            FL_ALIGN_CENTER, nullptr, 1);
  }

  // The arrow symbols leave their darker outline colour behind.
  fl_color(color);
  if (read_y >= 0 && write_y >= 0)
    fl_rectf(zoom.px(kConnectorX), read_y < write_y ? read_y : write_y, zoom.px(5),
             std::abs(read_y - write_y) + zoom.px(5));
}

void MainWindow::draw() {
  if (display_enabled != 1) {
    // Update Mode off: the double buffer keeps the registers, the grid and the listing as they
    // were last drawn, while the video screen, the execution buttons and the EXEC and ERR lights
    // show the run as it goes.
    if (screen) draw_child(*screen);
    for (Fl_Widget* shown :
         {static_cast<Fl_Widget*>(execute_button), static_cast<Fl_Widget*>(stop_button),
          static_cast<Fl_Widget*>(resume_button), static_cast<Fl_Widget*>(step_button),
          static_cast<Fl_Widget*>(reset_button), static_cast<Fl_Widget*>(back_button),
          static_cast<Fl_Widget*>(exec_box), static_cast<Fl_Widget*>(err_box)})
      if (shown) draw_child(*shown);
    return;
  }
  Fl_Double_Window::draw();
  DrawDataFlowArrow();
  // The grid's cells lie over the arrow's memory end.
  if (memory_region) draw_child(*memory_region);
}

void MainWindow::flush() {
  const double now = seconds_now();
  const bool fast_run = InFastRun();
  // During a fast run the user's waiting input comes before a frame: a click (Stop above all) is
  // answered in this turn of the event loop, and the frame is drawn in the next.
  const bool input_first = fast_run && !frame_waited_for_input_ && Fl::ready();
  frame_waited_for_input_ = input_first;
  if (fast_run && (now - last_flush_ < kFramePeriod || input_first)) {
    deferred_damage_ |= damage();
    const double due = input_first ? 0.0 : kFramePeriod - (now - last_flush_);
    if (input_first) Fl::remove_timeout(present_deferred_cb, this);
    if (!Fl::has_timeout(present_deferred_cb, this))
      Fl::add_timeout(due, present_deferred_cb, this);
    return;
  }
  if (deferred_damage_) {
    // Damaging the window as a whole also drops the clip region of any newer, smaller damage.
    damage(deferred_damage_);
    deferred_damage_ = 0;
    Fl::remove_timeout(present_deferred_cb, this);
  }
  last_flush_ = now;
  Fl_Double_Window::flush();
}

void MainWindow::present_deferred_cb(void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->deferred_damage_) window->damage(window->deferred_damage_);
}
