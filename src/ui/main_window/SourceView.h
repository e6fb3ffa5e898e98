#pragma once

#include <FL/Fl_Scroll.H>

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
  // Rebuilds the listing from the assembler's source map.
  void Update();
  // Marks the rows of the current program counter and scrolls them into view.
  void HighlightCurrentSource();

  MainWindow* main_window;
  Fl_Pack* lines;
};
