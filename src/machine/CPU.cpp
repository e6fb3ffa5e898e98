#include "machine/CPU.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
// What cleared memory holds, to compare a mapped page with.
constexpr unsigned char kZeros[4096] = {};

bool all_zero(const unsigned char* bytes, std::size_t length) {
  for (std::size_t at = 0; at < length; at += sizeof kZeros) {
    if (std::memcmp(bytes + at, kZeros, std::min(sizeof kZeros, length - at)) != 0) return false;
  }
  return true;
}
}  // namespace

CPU::CPU(MachineObserver* observer)
    : memory_block_(static_cast<unsigned char*>(std::calloc(kMemorySize, 1))),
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
      compare(0),
      error_code(0),
      error_check(MachineCheck::kNone),
      error_detail(0),
      error_instruction(-1),
      instruction_address(-1),
      observer_(observer) {
  if (!memory) throw std::bad_alloc();
  pc = program_start;
  ShowProgramCounter();
}

// Clearing costs what the last program touched, and keeps the pages it touched for the next one:
// mincore tells which pages of memory are mapped; a mapped page is cleared only when it holds a
// byte other than zero, so a page that is only read is left alone. A page that is not mapped reads
// as zeros already unless it was swapped out, so those go back to the system, which hands them out
// zeroed when they are next touched; for pages never touched that costs next to nothing. The bytes
// before the first and after the last whole page are cleared here.
void CPU::ClearMemory() {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + kMemorySize) / page * page;
  const std::size_t pages = last > first ? (last - first) / page : 0;
  unsigned char mapped[kMemorySize / 4096 + 1];
  if (pages == 0 || pages > sizeof mapped ||
      mincore(reinterpret_cast<void*>(first), last - first, mapped) != 0) {
    std::memset(memory, 0, kMemorySize);
    return;
  }
  std::memset(memory, 0, first - start);
  std::memset(memory + (last - start), 0, start + kMemorySize - last);
  std::size_t unmapped_from = pages;  // the first page of the current stretch of unmapped ones
  for (std::size_t n = 0; n <= pages; ++n) {
    const bool is_mapped = n < pages && (mapped[n] & 1) != 0;
    if (n < pages && !is_mapped) {
      if (unmapped_from == pages) unmapped_from = n;
      continue;
    }
    if (unmapped_from != pages) {
      void* from = reinterpret_cast<void*>(first + unmapped_from * page);
      const std::size_t length = (n - unmapped_from) * page;
      if (madvise(from, length, MADV_DONTNEED) != 0) std::memset(from, 0, length);
      unmapped_from = pages;
    }
    if (!is_mapped) continue;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(first + n * page);
    if (!all_zero(bytes, page)) std::memset(bytes, 0, page);
  }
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
  if (observer_) observer_->MemoryAccessed(address);
  return value;
}

void CPU::IMemory(int address, int value) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  WriteMemory(address, &value, sizeof value);
  last_access = last_write = address;
  if (observer_) observer_->MemoryAccessed(address);
}

float CPU::FMemory(int address) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryRead, address);
    return 0.0f;
  }
  float value;
  std::memcpy(&value, memory + address, sizeof value);
  last_access = last_read = address;
  if (observer_) observer_->MemoryAccessed(address);
  return value;
}

void CPU::FMemory(int address, float value) {
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  WriteMemory(address, &value, sizeof value);
  last_access = last_write = address;
  if (observer_) observer_->MemoryAccessed(address);
}

char CPU::BMemory(int address) {
  if (beyond(address, kLastByteAddress)) {
    Fail(MachineCheck::kMemoryRead, address);
    return 0;
  }
  last_access = last_read = address;
  if (observer_) observer_->MemoryAccessed(address);
  return static_cast<char>(memory[address]);
}

void CPU::BMemory(int address, char value) {
  // A one-byte write shares the 4-byte bound.
  if (beyond(address, kLastWordAddress)) {
    Fail(MachineCheck::kMemoryWrite, address);
    return;
  }
  WriteMemory(address, &value, 1);
  last_access = last_write = address;
  if (observer_) observer_->MemoryAccessed(address);
}

// --- Register setters ---

namespace {
inline bool valid_register(char reg) {
  return reg >= 0 && reg < CPU::kRegisterCount;
}
}  // namespace

void CPU::InitIntegerRegister(char reg, int value) {
  if (!valid_register(reg)) return;
  int_registers[static_cast<int>(reg)] = value;
  last_int_written = -1;
  if (observer_) observer_->RegisterInitialized(MachineObserver::Place::kIntRegister, reg);
}

void CPU::InitFloatRegister(char reg, float value) {
  if (!valid_register(reg)) return;
  float_registers[static_cast<int>(reg)] = value;
  last_float_written = -1;
  if (observer_) observer_->RegisterInitialized(MachineObserver::Place::kFloatRegister, reg);
}

void CPU::LoadFloatRegister(char reg, float value) {
  if (!valid_register(reg)) return;
  if (journal_) journal_->KeepFloatRegister(reg, float_registers[static_cast<int>(reg)]);
  float_registers[static_cast<int>(reg)] = value;
  last_float_written = reg;
  if (observer_) observer_->RegisterWritten(MachineObserver::Place::kFloatRegister, reg);
}

// --- Displays ---

void CPU::ShowStackPointer() {
  if (observer_) observer_->StackPointerShown(sp);
  // Shown before it is tested, so an out-of-range stack pointer is visible.
  if (sp < kStackBottom) Fail(MachineCheck::kStackUnderflow, sp);
  if (sp > kStackTop) Fail(MachineCheck::kStackOverflow, sp);
}

void CPU::Running(int state) {
  if (observer_) observer_->Running(state == 1);
}

// --- Machine status ---

void CPU::Halt() {
  halted = 1;
  if (observer_) observer_->Halted();
}

// The machine halts on every error, watched or not; the first code is kept for a report.
void CPU::Error(int code) {
  if (code != 0) {
    halted = 1;
    if (error_code == 0) error_code = code;
  } else {
    error_code = 0;
    error_check = MachineCheck::kNone;
    instruction_address = -1;
  }
  if (observer_) observer_->ErrorRaised(code);
}

void CPU::Initialize() {
  halted = 0;
  compare = 0;
  started = 1;
  pc = program_start;
  ShowProgramCounter();
  sp = kStackBottom;
  ShowStackPointer();
  std::memset(memory, 0, kVideoSize);
  // A new run has touched nothing yet: the marks of the last one go.
  last_read = last_write = -1;
  if (observer_) observer_->MarksCleared();
  for (char n = 0; n < kRegisterCount; ++n) {
    InitIntegerRegister(n, 0);
    InitFloatRegister(n, 0.0f);
  }
  Error(0);
  // A program that starts past the last address an instruction may start at cannot run: its
  // error, raised above, is raised again once the indicator is cleared, so that it shows.
  if (static_cast<unsigned>(pc) > static_cast<unsigned>(kLastProgramCounter))
    Fail(MachineCheck::kProgramCounterOutsideMemory, pc);
  ShowCompare();
  if (journal_) journal_->Clear();  // a fresh start: nothing to go back to
  if (observer_) observer_->Initialized();
}
