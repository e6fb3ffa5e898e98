#include "machine/ExecutionHistory.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kPayloadMask = 0xFFFFFF;
// The largest entry (stack: sixteen words, sixteen registers, the pointer and the marks) is far
// below this, so the ring always holds the entry being written.
constexpr std::size_t kLeastRecords = 256;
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

void ExecutionHistory::DropOldest() {
  do {
    if (++first_ == capacity_) first_ = 0;
    --count_;
  } while (count_ > 0 && ring_[first_].tag >> 24 != kEntry);
  --entries_;
}

const ExecutionHistory::Record& ExecutionHistory::RecordAt(std::size_t position) const {
  std::size_t index = first_ + position;
  if (index >= capacity_) index -= capacity_;
  return ring_[index];
}

void ExecutionHistory::KeepBytes(const CPU& cpu, int address, int length) {
  for (; length >= 4; length -= 4, address += 4) {
    std::uint32_t word;
    std::memcpy(&word, cpu.memory + address, sizeof word);
    Push(Tag(kWord, static_cast<std::uint32_t>(address)), word);
  }
  for (; length > 0; --length, ++address)
    Push(Tag(kByte, static_cast<std::uint32_t>(address)), cpu.memory[address]);
}

void ExecutionHistory::EndStep(const CPU& cpu) {
  if (!open_) return;
  open_ = false;
  for (std::uint32_t n = 0; n < 8; ++n) {
    if (before_.int_registers[n] != cpu.int_registers[n])
      Push(Tag(kIntRegister, n), static_cast<std::uint32_t>(before_.int_registers[n]));
    std::uint32_t bits;
    std::memcpy(&bits, &cpu.float_registers[n], sizeof bits);
    if (before_.float_registers[n] != bits)
      Push(Tag(kFloatRegister, n), before_.float_registers[n]);
  }
  if (before_.sp != cpu.sp) Push(Tag(kStackPointer, 0), static_cast<std::uint32_t>(before_.sp));
  // The marks are addresses in memory or -1, so the read mark plus one fits the tag.
  if (before_.last_read != cpu.last_read || before_.last_write != cpu.last_write)
    Push(Tag(kReadAndWrite, static_cast<std::uint32_t>(before_.last_read + 1) & kPayloadMask),
         static_cast<std::uint32_t>(before_.last_write));
  if (before_.last_access != cpu.last_access)
    Push(Tag(kLastAccess, 0), static_cast<std::uint32_t>(before_.last_access));
  if (before_.instruction_address != cpu.instruction_address)
    Push(Tag(kInstructionAddress, 0), static_cast<std::uint32_t>(before_.instruction_address));
  if (before_.error_check != cpu.error_check || before_.error_detail != cpu.error_detail)
    Push(Tag(kErrorCheck, static_cast<std::uint32_t>(before_.error_check)),
         static_cast<std::uint32_t>(before_.error_detail));
  if (before_.error_instruction != cpu.error_instruction)
    Push(Tag(kErrorInstruction, 0), static_cast<std::uint32_t>(before_.error_instruction));
}

void ExecutionHistory::BeforeEdit(const CPU& cpu, int address, int length) {
  if (open_) {
    KeepBytes(cpu, address, length);
    return;
  }
  Open(cpu, true);
  KeepBytes(cpu, address, length);
  open_ = false;  // nothing else changes: no registers to compare
}

bool ExecutionHistory::NewestByHand() const {
  for (std::size_t position = count_; position > 0; --position) {
    const Record& record = RecordAt(position - 1);
    if (record.tag >> 24 == kEntry) return (record.tag & kByHand) != 0;
  }
  return false;
}

void ExecutionHistory::Restore(CPU& cpu, const Record& record) {
  const std::uint32_t where = record.tag & kPayloadMask;
  const int value = static_cast<int>(record.value);
  switch (record.tag >> 24) {
    case kEntry:
      cpu.compare = static_cast<unsigned char>(where & 0xFF);
      cpu.started = where >> 8 & 1;
      cpu.error_code = static_cast<int>(where >> 9 & 7);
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
    case kReadAndWrite:
      cpu.last_read = static_cast<int>(where) - 1;
      cpu.last_write = value;
      break;
    case kLastAccess:
      cpu.last_access = value;
      break;
    case kInstructionAddress:
      cpu.instruction_address = value;
      break;
    case kErrorCheck:
      cpu.error_check = static_cast<MachineCheck>(where);
      cpu.error_detail = value;
      break;
    case kErrorInstruction:
      cpu.error_instruction = value;
      break;
  }
}

bool ExecutionHistory::Back(CPU& cpu) {
  if (open_) EndStep(cpu);
  if (entries_ == 0) return false;
  while (count_ > 0) {
    --count_;
    const Record& record = RecordAt(count_);
    Restore(cpu, record);
    if (record.tag >> 24 == kEntry) break;
  }
  --entries_;
  cpu.halted = 1;
  return true;
}
