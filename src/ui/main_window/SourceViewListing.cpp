/*
 * Builds the program listing from the assembler's source map and colours the rows of the current
 * and the failing instruction. Update deletes the rows and makes them again in address order,
 * while rows_by_position_ records which rows show which source position. RowsAt leads from an
 * address through that map to row indexes, which the highlighting methods store before PaintRow
 * turns them into colours. These indexes count the children of lines, so they must be renewed with
 * every rebuild; resize carries them across one.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "ui/main_window/ErrorColors.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

constexpr int kLabelLimit = 255;  // characters of a row's label and of its comment

Fl_Box* make_cell(int x, int y, int w, int h, const char* text, int text_size) {
  Fl_Box* cell = new Fl_Box(FL_FLAT_BOX, x, y, w, h, nullptr);
  // AddRow passes arrays on its stack, so the box needs its own copy of the text.
  cell->copy_label(text);
  cell->labelsize(text_size);
  cell->color(FL_BLACK);
  cell->labelcolor(FL_WHITE);
  cell->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  // The listing's tooltip would cover the rows a student clicks: over a row (its cells and the
  // row itself) there is none, it shows over the listing's free space and scroll bar.
  cell->tooltip("");
  return cell;
}

// The binary search needs rows in ascending order, which is why RowsAt sorts its result.
bool holds(const std::vector<int>& rows, int row) {
  return std::binary_search(rows.begin(), rows.end(), row);
}

}  // namespace

// Works out the colours from failing_rows_ and marked_rows_, so both must be up to date before the
// call. Only the first cell, the source text, is coloured. A row in both lists takes the failing
// colour with white text; a row in neither returns to white on black.
void SourceView::PaintRow(int row) {
  if (!lines || row < 0 || row >= lines->children()) return;
  Fl_Group* group = lines->child(row)->as_group();
  if (!group || group->children() == 0) return;
  Fl_Widget* cell = group->child(0);
  const bool failing = holds(failing_rows_, row);
  const bool marked = holds(marked_rows_, row);
  cell->color(failing ? kFailingRowColor : marked ? FL_YELLOW : FL_BLACK);
  cell->labelcolor(marked && !failing ? FL_BLACK : FL_WHITE);
  cell->redraw();
}

std::vector<int> SourceView::RowsAt(int address) const {
  std::vector<int> rows;
  if (!main_window || !main_window->assembled_program() || address < 0 ||
      address >= CPU::kMemorySize)
    return rows;
  const SourceMapEntry& entry = main_window->assembled_program()->source_map[address];
  // An entry can name two source positions and a position can have several rows, so one address
  // may give several.
  for (int position : {entry.label, entry.line}) {
    if (position == SourceMapEntry::kNone) continue;
    auto found = rows_by_position_.find(position);
    if (found != rows_by_position_.end())
      rows.insert(rows.end(), found->second.begin(), found->second.end());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Row indexes count from 0 but the result counts from 1, as the printed numbers do: index 4 gives
// 5, the row labelled 0005. 0 means that no row was found.
int SourceView::StatementRowNumber(int address) const {
  if (!main_window || !main_window->assembled_program() || address < 0 ||
      address >= CPU::kMemorySize)
    return 0;
  const int position = main_window->assembled_program()->source_map[address].line;
  auto found = rows_by_position_.find(position);
  if (position == SourceMapEntry::kNone || found == rows_by_position_.end()) return 0;
  return found->second.front() + 1;
}

void SourceView::MarkFailingInstruction(int address) {
  std::vector<int> rows = RowsAt(address);
  if (rows == failing_rows_) return;
  // After the swap rows holds the old set and PaintRow already sees the new one, so the first loop
  // clears rows that no longer fail and the second colours those that do.
  rows.swap(failing_rows_);
  for (int row : rows) PaintRow(row);
  for (int row : failing_rows_) PaintRow(row);
}

void SourceView::AddRow(int position, int number, int address) {
  const char* source = main_window->assembled_program()->source_copy;
  const int view_width = w();
  const int row_width = view_width - ScrollBarWidth();
  const int row_height = RowHeight();
  const int row_x = x();
  const int row_y = y() + row_height * (number - 1);

  char label[kLabelLimit + 1];
  int n = std::snprintf(label, sizeof label, "%04d ", number);
  // snprintf returns the length it needed, even beyond the buffer, so n is capped before it serves
  // as an index.
  if (n > kLabelLimit) n = kLabelLimit;
  const char* p = source + position;
  while (n < kLabelLimit && *p && *p != '\n' && *p != ';') label[n++] = *p++;
  label[n] = '\0';
  while (*p && *p != '\n' && *p != ';') ++p;  // a cut text still finds its comment

  // A new widget joins the current group. With none set, the row stays loose until lines->add
  // below, and its cells join the row, which is current until row->end().
  Fl_Group::current(nullptr);
  const int text_size = main_window->program_zoom().Font(FL_NORMAL_SIZE);
  Fl_Group* row = new Fl_Group(row_x, row_y, row_width, row_height);
  row->color(FL_BLACK);
  row->tooltip("");
  Fl_Box* text_cell = make_cell(row_x, row_y, row_width / 2, row_height, label, text_size);
  text_cell->user_data(reinterpret_cast<void*>(static_cast<fl_intptr_t>(position)));
  // For "ADD 1 ; sum" the first cell shows "ADD 1 " after the number and this second one "; sum".
  if (*p == ';') {
    char comment[kLabelLimit + 1];
    int c = 0;
    while (c < kLabelLimit && *p && *p != '\n') comment[c++] = *p++;
    comment[c] = '\0';
    make_cell(row_x + view_width / 2, row_y, row_width / 2, row_height, comment, text_size);
  }
  row->end();
  // The row is not added yet, so the present child count is the index it will get.
  rows_by_position_[position].push_back(lines->children());
  row_addresses_.push_back(address);
  lines->add(row);
}

void SourceView::Update() {
  if (!main_window) return;
  const Assembler* assembler = main_window->assembled_program();
  if (!assembler) {
    redraw();
    return;
  }
  lines->clear();
  rows_by_position_.clear();
  marked_rows_.clear();
  failing_rows_.clear();
  row_addresses_.clear();

  if (assembler->source_copy) {
    // AddRow leaves no group current, so the caller's group is kept here and put back after the
    // loop.
    Fl_Group* open_group = Fl_Group::current();
    int number = 1;
    for (int a = 0; a < CPU::kMemorySize; ++a) {
      const SourceMapEntry& entry = assembler->source_map[a];
      // A label stands for the statement at its address, when there is one.
      const bool statement =
          entry.line != SourceMapEntry::kNone && assembler->source_copy[entry.line] != ';';
      // Rows of a comment line, or of a label with no line, get -1, which keeps row_addresses_
      // parallel to the rows.
      const int address = statement ? a : -1;
      if (entry.label != SourceMapEntry::kNone) AddRow(entry.label, number++, address);
      if (entry.line != SourceMapEntry::kNone) {
        AddRow(entry.line, number++, address);
      }
    }
    Fl_Group::current(open_group);
  }
  redraw();
}

void SourceView::HighlightCurrentSource() {
  if (!main_window || !main_window->machine() || !main_window->assembled_program()) return;
  const CPU* cpu = main_window->machine();
  const int pc = cpu->pc;
  // Returning here leaves the last marks in place. pc must also lie in memory because it indexes
  // source_map.
  if (pc < cpu->program_start || pc > cpu->program_end || pc < 0 || pc >= CPU::kMemorySize) return;
  const SourceMapEntry& entry = main_window->assembled_program()->source_map[pc];
  if (entry.line == SourceMapEntry::kNone && entry.label == SourceMapEntry::kNone) return;
  if (!lines || lines->children() == 0) return;

  std::vector<int> rows = RowsAt(pc);
  if (rows != marked_rows_) {
    rows.swap(marked_rows_);
    for (int row : rows) PaintRow(row);
    for (int row : marked_rows_) PaintRow(row);
  }

  // Each marked row must lie wholly inside the view; one that does not is brought in by
  // scrolling down from the top in whole rows.
  const int top = y();
  const int bottom = y() + h();
  const int first_row_y = lines->y() + yposition();  // where row 0 lies when not scrolled
  const int row_height = RowHeight();
  int position = yposition();
  for (int row : marked_rows_) {
    const int row_y = first_row_y + row_height * row;
    if (row_y - position >= top && row_y - position + row_height <= bottom) continue;
    const int overhang = row_y + row_height - bottom;
    // Rounds the overhang up to whole rows: with rows 20 high and 50 pixels too many, (50 + 19) /
    // 20 * 20 scrolls by 60. The next marked row is then tested against this new position.
    position = overhang <= 0 ? 0 : (overhang + row_height - 1) / row_height * row_height;
  }
  ScrollTo(position);
}

void SourceView::ScrollTo(int position) {
  // Moving the listing moves every row: only a new position is worth it. The window presents
  // the machine at most once a frame, so this too happens at most once a frame during a run.
  if (position != yposition()) scroll_to(xposition(), position);
}

int SourceView::RowHeight() const {
  return main_window ? main_window->program_zoom().px(kRowHeight) : kRowHeight;
}

int SourceView::ScrollBarWidth() const {
  return main_window ? main_window->program_zoom().px(kScrollBarWidth) : kScrollBarWidth;
}

void SourceView::resize(int x, int y, int w, int h) {
  // Must be compared before the base class stores the new size. A mere move needs no rebuild.
  const bool resized = w != this->w() || h != this->h();
  Fl_Scroll::resize(x, y, w, h);
  if (!resized || !lines) return;
  // Unscrolled, lines can sit at the view's own y, which keeps the row arithmetic in
  // HighlightCurrentSource true.
  scroll_to(0, 0);
  lines->resize(x, y, w - ScrollBarWidth(), lines->h());
  // Update empties both lists, so copies are needed to restore the marks.
  const std::vector<int> marked = marked_rows_;
  const std::vector<int> failing = failing_rows_;
  Update();
  for (int row : marked) {
    if (row < lines->children()) marked_rows_.push_back(row);
  }
  for (int row : failing) {
    if (row < lines->children()) failing_rows_.push_back(row);
  }
  // Rebuilt rows start black. Painting waits until both lists are filled, since PaintRow consults
  // both.
  for (int row : marked_rows_) PaintRow(row);
  for (int row : failing_rows_) PaintRow(row);
  HighlightCurrentSource();
}

void SourceView::draw() {
  // The marks are drawn after the rows, which would otherwise cover them.
  Fl_Scroll::draw();
  DrawBreakpointMarks();
}

int SourceView::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      Fl::focus(this);
      const int row = RowAtPointer();
      if (row < 0) return Fl_Scroll::handle(event);
      if (Fl::event_button() == FL_RIGHT_MOUSE) {
        ShowRowMenu(row);
      } else if (Fl::event_button() == FL_LEFT_MOUSE) {
        // event_clicks() is 0 for a single press, so true reports a repeated click.
        ClickRow(row, Fl::event_clicks() > 0);
      }
      return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    default:
      return Fl_Scroll::handle(event);
  }
}
