#include "machine/CPU.h"

void CPU::Fail(MachineCheck check, int detail) {
  const MachineCheckInfo* info = machine_check_info(check);
  if (!info) return;
  // Only the first failure is told: later ones follow from it.
  if (error_code == 0) {
    if (journal_) journal_->KeepError(error_check, error_detail, error_instruction);
    error_check = check;
    error_detail = detail;
    error_instruction = instruction_address;
  }
  Error(info->code);
}
