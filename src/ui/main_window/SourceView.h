#pragma once

#include <FL/Fl_Scroll.H>

#include <unordered_map>
#include <vector>

class Fl_Pack;
class MainWindow;

// The listing of the assembled program: one numbered row per label and statement, in address
// order, with the rows of the current program counter marked, the rows of an instruction that
// failed a check marked in a colour of their own, and a red mark at the left edge of every
// statement with a breakpoint. A click on a row toggles the breakpoint of its statement, a
// double click runs to it, the right button offers both and clearing all breakpoints.
class SourceView : public Fl_Scroll {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kScrollBarWidth = 18;

  SourceView(int x, int y, int w, int h);
  ~SourceView() override;

  int handle(int event) override;
  // Lays the rows out again when the view changes size, as under a new zoom.
  void resize(int x, int y, int w, int h) override;
  // Rebuilds the listing from the assembler's source map.
  void Update();
  // Marks the rows of the current program counter and scrolls them into view.
  void HighlightCurrentSource();
  // Marks the rows of the instruction at address as the one that failed a check of the machine,
  // in a colour of their own that wins over the current line's; -1 takes the mark away.
  void MarkFailingInstruction(int address);
  // Where the listing is scrolled to.
  int ScrollPosition() const { return yposition(); }
  // Scrolls the listing to a position given by ScrollPosition.
  void ScrollTo(int position);
  // The statement address of a listed row, or -1 when the row belongs to no statement.
  int RowAddress(int row) const;
  // The number the listing shows on the row of the statement at address (from 1), or 0 when the
  // statement is not listed.
  int StatementRowNumber(int address) const;

  MainWindow* main_window;
  Fl_Pack* lines;

 protected:
  // Draws as the scroll area does, then the breakpoint marks over the rows' left edges.
  void draw() override;

 private:
  void AddRow(int position, int number, int address);
  // A row's height and the scroll bar's width at the current zoom.
  int RowHeight() const;
  int ScrollBarWidth() const;
  // The listed row under the pointer, or -1.
  int RowAtPointer() const;
  // A click toggles the row's breakpoint; the second click of a double click takes that back
  // and runs to the row instead.
  void ClickRow(int row, bool second_click);
  void ShowRowMenu(int row);
  void DrawBreakpointMarks();
  // The rows made from the statement and label at address, in row order.
  std::vector<int> RowsAt(int address) const;
  // Gives a row the colours of its marks: failing over current over none.
  void PaintRow(int row);

  // Rows by the source position they were made from, and the rows marked now: marking the
  // current line costs the same however long the listing is.
  std::unordered_map<int, std::vector<int>> rows_by_position_;
  std::vector<int> marked_rows_;
  std::vector<int> failing_rows_;
  // By row: the address of the statement it stands for, or -1.
  std::vector<int> row_addresses_;
};
