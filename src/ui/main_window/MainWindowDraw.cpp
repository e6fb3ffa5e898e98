#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <chrono>
#include <cstdlib>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/main_window/MyScreen.h"

namespace {

// Delays from this many milliseconds up show every instruction; shorter ones are a fast run.
constexpr int kShownDelay = 20;
// A fast run presents the window at the display's refresh rate.
constexpr double kFramePeriod = 1.0 / 60.0;

// The data-flow arrow runs in the gap between the register outputs and the grid.
constexpr int kConnectorX = 190;

double seconds_now() {
  using std::chrono::duration;
  using std::chrono::steady_clock;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Paints the arrow from the widget the last instruction read to the one it wrote: a stub at the
// source, an arrow head at the destination and a connector between them. The memory end lies at
// the accessed cell's row, or just above or below the grid when that cell is not shown.
void draw_data_flow_arrow(MainWindow& window) {
  Fl_Widget* from = window.read_widget;
  Fl_Widget* to = window.write_widget;
  if (!from || !to || from == to) return;
  MemoryRegion* grid = window.memory_region;
  const Zoom& zoom = window.zoom;
  const Fl_Color color = from == grid ? FL_RED : to == grid ? FL_BLUE : FL_GREEN;
  fl_color(color);

  int memory_y = -1;
  bool cell_shown = false;
  if (grid && (from == grid || to == grid)) {
    const int top = grid->y();
    const int bottom = grid->y() + grid->h();
    const int half_row = grid->value_cells[0]->h() / 2;
    if (window.access_cell >= 0) {
      memory_y = top + window.access_cell + half_row;
      cell_shown = true;
    } else {
      const int row = window.access_address - grid->first_address;
      if (row >= 0 && row < MemoryRegion::kRows) {
        window.access_cell = grid->value_cells[row]->y() - top;
        memory_y = top + window.access_cell + half_row;
        cell_shown = true;
      } else if (row < 0) {
        memory_y = top - zoom.px(11);
      } else {
        memory_y = bottom + zoom.px(9);
      }
    }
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

}  // namespace

void MainWindow::draw() {
  if (display_enabled != 1) {
    // The double buffer keeps everything else as it was last drawn.
    if (screen) draw_child(*screen);
    return;
  }
  Fl_Double_Window::draw();
  draw_data_flow_arrow(*this);
  if (memory_region) draw_child(*memory_region);
  // The grid writes its first address into the input, which was drawn before it.
  if (address_input && address_input->damage()) draw_child(*address_input);
}

bool MainWindow::InFastRun() const {
  return cpu && cpu->started && !cpu->halted && cpu->delay < kShownDelay;
}

void MainWindow::flush() {
  const double now = seconds_now();
  if (InFastRun() && now - last_present_ < kFramePeriod) {
    deferred_damage_ |= damage();
    if (!Fl::has_timeout(present_deferred_cb, this))
      Fl::add_timeout(kFramePeriod - (now - last_present_), present_deferred_cb, this);
    return;
  }
  if (deferred_damage_) {
    // Damaging the window as a whole also drops the clip region of any newer, smaller damage.
    damage(deferred_damage_);
    deferred_damage_ = 0;
    Fl::remove_timeout(present_deferred_cb, this);
  }
  last_present_ = now;
  Fl_Double_Window::flush();
}

void MainWindow::present_deferred_cb(void* data) {
  MainWindow* window = static_cast<MainWindow*>(data);
  if (window && window->deferred_damage_) window->damage(window->deferred_damage_);
}
