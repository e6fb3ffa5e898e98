#include <FL/Fl.H>
#include <unistd.h>

#include "machine/CPU.h"
#include "machine/ExecutionControl.h"
#include "machine/InstructionSet.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"
#include "ui/memory_inspector/MemoryView.h"

namespace {
constexpr unsigned kHaltedPauseMicroseconds = 100000;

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
inline bool register_byte_ok(const CPU& cpu, const InstructionInfo& info) {
  if (info.form != InstructionForm::kTwoOperand) return true;
  return static_cast<unsigned char>(cpu.memory[cpu.pc + 2]) < CPU::kRegisterCount;
}
}  // namespace

int CPU::Step() {
  int result = 0;
  if (halted) {
    usleep(kHaltedPauseMicroseconds);  // a driver still calling a halted machine just idles
  } else if (pc < program_start || pc > program_end) {
    Fail(MachineCheck::kProgramCounterOutsideProgram, pc);
  } else {
    if (main_window) Running(1);  // a windowless run has no indicator and no event pump
    last_write = last_read = -1;
    if (main_window) {
      main_window->read_widget = main_window->write_widget = nullptr;
      main_window->access_cell = -1;
    }

    // pc, the bad instruction's address, stays for the user to see on every illegal case.
    instruction_address = pc;
    if (static_cast<unsigned>(pc) > static_cast<unsigned>(kMemorySize - 2)) {
      Fail(MachineCheck::kInstructionPastMemory, pc);  // not even the operation word fits
    } else {
      int word = memory[pc] | memory[pc + 1] << 8;
      int number = word / 10;
      const InstructionInfo* info = instruction_info(number);
      if (!info) {
        Fail(MachineCheck::kIllegalInstruction, number);
      } else if (number == kEndInstruction) {
        result = 1;
      } else if (static_cast<unsigned>(pc) >
                 static_cast<unsigned>(kMemorySize - instruction_length(info->form))) {
        Fail(MachineCheck::kInstructionPastMemory, pc);
      } else if (!register_byte_ok(*this, *info)) {
        Fail(MachineCheck::kIllegalRegister, memory[pc + 2]);
      } else {
        pc += 2;
        ShowProgramCounter();
        dispatch(*this, *info, static_cast<char>(word - 10 * number));
      }
    }

    if (main_window) {
      main_window->redraw();
      if (main_window->source_view) {
        main_window->source_view->HighlightCurrentSource();
        main_window->source_view->redraw();
      }
      if (main_window->memory_view) main_window->memory_view->redraw();
    }
    if (delay > 0) usleep(delay_microseconds(delay));
  }
  if (main_window) Running(0);
  return result;
}

void CPU::Execute() {
  Initialize();
  // The run driver lives on the window's event loop; a program that cannot start has no run.
  if (!main_window || halted) return;
  Fl::remove_timeout(cpu_execute, main_window);
  Fl::add_timeout(0.0, cpu_execute, main_window);
}

void CPU::Resume() {
  halted = 0;
  if (!main_window) return;
  Fl::remove_timeout(cpu_execute, main_window);
  Fl::add_timeout(0.0, cpu_execute, main_window);
}
