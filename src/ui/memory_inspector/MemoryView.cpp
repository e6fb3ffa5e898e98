/*
 * Builds the memory window and keeps its cells in step with the machine's bytes. Keys, the wheel
 * and the address field change start_address, clamped so that the whole grid stays in memory, and
 * then call ShowMemory. That method compares memory with shown_bytes_ and shown_start_ and
 * relabels only what differs, so whatever makes the labels stale must reset these records, as
 * resize does. Open is the way to create the window, because it also closes the group that the
 * constructor leaves open.
 */
#include "ui/memory_inspector/MemoryView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"
#include "ui/memory_inspector/ByteNumberSize.h"
#include "ui/memory_inspector/MemoryButton.h"

namespace {

constexpr int kWidth = 702;
constexpr int kCellSize = 20;
constexpr int kHeaderWidth = 60;
// The 20 rows end at 30 + 20 * 20 = 430, exactly where the information panel is placed, so a
// change to these sizes must move the panel too.
constexpr int kGridTop = 30;
constexpr int kCharacterLabelSize = 10;

// Paging up from 100 asks for 100 - 640 = -540 and gives 0; a start beyond the last one gives
// 1,047,936, which puts the final cell at address 1,048,575.
int clamp_start(int address) {
  return std::clamp(address, 0, MemoryView::kLastStartAddress);
}

// Small black-on-white text as in every field of the view.
void style_field(Fl_Input* field) {
  field->labelsize(8);
  field->textsize(8);
  field->textcolor(FL_BLACK);
  field->cursor_color(FL_BLACK);
  field->color(FL_WHITE);
}

Fl_Input* make_edit_field(int y, int w, const char* label, MemoryView* view) {
  Fl_Input* field = new Fl_Input(50, y, w, 18, label);
  style_field(field);
  // Enter calls back even when the text is unchanged, so the same value can be written again, for
  // instance to another cell.
  field->when(FL_WHEN_ENTER_KEY_ALWAYS);
  field->callback(mv_input_cb, view);
  field->hide();
  return field;
}

}  // namespace

MemoryView::MemoryView(MainWindow* window, int start, int w, int h, const char* label)
    : Fl_Double_Window(w, h, label),
      main_window(window),
      start_address(0),
      cells{},
      address_labels{},
      info_box(nullptr),
      byte_input(nullptr),
      integer_input(nullptr),
      float_input(nullptr),
      string_input(nullptr),
      address_output(nullptr),
      cancel_button(nullptr),
      editing(0),
      edit_cell(nullptr),
      edit_address(0),
      shown_start_(-1) {
  color(fl_rgb_color(40, 40, 40));
  // No byte equals -1, so the first ShowMemory labels every cell.
  for (auto& row : shown_bytes_) std::fill(std::begin(row), std::end(row), -1);
  // Without a machine the window stays empty and its widget pointers null; ShowMemory returns on
  // the same condition before it touches them.
  if (!main_window || !main_window->machine()) return;
  start_address = clamp_start(start);

  new Fl_Box(FL_UP_BOX, 0, 0, w, 30, nullptr);
  Fl_Input* address_field = new Fl_Input(100, 5, 100, 18, "Display Address");
  style_field(address_field);
  address_field->callback(mv_jump_addr_cb, this);
  Fl_Button* refresh_button = new Fl_Button(220, 5, 100, 20, "Refresh");
  refresh_button->labelsize(8);
  refresh_button->callback(mv_refresh_cb, this);

  for (int r = 0; r < kRows; ++r) {
    Fl_Box* header =
        new Fl_Box(FL_UP_BOX, 0, kGridTop + kCellSize * r, kHeaderWidth, kCellSize, "");
    header->color(FL_BLACK);
    header->labelcolor(FL_WHITE);
    header->align(FL_ALIGN_INSIDE);
    address_labels[r] = header;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      MemoryButton* cell = new MemoryButton(kHeaderWidth + kCellSize * c, kGridTop + kCellSize * r,
                                            kCellSize, kCellSize, "X");
      cell->view = this;
      cell->box(FL_ENGRAVED_BOX);
      cell->color(FL_BLACK);
      cell->labelcolor(FL_WHITE);
      cell->align(FL_ALIGN_INSIDE);
      cells[r][c] = cell;
    }
  }

  // Children are drawn in the order they are built, so the editing widgets, made later over the
  // same area, appear on top of this box.
  info_box = new Fl_Box(FL_UP_BOX, 0, 430, w, 120, nullptr);
  info_box->color(fl_rgb_color(40, 40, 40));
  info_box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  info_box->labelsize(8);

  address_output = new Fl_Output(50, 440, 50, 18, "Address");
  address_output->box(FL_FLAT_BOX);
  style_field(address_output);
  address_output->hide();
  cancel_button = new Fl_Button(120, 440, 50, 18, "Cancel");
  cancel_button->labelsize(8);
  cancel_button->callback(mv_cancel_input_cb, this);
  cancel_button->hide();
  byte_input = make_edit_field(460, 100, "Byte", this);
  integer_input = make_edit_field(480, 100, "Integer", this);
  float_input = make_edit_field(500, 100, "Float", this);
  string_input = make_edit_field(520, 600, "String", this);

  ShowMemory();
}

void MemoryView::ShowMemory() {
  if (!main_window || !main_window->machine()) return;
  const unsigned char* memory = main_window->machine()->memory;
  // Every cell must lie in memory, whoever set the start.
  start_address = clamp_start(start_address);
  char text[16];

  if (shown_start_ != start_address) {
    for (int r = 0; r < kRows; ++r) {
      // Each header is the address of its row's first cell: from start 0 the second row reads
      // 000032.
      std::snprintf(text, sizeof text, "%06d", start_address + kColumns * r);
      address_labels[r]->copy_label(text);
      address_labels[r]->labelsize(main_window->program_zoom().Font(10));
      address_labels[r]->redraw();
    }
    shown_start_ = start_address;
  }

  // This runs after every instruction of a run: only cells whose byte changed get a new label.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      MemoryButton* cell = cells[r][c];
      int address = start_address + kColumns * r + c;
      int byte = memory[address];
      // The address is set before the test below, because after scrolling a cell can stand for
      // another address that happens to hold the same byte.
      cell->address = address;
      cell->callback(mem_cell_set_cb, this);
      if (shown_bytes_[r][c] == byte) continue;
      // Printable characters show as themselves, so 65 gives "A"; the others show as numbers, so
      // 10 gives "010".
      if (byte >= 32 && byte <= 126) {
        std::snprintf(text, sizeof text, "%c", byte);
        cell->labelsize(main_window->program_zoom().Font(kCharacterLabelSize));
      } else {
        std::snprintf(text, sizeof text, "%03d", byte);
        cell->labelsize(NumberLabelSize(cell->w()));
      }
      // MemoryButton::resize reads this to decide whether the label must be fitted to the new
      // width.
      cell->shows_number = byte < 32 || byte > 126;
      cell->copy_label(text);
      shown_bytes_[r][c] = byte;
      cell->redraw();
    }
  }
}

int MemoryView::NumberLabelSize(int cell_width) const {
  const int percent = main_window->program_zoom().percent();
  // Fitting measures all 256 numbers at each size it tries, so the result is kept until the zoom
  // or the cell width changes. A cell 20 wide leaves 18 pixels for the digits.
  if (percent != number_size_percent_ || cell_width != number_size_width_) {
    number_size_ = byte_number_label_size(main_window->program_zoom().Font(kCharacterLabelSize),
                                          cell_width - 2 * MemoryButton::kLabelInset);
    number_size_percent_ = percent;
    number_size_width_ = cell_width;
  }
  return number_size_;
}

void MemoryView::resize(int x, int y, int w, int h) {
  // Taken before the base class call, after which w() and h() already hold the new size.
  const bool resized = w != this->w() || h != this->h();
  Fl_Double_Window::resize(x, y, w, h);
  if (!resized) return;
  // Unchanged bytes would be skipped and keep the text size of the old zoom, so both records are
  // reset to force a full relabelling.
  for (auto& row : shown_bytes_) std::fill(std::begin(row), std::end(row), -1);
  shown_start_ = -1;
  ShowMemory();
}

int MemoryView::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;  // the window itself may hold the keyboard focus, for the paging keys
    case FL_KEYDOWN: {
      int start;
      switch (Fl::event_key()) {
        case FL_Up:
          start = start_address - kColumns;
          break;
        case FL_Down:
          start = start_address + kColumns;
          break;
        case FL_Page_Up:
          start = start_address - kCellCount;
          break;
        case FL_Page_Down:
          start = start_address + kCellCount;
          break;
        case FL_Home:
          start = 0;
          break;
        case FL_End:
          start = kLastStartAddress;
          break;
        default:
          return Fl_Double_Window::handle(event);
      }
      // One clamp serves all the keys: Page Down from 1,047,500 asks for 1,048,140 and stops at
      // 1,047,936.
      start_address = clamp_start(start);
      ShowMemory();
      return 1;
    }
    case FL_MOUSEWHEEL: {
      int dy = Fl::event_dy();
      if (dy == 0) return 1;
      // Each wheel event moves one row of 32 bytes, whatever the size of dy; at either end the
      // start stays the same and nothing is refilled.
      int start = clamp_start(start_address + (dy > 0 ? kColumns : -kColumns));
      if (start != start_address) {
        start_address = start;
        ShowMemory();
      }
      return 1;
    }
    default:
      return Fl_Double_Window::handle(event);
  }
}

void memory_view_cb(Fl_Widget*, void* data) {
  if (MainWindow* window = static_cast<MainWindow*>(data)) window->ShowAsciiView();
}

MemoryView* MemoryView::Open(MainWindow* main_window, int start) {
  // A window built while some group is open would become that group's child.
  Fl_Group* open_group = Fl_Group::current();
  Fl_Group::current(nullptr);
  MemoryView* view = new MemoryView(main_window, start, kWidth, 550, "ASCII View");
  // The constructor leaves the window as the current group so that its widgets become children;
  // end() stops later widgets from joining it.
  view->end();
  view->box(FL_FLAT_BOX);
  Fl_Group::current(open_group);
  return view;
}

void mv_jump_addr_cb(Fl_Widget* field, void* data) {
  Fl_Input* input = dynamic_cast<Fl_Input*>(field);
  MemoryView* view = static_cast<MemoryView*>(data);
  if (!input || !view) return;
  // A number past the last start shows the end of memory, so the requested address need not be in
  // the first cell.
  view->start_address = clamp_start(read_decimal_int(input->value()));
  view->ShowMemory();
}

void mv_refresh_cb(Fl_Widget*, void* data) {
  MemoryView* view = static_cast<MemoryView*>(data);
  if (view) view->ShowMemory();
}
