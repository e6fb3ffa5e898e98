#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "assembler/Assembler.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "ui/main_window/ErrorColors.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

constexpr int kLastAddress = CPU::kMemorySize - 1;
constexpr int kTextLimit = 4095;  // characters of a line or label text shown in a cell
const Fl_Color kVideoAddressColor = fl_rgb_color(120, 0, 0);
const Fl_Color kBreakpointColor = FL_RED;

// Gives a cell a new label only when the text differs, so that an unchanged grid costs no copies.
void set_label(Fl_Box* cell, const char* text) {
  const char* old = cell->label();
  if (old && std::strcmp(old, text) == 0) return;
  cell->copy_label(text);
  cell->redraw();
}

void set_colors(Fl_Box* cell, Fl_Color background, Fl_Color text) {
  if (cell->color() == background && cell->labelcolor() == text) return;
  cell->color(background);
  cell->labelcolor(text);
  cell->redraw();
}

// Copies source text from position up to the first string end, line end or ";".
void copy_source_text(const char* source, int position, char* text) {
  int n = 0;
  for (const char* p = source + position;
       n < kTextLimit && *p && *p != '\n' && *p != '\r' && *p != ';'; ++p)
    text[n++] = *p;
  text[n] = '\0';
}

int clamp_first_address(int address) {
  if (address < 0) return 0;
  if (address > MemoryRegion::kLastFirstAddress) return MemoryRegion::kLastFirstAddress;
  return address;
}

// Sixteen rows above the followed address, so that it shows in the middle of the grid.
constexpr int kFollowOffset = 16;

}  // namespace

void trim_trailing_spaces(char* s) {
  if (!s) return;
  for (int i = static_cast<int>(std::strlen(s)) - 1; i > 0 && (s[i] == ' ' || s[i] == '\t'); --i)
    s[i] = '\0';
}

void MemoryRegion::draw() {
  if (!main_window) return;
  const CPU* cpu = main_window->cpu;
  if (main_window->display_enabled != 1 || !cpu) {
    Fl_Group::draw();
    return;
  }

  int first = user_address;
  const int access = cpu->last_access;
  switch (monitor_mode) {
    case kUser:
      first = read_decimal_int(main_window->address_input->value());
      break;
    case kStack:
      first = access >= CPU::kStackBottom && access <= CPU::kStackTop ? access - kFollowOffset
                                                                      : CPU::kStackBottom;
      break;
    case kProgramCounter:
      first = main_window->FollowedInstruction() - kFollowOffset;
      break;
    case kMemoryAccess:
      first = access >= 0 && access <= kLastAddress ? access - kFollowOffset : 0;
      break;
    case kVideo:
      first = access >= 0 && access < CPU::kVideoSize ? access - kFollowOffset : 0;
      break;
    default:
      break;
  }
  first_address = clamp_first_address(first);

  char text[kTextLimit + 1];
  if (Fl::focus() != main_window->address_input) {
    std::snprintf(text, sizeof text, "%d", first_address);
    if (std::strcmp(main_window->address_input->value(), text) != 0) {
      main_window->address_input->value(text);
      main_window->address_input->redraw();
    }
  }

  const Assembler* assembler = main_window->assembler;
  for (int i = 0; i < kRows; ++i) {
    const int a = first_address + i;
    const bool at_pc = a == cpu->pc;

    const SourceMapEntry* entry = assembler ? &assembler->source_map[a] : nullptr;
    const bool has_line = entry && assembler->source_copy && entry->line != SourceMapEntry::kNone;
    if (has_line) {
      if (entry->label != SourceMapEntry::kNone) {
        copy_source_text(assembler->source_copy, entry->label, text);
        set_label(label_cells[i], text);
      } else {
        set_label(label_cells[i], "");
      }
      copy_source_text(assembler->source_copy, entry->line, text);
      trim_trailing_spaces(text);
      set_label(line_cells[i], text);
    } else {
      set_label(label_cells[i], "");
      set_label(line_cells[i], "");
    }
    const bool text_marked = has_line && at_pc;
    const bool failing = has_line && a == main_window->failing_address();
    for (Fl_Box* cell : {line_cells[i], label_cells[i]}) {
      if (failing)
        set_colors(cell, kFailingRowColor, FL_WHITE);
      else
        set_colors(cell, text_marked ? FL_YELLOW : FL_BLACK, text_marked ? FL_BLACK : FL_WHITE);
    }
    // A breakpoint shows in the line column, under the program counter's mark.
    if (has_line && !at_pc && !failing && main_window->breakpoints().Has(a))
      set_colors(line_cells[i], kBreakpointColor, FL_WHITE);

    std::snprintf(text, sizeof text, "%07d", a);
    set_label(address_cells[i], text);
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(cpu->memory[a]));
    set_label(value_cells[i], text);

    if (at_pc) {
      set_colors(value_cells[i], FL_YELLOW, FL_BLACK);
    } else if (a == cpu->last_write || a == cpu->last_read) {
      const bool written = a == cpu->last_write;
      set_colors(value_cells[i], written ? FL_GREEN : FL_CYAN, written ? FL_WHITE : FL_BLACK);
      main_window->access_cell = value_cells[i]->y() - y();
      main_window->access_address = a;
    } else {
      set_colors(value_cells[i], FL_BLACK, FL_WHITE);
    }

    Fl_Color address_color = a < CPU::kVideoSize   ? kVideoAddressColor
                             : a <= CPU::kStackTop ? FL_BLUE
                                                   : FL_BLACK;
    set_colors(address_cells[i], address_color, FL_WHITE);
  }

  Fl_Group::draw();
}

int MemoryRegion::handle(int event) {
  auto update = [this] {
    UpdateAbsolute();
    redraw();
    if (main_window) main_window->redraw();
  };
  switch (event) {
    case FL_PUSH:
      Fl::focus(this);
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    case FL_KEYBOARD:
      switch (Fl::event_key()) {
        case FL_Page_Up:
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
  if (!main_window || !main_window->address_input) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", user_address);
  main_window->address_input->value(text);
  main_window->address_input->redraw();
}
