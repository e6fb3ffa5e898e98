#include <climits>
#include <cmath>
#include <cstring>

#include "machine/CPU.h"
#include "machine/RegisterNumber.h"

// The 42 instructions. Each resolves its operand first and only then reads its register
// operand, so a failed read (error, value 0) or a source that is the register itself is seen in
// that order. Integer arithmetic wraps around in 32-bit two's complement.

namespace {
inline int wrapping_add(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int wrapping_sub(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
inline int wrapping_mul(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

inline int sign_extended_byte(int value) {
  return static_cast<signed char>(static_cast<unsigned char>(value));
}

// 0 equal, 1 greater, 255 less: the comparison result read as a signed byte.
inline unsigned char compare_code(int difference) {
  return difference == 0 ? 0 : difference > 0 ? 1 : 255;
}

// Truncation toward zero; values outside the 32-bit range and NaN give the most negative int.
inline int truncated(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(value);
}
}  // namespace

void CPU::Load(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, source);
}

void CPU::BLoad(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, sign_extended_byte(source));
}

void CPU::FLoad(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, source);
}

void CPU::Store(char scheme, char reg, int value) {
  Destination place = GetAddress(scheme, value);
  if (place.kind == Destination::kNone || !register_number_ok(*this, reg)) return;
  int word = int_registers[static_cast<int>(reg)];
  if (place.kind == Destination::kMemory) WriteMemory(place.index, &word, sizeof word);
  if (observer_) observer_->ReadFrom(MachineObserver::Place::kIntRegister, reg);
  if (place.kind == Destination::kIntRegister) LoadIntegerRegister(place.index, word);
}

void CPU::BStore(char scheme, char reg, int value) {
  Destination place = GetAddress(scheme, value);
  if (place.kind == Destination::kNone || !register_number_ok(*this, reg)) return;
  int word = int_registers[static_cast<int>(reg)];
  if (place.kind == Destination::kMemory) {
    const unsigned char byte = static_cast<unsigned char>(word);
    WriteMemory(place.index, &byte, 1);
  }
  if (observer_) observer_->ReadFrom(MachineObserver::Place::kIntRegister, reg);
  // Into a register the setter writes the whole source register, as it shows it.
  if (place.kind == Destination::kIntRegister) LoadIntegerRegister(place.index, word);
}

void CPU::FStore(char scheme, char reg, int value) {
  Destination place = FGetAddress(scheme, value);
  if (place.kind == Destination::kNone || !register_number_ok(*this, reg)) return;
  float number = float_registers[static_cast<int>(reg)];
  if (place.kind == Destination::kMemory) WriteMemory(place.index, &number, sizeof number);
  if (observer_) observer_->ReadFrom(MachineObserver::Place::kFloatRegister, reg);
  if (place.kind == Destination::kFloatRegister) LoadFloatRegister(place.index, number);
}

void CPU::Add(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, wrapping_add(source, int_registers[static_cast<int>(reg)]));
}

void CPU::FAdd(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, source + float_registers[static_cast<int>(reg)]);
}

void CPU::Sub(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, wrapping_sub(int_registers[static_cast<int>(reg)], source));
}

void CPU::FSub(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, float_registers[static_cast<int>(reg)] - source);
}

void CPU::Mult(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, wrapping_mul(source, int_registers[static_cast<int>(reg)]));
}

void CPU::FMult(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, source * float_registers[static_cast<int>(reg)]);
}

void CPU::Div(char scheme, char reg, int value) {
  int divisor = GetValue(scheme, value);
  if (divisor == 0) {
    Fail(MachineCheck::kDivisionByZero);
    return;
  }
  if (!register_number_ok(*this, reg)) return;
  int dividend = int_registers[static_cast<int>(reg)];
  // The one quotient that does not fit, INT_MIN / -1, wraps around to INT_MIN like a negation.
  LoadIntegerRegister(reg, divisor == -1 ? wrapping_sub(0, dividend) : dividend / divisor);
}

void CPU::FDiv(char scheme, char reg, int value) {
  float divisor = FGetValue(scheme, value);
  if (divisor == 0.0f) {  // true for -0.0 as well; a NaN divisor divides
    Fail(MachineCheck::kDivisionByZero);
    return;
  }
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, float_registers[static_cast<int>(reg)] / divisor);
}

void CPU::Mod(char scheme, char reg, int value) {
  int divisor = GetValue(scheme, value);
  if (divisor == 0) {
    Fail(MachineCheck::kDivisionByZero);
    return;
  }
  if (!register_number_ok(*this, reg)) return;
  int dividend = int_registers[static_cast<int>(reg)];
  // Anything modulo -1 is 0; computing INT_MIN % -1 would trap.
  LoadIntegerRegister(reg, divisor == -1 ? 0 : dividend % divisor);
}

void CPU::Cmp(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (register_number_ok(*this, reg)) {
    compare = compare_code(wrapping_sub(int_registers[static_cast<int>(reg)], source));
  }
  ShowCompare();
}

void CPU::FCmp(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (register_number_ok(*this, reg)) {
    // In double precision the difference of two floats is exact enough to carry the sign of
    // the comparison; NaN (a NaN operand, or the same infinity twice) leaves compare alone.
    double difference =
        static_cast<double>(float_registers[static_cast<int>(reg)]) - static_cast<double>(source);
    if (!std::isnan(difference)) compare = difference == 0.0 ? 0 : difference > 0.0 ? 1 : 255;
  }
  ShowCompare();
}

void CPU::Or(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, source | int_registers[static_cast<int>(reg)]);
}

void CPU::And(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, source & int_registers[static_cast<int>(reg)]);
}

void CPU::XOr(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, source ^ int_registers[static_cast<int>(reg)]);
}

void CPU::Not(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, ~source);
}

// The shifts shift the operand by the register's low five bits and put the result in the
// register.
void CPU::ShiftL(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  int count = int_registers[static_cast<int>(reg)] & 31;
  LoadIntegerRegister(reg, static_cast<int>(static_cast<unsigned>(source) << count));
}

void CPU::ShiftR(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  int count = int_registers[static_cast<int>(reg)] & 31;
  LoadIntegerRegister(reg, source >> count);  // arithmetic: the sign fills in
}

void CPU::Cvt(char scheme, char reg, int value) {
  int source = GetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadFloatRegister(reg, static_cast<float>(source));
}

void CPU::FCvt(char scheme, char reg, int value) {
  float source = FGetValue(scheme, value);
  if (!register_number_ok(*this, reg)) return;
  LoadIntegerRegister(reg, truncated(source));
}

// --- Stack ---

void CPU::Push(char scheme, int value) {
  int source = GetValue(scheme, value);
  IMemory(sp, source);
  KeepStackPointer();
  sp = wrapping_add(sp, 4);
  ShowStackPointer();
}

void CPU::BPush(char scheme, int value) {
  int source = GetValue(scheme, value);
  BMemory(sp, static_cast<char>(source));
  KeepStackPointer();
  sp = wrapping_add(sp, 1);
  ShowStackPointer();
}

void CPU::FPush(char scheme, int value) {
  float source = FGetValue(scheme, value);
  FMemory(sp, source);
  KeepStackPointer();
  sp = wrapping_add(sp, 4);
  ShowStackPointer();
}

void CPU::Pop(char scheme, int value) {
  Destination place = GetAddress(scheme, value);
  if (place.kind == Destination::kNone) return;  // nothing to pop into: the stack stays
  KeepStackPointer();
  sp = wrapping_sub(sp, 4);
  int word = IMemory(sp);
  if (place.kind == Destination::kMemory)
    WriteMemory(place.index, &word, sizeof word);
  else
    LoadIntegerRegister(place.index, word);
  ShowStackPointer();
}

void CPU::BPop(char scheme, int value) {
  Destination place = GetAddress(scheme, value);
  if (place.kind == Destination::kNone) return;
  KeepStackPointer();
  sp = wrapping_sub(sp, 1);
  char byte = BMemory(sp);
  if (place.kind == Destination::kMemory)
    WriteMemory(place.index, &byte, 1);
  else
    LoadIntegerRegister(place.index, byte);  // char is signed: the byte is sign-extended
  ShowStackPointer();
}

void CPU::FPop(char scheme, int value) {
  Destination place = FGetAddress(scheme, value);
  if (place.kind == Destination::kNone) return;
  KeepStackPointer();
  sp = wrapping_sub(sp, 4);
  float number = FMemory(sp);
  if (place.kind == Destination::kMemory)
    WriteMemory(place.index, &number, sizeof number);
  else
    LoadFloatRegister(place.index, number);
  ShowStackPointer();
}

// Saves A..H, then FA..FH at increasing addresses; the stack pointer is checked once, after all
// sixteen writes.
void CPU::Stack() {
  KeepStackPointer();
  for (int n = 0; n < kRegisterCount; ++n) {
    IMemory(sp, int_registers[n]);
    sp = wrapping_add(sp, 4);
  }
  for (int n = 0; n < kRegisterCount; ++n) {
    FMemory(sp, float_registers[n]);
    sp = wrapping_add(sp, 4);
  }
  ShowStackPointer();
}

void CPU::Rest() {
  KeepStackPointer();
  for (int n = kRegisterCount - 1; n >= 0; --n) {
    sp = wrapping_sub(sp, 4);
    LoadFloatRegister(static_cast<char>(n), FMemory(sp));
  }
  for (int n = kRegisterCount - 1; n >= 0; --n) {
    sp = wrapping_sub(sp, 4);
    LoadIntegerRegister(static_cast<char>(n), IMemory(sp));
  }
  ShowStackPointer();
}

// --- Jumps ---

void CPU::IfEq(int target) {
  if (compare == 0) Jmp(target);
}

void CPU::IfGt(int target) {
  if (static_cast<signed char>(compare) > 0) Jmp(target);
}

void CPU::IfLt(int target) {
  if (static_cast<signed char>(compare) < 0) Jmp(target);
}

void CPU::IfNe(int target) {
  if (compare != 0) Jmp(target);
}

void CPU::Jmp(int target) {
  pc = target;
  ShowProgramCounter();
}

// The return address is the instruction after the call: the operand tail left pc there.
void CPU::Call(int target) {
  IMemory(sp, pc);
  KeepStackPointer();
  sp = wrapping_add(sp, 4);
  ShowStackPointer();
  Jmp(target);
}

void CPU::Ret() {
  KeepStackPointer();
  sp = wrapping_sub(sp, 4);
  int address = IMemory(sp);
  ShowStackPointer();
  Jmp(address);
}

// Stops like the Stop button, ready to run the program again from its start with the registers,
// stack and memory as they are.
void CPU::Exit() {
  Halt();
  if (observer_) observer_->Exited();
  pc = program_start;
  ShowProgramCounter();
}
