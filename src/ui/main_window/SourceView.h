#pragma once

#include <FL/Fl_Scroll.H>

#include <unordered_map>
#include <vector>

class Fl_Pack;
class MainWindow;

// The listing of the assembled program: one numbered row per label and statement, in address
// order, with the rows of the current program counter marked.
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

  MainWindow* main_window;
  Fl_Pack* lines;

 protected:
  // Scrolls to the position the latest marking asked for, then draws as the scroll area does.
  void draw() override;

 private:
  void AddRow(int position, int number);
  // A row's height and the scroll bar's width at the current zoom.
  int RowHeight() const;
  int ScrollBarWidth() const;

  // Rows by the source position they were made from, and the rows marked now: marking the
  // current line costs the same however long the listing is.
  std::unordered_map<int, std::vector<int>> rows_by_position_;
  std::vector<int> marked_rows_;
  // Moving the listing touches every row, so it waits for the next draw; -1 when none is due.
  int pending_scroll_ = -1;
};
