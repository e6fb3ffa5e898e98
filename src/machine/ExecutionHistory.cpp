#include "machine/ExecutionHistory.h"

#include <algorithm>
#include <cstring>

#include "machine/CPU.h"

namespace {
// What a record holds, in the top byte of its tag.
enum Kind : std::uint32_t {
  kEntry = 1,  // opens an entry: the flags in the tag, the old program counter as value
  kWord,       // four old memory bytes at the address in the tag
  kByte,       // one old memory byte
  kIntRegister,
  kFloatRegister,
  kStackPointer,
  kLastRead,
  kLastWrite,
  kLastAccess,
};

constexpr std::uint32_t kPayloadMask = 0xFFFFFF;
// The largest entry (stack: sixteen words, sixteen registers, the pointer and the marks) is far
// below this, so the ring always holds the entry being written.
constexpr std::size_t kLeastRecords = 256;

constexpr std::uint32_t tag(Kind kind, std::uint32_t payload) {
  return kind << 24 | payload;
}
constexpr Kind kind_of(std::uint32_t tag) {
  return static_cast<Kind>(tag >> 24);
}

std::uint32_t flags_of(const CPU& cpu) {
  return static_cast<std::uint32_t>(cpu.compare) | (cpu.started ? 1u : 0u) << 8 |
         (static_cast<std::uint32_t>(cpu.error_code) & 0xFF) << 9;
}

void set_flags(CPU& cpu, std::uint32_t flags) {
  cpu.compare = static_cast<unsigned char>(flags & 0xFF);
  cpu.started = flags >> 8 & 1;
  cpu.error_code = static_cast<int>(flags >> 9 & 0xFF);
}

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
}  // namespace

ExecutionHistory::ExecutionHistory(std::size_t budget_bytes)
    : capacity_(std::max(budget_bytes / sizeof(Record), kLeastRecords)) {
  // Left uninitialised: only the pages the journal reaches are ever touched.
  ring_.reset(new Record[capacity_]);
}

void ExecutionHistory::Clear() {
  first_ = count_ = entries_ = 0;
  open_ = false;
}

void ExecutionHistory::Push(std::uint32_t record_tag, std::uint32_t value) {
  if (count_ == capacity_) DropOldest();
  std::size_t index = first_ + count_;
  if (index >= capacity_) index -= capacity_;
  ring_[index] = Record{record_tag, value};
  ++count_;
}

void ExecutionHistory::DropOldest() {
  do {
    if (++first_ == capacity_) first_ = 0;
    --count_;
  } while (count_ > 0 && kind_of(ring_[first_].tag) != kEntry);
  --entries_;
}

void ExecutionHistory::BeginStep(const CPU& cpu) {
  Push(tag(kEntry, flags_of(cpu)), static_cast<std::uint32_t>(cpu.pc));
  ++entries_;
  open_ = true;
  std::memcpy(before_.int_registers, cpu.int_registers, sizeof before_.int_registers);
  std::memcpy(before_.float_registers, cpu.float_registers, sizeof before_.float_registers);
  before_.sp = cpu.sp;
  before_.last_read = cpu.last_read;
  before_.last_write = cpu.last_write;
  before_.last_access = cpu.last_access;
}

void ExecutionHistory::KeepBytes(const CPU& cpu, int address, int length) {
  for (; length >= 4; length -= 4, address += 4) {
    std::uint32_t word;
    std::memcpy(&word, cpu.memory + address, sizeof word);
    Push(tag(kWord, static_cast<std::uint32_t>(address)), word);
  }
  for (; length > 0; --length, ++address)
    Push(tag(kByte, static_cast<std::uint32_t>(address)), cpu.memory[address]);
}

void ExecutionHistory::EndStep(const CPU& cpu) {
  if (!open_) return;
  open_ = false;
  if (std::memcmp(before_.int_registers, cpu.int_registers, sizeof before_.int_registers) != 0) {
    for (std::uint32_t n = 0; n < 8; ++n)
      if (before_.int_registers[n] != cpu.int_registers[n])
        Push(tag(kIntRegister, n), static_cast<std::uint32_t>(before_.int_registers[n]));
  }
  if (std::memcmp(before_.float_registers, cpu.float_registers, sizeof before_.float_registers) !=
      0) {
    for (std::uint32_t n = 0; n < 8; ++n)
      if (before_.float_registers[n] != bits_of(cpu.float_registers[n]))
        Push(tag(kFloatRegister, n), before_.float_registers[n]);
  }
  if (before_.sp != cpu.sp) Push(tag(kStackPointer, 0), static_cast<std::uint32_t>(before_.sp));
  if (before_.last_read != cpu.last_read)
    Push(tag(kLastRead, 0), static_cast<std::uint32_t>(before_.last_read));
  if (before_.last_write != cpu.last_write)
    Push(tag(kLastWrite, 0), static_cast<std::uint32_t>(before_.last_write));
  if (before_.last_access != cpu.last_access)
    Push(tag(kLastAccess, 0), static_cast<std::uint32_t>(before_.last_access));
}

void ExecutionHistory::Restore(CPU& cpu, const Record& record) {
  const std::uint32_t where = record.tag & kPayloadMask;
  const int value = static_cast<int>(record.value);
  switch (kind_of(record.tag)) {
    case kEntry:
      set_flags(cpu, where);
      cpu.pc = value;
      break;
    case kWord:
      std::memcpy(cpu.memory + where, &record.value, sizeof record.value);
      break;
    case kByte:
      cpu.memory[where] = static_cast<unsigned char>(record.value);
      break;
    case kIntRegister:
      cpu.int_registers[where] = value;
      break;
    case kFloatRegister:
      std::memcpy(&cpu.float_registers[where], &record.value, sizeof record.value);
      break;
    case kStackPointer:
      cpu.sp = value;
      break;
    case kLastRead:
      cpu.last_read = value;
      break;
    case kLastWrite:
      cpu.last_write = value;
      break;
    case kLastAccess:
      cpu.last_access = value;
      break;
  }
}

bool ExecutionHistory::Back(CPU& cpu) {
  if (entries_ == 0 || open_) return false;
  while (count_ > 0) {
    --count_;
    std::size_t index = first_ + count_;
    if (index >= capacity_) index -= capacity_;
    const Record& record = ring_[index];
    Restore(cpu, record);
    if (kind_of(record.tag) == kEntry) break;
  }
  --entries_;
  cpu.halted = 1;
  return true;
}
