#include "machine/CPU.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstdio>
#include <cstring>

#include "machine/ExecutionControl.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

CPU::CPU(MainWindow* window)
    : main_window(window),
      memory_block_(new unsigned char[kMemorySize]),
      memory(memory_block_.get()),
      pc(0),
      int_registers{},
      float_registers{},
      sp(kStackBottom),
      program_start(0),
      program_end(0),
      halted(0),
      started(0),
      last_read(-1),
      last_write(-1),
      last_access(-1),
      delay(25),
      compare(0),
      error_code(0),
      error_check(MachineCheck::kNone),
      error_detail(0),
      error_instruction(-1),
      instruction_address(-1) {
  pc = program_start;
  ShowProgramCounter();
  ClearMemory();
}

void CPU::ClearMemory() {
  std::memset(memory, 0, kMemorySize);
}

// --- Memory accessors: one bounds test on the address taken as unsigned, so every negative
// address fails too; then the copy and the access record. ---

namespace {
inline bool beyond(int address, int last) {
  return static_cast<unsigned>(address) > static_cast<unsigned>(last);
}
}  // namespace

int CPU::IMemory(int address) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryRead, address);
    return 0;
  }
  int value;
  std::memcpy(&value, memory + address, sizeof value);
  last_access = last_read = address;
  if (main_window) main_window->access_address = address;
  return value;
}

void CPU::IMemory(int address, int value) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  std::memcpy(memory + address, &value, sizeof value);
  last_access = last_write = address;
  if (main_window) main_window->access_address = address;
}

float CPU::FMemory(int address) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryRead, address);
    return 0.0f;
  }
  float value;
  std::memcpy(&value, memory + address, sizeof value);
  last_access = last_read = address;
  if (main_window) main_window->access_address = address;
  return value;
}

void CPU::FMemory(int address, float value) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  std::memcpy(memory + address, &value, sizeof value);
  last_access = last_write = address;
  if (main_window) main_window->access_address = address;
}

char CPU::BMemory(int address) {
  if (beyond(address, kLastByteAddress)) {
    Fail(MachineCheck::kMemoryRead, address);
    return 0;
  }
  last_access = last_read = address;
  if (main_window) main_window->access_address = address;
  return static_cast<char>(memory[address]);
}

void CPU::BMemory(int address, char value) {
  // A one-byte write shares the 4-byte bound.
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  memory[address] = static_cast<unsigned char>(value);
  last_access = last_write = address;
  if (main_window) main_window->access_address = address;
}

// --- Register setters ---

namespace {
void reset_bank(Fl_Output* const outputs[8]) {
  for (int i = 0; i < 8; ++i) {
    outputs[i]->color(FL_BLACK);
    outputs[i]->textcolor(FL_WHITE);
    outputs[i]->redraw();
  }
}

void highlight(Fl_Output* output) {
  output->color(FL_YELLOW);
  output->textcolor(FL_BLACK);
  output->redraw();
}

inline bool valid_register(char reg) {
  return reg >= 0 && reg < CPU::kRegisterCount;
}
}  // namespace

void CPU::InitIntegerRegister(char reg, int value) {
  if (!valid_register(reg)) return;
  int_registers[static_cast<int>(reg)] = value;
  if (!main_window) return;
  reset_bank(main_window->int_register_outputs);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  main_window->int_register_outputs[static_cast<int>(reg)]->value(text);
  main_window->redraw();
}

void CPU::InitFloatRegister(char reg, float value) {
  if (!valid_register(reg)) return;
  float_registers[static_cast<int>(reg)] = value;
  if (!main_window) return;
  reset_bank(main_window->float_register_outputs);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  main_window->float_register_outputs[static_cast<int>(reg)]->value(text);
  main_window->redraw();
}

void CPU::LoadIntegerRegisterInWindow(char reg, int value) {
  if (!valid_register(reg)) return;
  int_registers[static_cast<int>(reg)] = value;
  if (!main_window) return;
  Fl_Output* output = main_window->int_register_outputs[static_cast<int>(reg)];
  reset_bank(main_window->int_register_outputs);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  output->value(text);
  highlight(output);
  main_window->write_widget = output;
  main_window->redraw();
}

void CPU::LoadFloatRegister(char reg, float value) {
  if (!valid_register(reg)) return;
  float_registers[static_cast<int>(reg)] = value;
  if (!main_window) return;
  Fl_Output* output = main_window->float_register_outputs[static_cast<int>(reg)];
  reset_bank(main_window->float_register_outputs);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  output->value(text);
  highlight(output);
  main_window->write_widget = output;
  main_window->redraw();
}

// --- Displays ---

void CPU::ShowProgramCounterInWindow() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", pc);
  main_window->pc_output->value(text);
  main_window->redraw();
}

void CPU::ShowStackPointer() {
  if (main_window) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", sp);
    main_window->sp_output->value(text);
    main_window->redraw();
  }
  // Shown before it is tested, so an out-of-range stack pointer is visible.
  if (sp < kStackBottom) Fail(MachineCheck::kStackUnderflow, sp);
  if (sp > kStackTop) Fail(MachineCheck::kStackOverflow, sp);
}

void CPU::ShowCompareInWindow() {
  Fl_Box* lt = main_window->lt_box;
  Fl_Box* eq = main_window->eq_box;
  Fl_Box* gt = main_window->gt_box;
  if (lt && eq && gt) {
    if (compare == 0 || compare == 255 || compare == 1) {
      lt->color(compare == 255 ? FL_GREEN : FL_BLACK);
      eq->color(compare == 0 ? FL_GREEN : FL_BLACK);
      gt->color(compare == 1 ? FL_GREEN : FL_BLACK);
    }
    lt->redraw();
    eq->redraw();
    gt->redraw();
  }
  main_window->redraw();
}

void CPU::Running(int state) {
  if (!main_window) return;
  main_window->exec_box->color(state == 1 ? FL_GREEN : FL_BLACK);
  main_window->exec_box->redraw();
  main_window->redraw();
  // A fast run pumps at most once per millisecond: still prompt for a click on Stop, without an
  // event-loop turn for every instruction.
  if (main_window->EventPumpDue()) Fl::check();
}

// --- Machine status ---

void CPU::Halt() {
  halted = 1;
  if (main_window) Fl::remove_timeout(cpu_execute, main_window);
  Running(0);
}

void CPU::Error(int code) {
  // The machine halts on every error, with or without a window; only the indicator and the
  // buttons need one.
  if (code != 0) {
    halted = 1;
    if (error_code == 0) error_code = code;
  } else {
    error_code = 0;
    error_check = MachineCheck::kNone;
    instruction_address = -1;
  }
  if (!main_window || !main_window->err_box) return;
  if (code != 0) {
    main_window->err_box->color(FL_RED);
    Halt();
    stop_cb(nullptr, main_window);
    main_window->step_button->deactivate();  // also cancels a held Step's auto-repeat
  } else {
    main_window->err_box->color(FL_BLACK);
  }
  main_window->err_box->redraw();
  main_window->redraw();
}

void CPU::Initialize() {
  halted = 0;
  compare = 0;
  started = 1;
  if (main_window && main_window->memory_region)
    main_window->memory_region->user_address = program_start;
  pc = program_start;
  ShowProgramCounter();
  sp = kStackBottom;
  ShowStackPointer();
  if (main_window) {
    main_window->ClearScreen();
  } else {
    std::memset(memory, 0, kVideoSize);
  }
  for (char n = 0; n < kRegisterCount; ++n) {
    InitIntegerRegister(n, 0);
    InitFloatRegister(n, 0.0f);
  }
  if (main_window) {
    main_window->address_input->redraw();
    if (main_window->memory_region) main_window->memory_region->redraw();
    main_window->redraw();
  }
  Error(0);
  // A program that starts past the last address an instruction may start at cannot run: its
  // error, raised above, is raised again once the indicator is cleared, so that it shows.
  if (static_cast<unsigned>(pc) > static_cast<unsigned>(kLastProgramCounter))
    Fail(MachineCheck::kProgramCounterOutsideMemory, pc);
  ShowCompare();
}
