#include <cstring>

#include "machine/CPU.h"
#include "machine/InstructionSet.h"
#include "machine/RegisterNumber.h"

// Operand tails and the resolution of an operand into a value or a destination. The reads of a
// source go through the bounds-tested accessors, so they record the access and yield 0 after an
// address error; a destination is bounds-tested here and written by the instruction itself.

namespace {
constexpr int kTwoOperandTail = 5;  // register byte and operand value

// Whether a tail of this many bytes starting at address lies wholly in memory.
inline bool tail_fits(int address, int length) {
  return static_cast<unsigned>(address) <= static_cast<unsigned>(CPU::kMemorySize - length);
}

inline bool writable(int address) {
  return static_cast<unsigned>(address) <= static_cast<unsigned>(CPU::kLastWordAddress);
}
}  // namespace

void CPU::GetTwoArguments(char* reg, int* value) {
  // Step fetches only instructions that lie wholly in memory; this keeps any other caller inside
  // memory as well.
  if (!tail_fits(pc, kTwoOperandTail)) {
    Fail(MachineCheck::kInstructionPastMemory, pc);
    *reg = 0;
    *value = 0;
    return;
  }
  *reg = static_cast<char>(memory[pc]);
  ++pc;
  ShowProgramCounter();
  GetOneArgument(value);
}

int CPU::GetResolvedValue(char scheme, int value) {
  switch (scheme) {
    case kImmediate:
      return value;
    case kIndirect:
    case kLabelIndirect:
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return IMemory(IMemory(value));
    case kRegisterScheme:
      if (!register_number_ok(*this, value)) return 0;
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kIntRegister, value);
      return int_registers[value];
    case kDirect:
    case kLabelScheme:
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return IMemory(value);
    case kRegisterIndirect:
      if (!register_number_ok(*this, value)) return 0;
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return IMemory(int_registers[value]);
    case kLabelAddress:
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return value;
    case kStackPointerScheme:
      return sp;
    default:  // scheme digit 9 reads as 0
      return 0;
  }
}

float CPU::FGetValue(char scheme, int value) {
  switch (scheme) {
    case kImmediate: {
      float bits;
      std::memcpy(&bits, &value, sizeof bits);
      return bits;
    }
    case kIndirect:
    case kLabelIndirect:
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return FMemory(IMemory(value));
    case kRegisterScheme:
      if (!register_number_ok(*this, value)) return 0.0f;
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kFloatRegister, value);
      return float_registers[value];
    case kDirect:
    case kLabelScheme:
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return FMemory(value);
    case kRegisterIndirect:
      // The address comes from the integer register of that number.
      if (!register_number_ok(*this, value)) return 0.0f;
      if (observer_) observer_->ReadFrom(MachineObserver::Place::kMemory, 0);
      return FMemory(int_registers[value]);
    case kStackPointerScheme:
      Fail(MachineCheck::kStackPointerFloatSource);
      return 0.0f;
    default:  // a label address is no float; scheme digit 9 reads as 0.0
      return 0.0f;
  }
}

namespace {
// The destination of the two files differs only in the register it names.
Destination resolve_destination(CPU& cpu, char scheme, int value, Destination::Kind register_kind) {
  MachineObserver* observer = cpu.observer();
  Destination place;
  int address;
  switch (scheme) {
    case kRegisterScheme:
      if (!register_number_ok(cpu, value)) return place;
      if (observer) {
        observer->WrittenTo(register_kind == Destination::kIntRegister
                                ? MachineObserver::Place::kIntRegister
                                : MachineObserver::Place::kFloatRegister,
                            value);
      }
      place.kind = register_kind;
      place.index = value;
      return place;
    case kIndirect:
    case kLabelIndirect:
      if (!writable(value)) {
        cpu.Fail(MachineCheck::kMemoryRead, value);
        return place;
      }
      std::memcpy(&address, cpu.memory + value, sizeof address);
      if (!writable(address)) {
        cpu.Fail(MachineCheck::kMemoryWrite, address);
        return place;
      }
      cpu.last_read = value;
      break;
    case kDirect:
    case kLabelScheme:
      address = value;
      if (!writable(address)) {
        cpu.Fail(MachineCheck::kMemoryWrite, address);
        return place;
      }
      break;
    case kRegisterIndirect:
      if (!register_number_ok(cpu, value)) return place;
      address = cpu.int_registers[value];
      if (!writable(address)) {
        cpu.Fail(MachineCheck::kMemoryWrite, address);
        return place;
      }
      break;
    case kStackPointerScheme:
      cpu.Fail(MachineCheck::kStackPointerDestination);
      return place;
    default:  // immediate, label address and scheme digit 9 name no place
      return place;
  }
  cpu.last_write = cpu.last_access = address;
  if (observer) {
    observer->MemoryAccessed(address);
    observer->WrittenTo(MachineObserver::Place::kMemory, 0);
  }
  place.kind = Destination::kMemory;
  place.index = address;
  return place;
}
}  // namespace

Destination CPU::GetAddress(char scheme, int value) {
  return resolve_destination(*this, scheme, value, Destination::kIntRegister);
}

Destination CPU::FGetAddress(char scheme, int value) {
  return resolve_destination(*this, scheme, value, Destination::kFloatRegister);
}
