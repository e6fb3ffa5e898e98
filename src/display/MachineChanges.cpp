/*
 * Resets the marks, either to nothing changed once a view has presented them or to everything
 * changed when it must draw afresh.
 */
#include "display/MachineChanges.h"

void MachineChanges::Presented() {
  registers_changed_[0] = registers_changed_[1] = 0;
  memory_changed_ = numbers_changed_ = marks_changed_ = instructions_finished_ = ran_ = false;
  // An empty range: the next video write pulls both bounds to its own.
  video_low_ = kVideoEnd;
  video_high_ = 0;
}

void MachineChanges::ShowAfresh(unsigned char compare) {
  latest_written_[0] = latest_written_[1] = -1;
  lit_compare_ = compare;
  read_ = write_ = End{};
  running_ = false;
  MarkAll();
}

void MachineChanges::MarkAll() {
  registers_changed_[0] = registers_changed_[1] = 0xff;
  memory_changed_ = numbers_changed_ = marks_changed_ = instructions_finished_ = true;
  video_low_ = 0;
  video_high_ = kVideoEnd;
}
