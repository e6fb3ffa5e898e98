#pragma once

#include <string>

#include "GuiTestSupport.h"

class MainWindow;

// A loop that counts A from 1 to 3 and stores it at 20000 on each pass. Assembled alone: load at
// 10000, add (at :loop) at 10007, store at 10014, cmp at 10021, iflt at 10028, end at 10034.
extern const char* const kCountingLoop;

// The simulator with a program assembled from source text through the real "Assemble" button,
// driven by the listing, the buttons and the keys as a user drives it.
class DebuggingTest : public SimulatorTest {
 protected:
  void SetUp() override;

  // Assembles the text; fails the test on an assembler message.
  void Assemble(const std::string& source);
  // The listing row whose text contains `text`, or -1.
  int RowOf(const std::string& text) const;
  // A press and release of a mouse button on a listing row; clicks = 1 makes it a double click.
  void ClickRow(int row, int clicks = 0, int button = 1);
  // Opens the row's menu with the right mouse button and presses Down `downs` times, then Enter:
  // the menu skips the entries that cannot be chosen, so this picks the `downs`-th of those that
  // can. With no Down it closes the menu with Escape.
  void ChooseFromRowMenu(int row, int downs);
  // A key pressed in the main window, with the focus on `focus` (the memory grid when null).
  void Key(int key, int state = 0, Fl_Widget* focus = nullptr);
  // Presses Execute or Resume and waits until the run stops or ends.
  void RunAndWait(Fl_Widget* button);
  void StepOnce();
  // Whether the window shows the buttons of a stopped run: what Stop leaves.
  bool ShowsStopButtons() const;
  // The colour drawn at the left edge of a listing row.
  Rgb RowEdge(int row);
  // The red of a breakpoint's mark.
  static constexpr Rgb kBreakpointRed{255, 0, 0};
  // The 32-bit number stored at the address.
  int WordAt(int address) const;
};
