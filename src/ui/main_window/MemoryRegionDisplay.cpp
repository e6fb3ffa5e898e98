/*
 * Fills the grid's cells from the machine and moves user_address by key or wheel. Input changes
 * just that address, the address field and the window's change marks; the cells follow when the
 * window next presents and calls ShowRows. There MemoryGridRows works out the texts and looks of
 * the rows, and the helpers copy them into the boxes, touching only what differs.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>

#include <cstring>

#include "assembler/Assembler.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"
#include "ui/main_window/ErrorColors.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

constexpr int kLastAddress = CPU::kMemorySize - 1;
const Fl_Color kVideoAddressColor = fl_rgb_color(120, 0, 0);
const Fl_Color kBreakpointColor = FL_RED;

// Gives a cell a new label only when the text differs, so that an unchanged grid costs no copies.
void set_label(Fl_Box* cell, const char* text) {
  // A label may be null, which strcmp must not be given.
  const char* old = cell->label();
  if (old && std::strcmp(old, text) == 0) return;
  cell->copy_label(text);
  cell->redraw();
}

// ShowRows runs for each full frame, so a cell that already has both colours is left without a
// redraw.
void set_colors(Fl_Box* cell, Fl_Color background, Fl_Color text) {
  if (cell->color() == background && cell->labelcolor() == text) return;
  cell->color(background);
  cell->labelcolor(text);
  cell->redraw();
}

// The colours of a look: background, then text.
void set_look(Fl_Box* cell, MemoryGridRows::Look look) {
  using Look = MemoryGridRows::Look;
  switch (look) {
    case Look::kPlain:
      return set_colors(cell, FL_BLACK, FL_WHITE);
    case Look::kCurrent:
      return set_colors(cell, FL_YELLOW, FL_BLACK);
    case Look::kWritten:
      return set_colors(cell, FL_GREEN, FL_WHITE);
    case Look::kRead:
      return set_colors(cell, FL_CYAN, FL_BLACK);
    case Look::kFailing:
      return set_colors(cell, kFailingRowColor, FL_WHITE);
    case Look::kBreakpoint:
      return set_colors(cell, kBreakpointColor, FL_WHITE);
    case Look::kVideoAddress:
      return set_colors(cell, kVideoAddressColor, FL_WHITE);
    case Look::kStackAddress:
      return set_colors(cell, FL_BLUE, FL_WHITE);
  }
}

}  // namespace

// Without a window or a machine the grid stays as it was. PresentMachine reads rows() and
// first_address after this call to place the data-flow arrow, so both must be current on return.
void MemoryRegion::ShowRows() {
  if (!main_window || !main_window->machine()) return;
  const CPU& cpu = *main_window->machine();
  MemoryGridRows::Follow follow;
  follow.mode = monitor_mode;
  follow.typed_address = main_window->TypedAddress();
  // While the machine stands on an error this is the failing instruction, otherwise pc.
  follow.followed_instruction = main_window->FollowedInstruction();
  rows_.Fill(cpu, main_window->assembled_program(), &main_window->breakpoints(),
             main_window->failing_address(), MemoryGridRows::FirstAddress(cpu, follow));
  first_address = rows_.first_address();

  main_window->ShowAddressInField(first_address, true);

  for (int i = 0; i < kRows; ++i) {
    const MemoryGridRows::Row& row = rows_.row(i);
    set_label(label_cells[i], row.label.c_str());
    set_label(line_cells[i], row.line.c_str());
    set_look(label_cells[i], row.label_look);
    set_look(line_cells[i], row.line_look);
    set_label(address_cells[i], row.address_text);
    set_look(address_cells[i], row.address_look);
    set_label(value_cells[i], row.value_text);
    set_look(value_cells[i], row.value_look);
  }
}

int MemoryRegion::handle(int event) {
  // ShowMachineChanged only marks the display as changed; the rows are not refilled here.
  auto update = [this] {
    UpdateAbsolute();
    if (main_window) main_window->ShowMachineChanged();
  };
  switch (event) {
    case FL_PUSH:
      // FL_KEYBOARD goes to the focused widget, so a click takes the focus; returning 1 for
      // FL_FOCUS accepts it.
      Fl::focus(this);
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    case FL_KEYBOARD:
      switch (Fl::event_key()) {
        case FL_Page_Up:
          // Stops at 0: from 20 it goes to 0, from 40 to 8.
          user_address = user_address < kRows ? 0 : user_address - kRows;
          break;
        case FL_Page_Down:
          user_address += kRows;
          if (user_address > kLastAddress) user_address = kLastFirstAddress;
          break;
        case FL_Home:
          user_address = 0;
          break;
        case FL_End:
          user_address = kLastFirstAddress;
          break;
        default:
          return Fl_Group::handle(event);
      }
      update();
      return 1;
    case FL_MOUSEWHEEL:
      // One row per wheel event, however large the turn; at either limit the event is consumed
      // without marking a change.
      if (Fl::event_dy() > 0 && user_address < kLastFirstAddress) {
        ++user_address;
        update();
      } else if (Fl::event_dy() < 0 && user_address > 0) {
        --user_address;
        update();
      }
      return 1;
    default:
      return Fl_Group::handle(event);
  }
}

void MemoryRegion::UpdateAbsolute() {
  if (main_window) main_window->ShowAddressInField(user_address, false);
}
