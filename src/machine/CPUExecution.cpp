#include "machine/CPU.h"
#include "machine/InstructionSet.h"

namespace {
// Executes one decoded instruction; pc already points past its operation word.
inline void dispatch(CPU& cpu, const InstructionInfo& info, char scheme) {
  switch (info.form) {
    case InstructionForm::kTwoOperand: {
      char reg;
      int value;
      cpu.GetTwoArguments(&reg, &value);
      (cpu.*info.two_operand)(scheme, reg, value);
      break;
    }
    case InstructionForm::kOneOperand: {
      int value;
      cpu.GetOneArgument(&value);
      if (info.jump)
        (cpu.*info.jump)(value);
      else
        (cpu.*info.one_operand)(scheme, value);
      break;
    }
    case InstructionForm::kNoOperand:
      (cpu.*info.no_operand)();
      break;
  }
}

// A register byte outside 0..7 makes the whole instruction illegal.
inline bool register_byte_ok(const DecodedInstruction& instruction) {
  if (instruction.info->form != InstructionForm::kTwoOperand) return true;
  return static_cast<unsigned>(instruction.reg) < CPU::kRegisterCount;
}
}  // namespace

int CPU::PlainStep() {
  if (halted) return 0;  // a halted machine executes nothing
  if (journal_) {
    journal_->StepStarting(pc, compare, started, error_code, instruction_address, last_read,
                           last_write, last_access);
  }
  if (observer_) observer_->InstructionStarting(*this);
  int result = 0;
  if (pc < program_start || pc > program_end) {
    Fail(MachineCheck::kProgramCounterOutsideProgram, pc);
  } else {
    if (observer_) Running(1);
    last_write = last_read = -1;
    if (observer_) observer_->MarksCleared();

    // pc, the bad instruction's address, stays for the user to see on every illegal case.
    instruction_address = pc;
    const DecodedInstruction instruction = decode_instruction(memory, pc);
    const InstructionInfo* info = instruction.info;
    if (!instruction.has_word) {
      Fail(MachineCheck::kInstructionPastMemory, pc);  // not even the operation word fits
    } else if (!info) {
      Fail(MachineCheck::kIllegalInstruction, instruction_number(instruction.word));
    } else if (info->number == kEndInstruction) {
      result = 1;
    } else if (!instruction.complete) {
      Fail(MachineCheck::kInstructionPastMemory, pc);
    } else if (!register_byte_ok(instruction)) {
      Fail(MachineCheck::kIllegalRegister, static_cast<unsigned char>(instruction.reg));
    } else {
      pc += 2;
      ShowProgramCounter();
      dispatch(*this, *info, static_cast<char>(instruction.scheme));
    }

    if (observer_) observer_->InstructionFinished();
  }
  if (observer_) Running(0);
  return result;
}

// The run itself is paced by whoever drives the machine; these set it up.
void CPU::Execute() {
  Initialize();
}

void CPU::Resume() {
  halted = 0;
}
