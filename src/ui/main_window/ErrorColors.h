#pragma once

#include <FL/Enumerations.H>

// The colours of a run-time error in the main window. The failing instruction's row, in the
// listing and the grid, stays apart from the yellow of the current line and the red of a
// breakpoint; the explanation below the PC output is a darker shade of it, so the two go together.
constexpr Fl_Color kFailingRowColor = 0x9C009C00;        // (156, 0, 156)
constexpr Fl_Color kErrorExplanationColor = 0x40004000;  // (64, 0, 64)
