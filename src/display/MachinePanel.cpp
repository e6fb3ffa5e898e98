/*
 * Takes a snapshot of the machine for the indicator column. Register values and the error light
 * come from the CPU, while the written marks, the comparison lights and the EXEC light come from
 * the recorded changes, so both arguments must describe the same moment.
 */
#include "display/MachinePanel.h"

#include <cstdio>

#include "machine/CPU.h"

void integer_register_text(int value, char (&text)[MachinePanel::kTextSize]) {
  std::snprintf(text, sizeof text, "%d", value);
}

void float_register_text(float value, char (&text)[MachinePanel::kTextSize]) {
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
}

MachinePanel MachinePanel::Of(const CPU& cpu, const MachineChanges& changes) {
  using Place = MachineObserver::Place;
  MachinePanel panel;
  // This is -1 when no write is marked, which equals no n below, so no register is shown marked.
  const int int_written = changes.latest_written(Place::kIntRegister);
  const int float_written = changes.latest_written(Place::kFloatRegister);
  for (int n = 0; n < kRegisters; ++n) {
    integer_register_text(cpu.int_registers[n], panel.integers[n].text);
    panel.integers[n].written = n == int_written;
    float_register_text(cpu.float_registers[n], panel.floats[n].text);
    panel.floats[n].written = n == float_written;
  }
  integer_register_text(cpu.sp, panel.stack_pointer);
  integer_register_text(cpu.pc, panel.program_counter);
  // Before any comparison the value is -1 and all three lights stay dark.
  panel.less = changes.lit_compare() == MachineChanges::kLess;
  panel.equal = changes.lit_compare() == MachineChanges::kEqual;
  panel.greater = changes.lit_compare() == MachineChanges::kGreater;
  panel.error = cpu.error_code != 0;
  panel.executing = changes.running();
  return panel;
}
