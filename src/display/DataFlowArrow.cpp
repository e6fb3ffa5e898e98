/*
 * Turns the ends of the last instruction's read and write into one arrow, which stays hidden when
 * an end is unmarked, both are equal or both lie in memory.
 */
#include "display/DataFlowArrow.h"

DataFlowArrow DataFlowArrow::Of(const MachineChanges::End& read, const MachineChanges::End& write,
                                int access_row, int access_address, int first_address, int rows) {
  using Place = MachineObserver::Place;
  DataFlowArrow arrow;
  // An instruction that read and wrote the same place draws nothing.
  if (!read.marked || !write.marked || read == write) return arrow;
  const bool from_memory = read.place == Place::kMemory;
  const bool to_memory = write.place == Place::kMemory;
  if (from_memory && to_memory) return arrow;
  arrow.shown = true;
  arrow.from = read;
  arrow.to = write;
  arrow.colour = from_memory ? Colour::kFromMemory
                 : to_memory ? Colour::kToMemory
                             : Colour::kBetweenRegisters;
  if (!from_memory && !to_memory) return arrow;
  // Without a marked row, the distance from the first address decides: from 100 with 32 rows, 105
  // gives row 5, 90 gives -10 (above) and 140 gives 40 (below).
  const int row = access_row >= 0 ? access_row : access_address - first_address;
  if (row >= 0 && row < rows) {
    arrow.memory_end = MemoryEnd::kRow;
    arrow.row = row;
  } else {
    arrow.memory_end = row < 0 ? MemoryEnd::kAbove : MemoryEnd::kBelow;
  }
  return arrow;
}
