/*
 * Supplies the default way of taking a whole-instruction report: tell_one_by_one gets this same
 * object, so its own overrides receive the parts.
 */
#include "machine/MachineObserver.h"

#include "machine/InstructionReport.h"

void MachineObserver::InstructionRan(const InstructionReport& report) {
  tell_one_by_one(*this, report);
}
