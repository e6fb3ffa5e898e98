#pragma once

#include "display/MachineChanges.h"

// The data-flow arrow of the last instruction: from the place it read to the place it wrote, red
// when it read memory, blue when it wrote memory, green between registers. Its memory end lies at
// the grid's row of the access, or just above or below the grid when that address is not shown.
struct DataFlowArrow {
  enum class Colour { kFromMemory, kToMemory, kBetweenRegisters };
  enum class MemoryEnd { kNone, kRow, kAbove, kBelow };

  bool shown = false;
  MachineChanges::End from;
  MachineChanges::End to;
  Colour colour = Colour::kBetweenRegisters;
  MemoryEnd memory_end = MemoryEnd::kNone;
  int row = -1;  // the grid row of a kRow memory end

  // access_row: the grid's row of its marked access, or -1; access_address: the address the
  // instruction reached last, placed against the grid's rows from first_address.
  static DataFlowArrow Of(const MachineChanges::End& read, const MachineChanges::End& write,
                          int access_row, int access_address, int first_address, int rows);

  bool operator==(const DataFlowArrow& o) const {
    return shown == o.shown && (!shown || (from == o.from && to == o.to && colour == o.colour &&
                                           memory_end == o.memory_end && row == o.row));
  }
  bool operator!=(const DataFlowArrow& o) const { return !(*this == o); }
};
