#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "machine/CPU.h"
#include "machine/MachineObserver.h"

// The journal behind "Back": for every executed instruction (and every memory edit by hand) the
// old values of what it changed, so that the newest entries can be undone byte for byte. Only
// what changed is kept: the program counter and flags, the registers that differ afterwards, the
// memory bytes written and the marks of the latest accesses, 8 bytes a piece. The journal lives
// in a ring of fixed size; when it is full the oldest entries go first.
class ExecutionHistory : public MachineObserver {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;  // bytes

  explicit ExecutionHistory(std::size_t budget_bytes = kDefaultBudget);
  ExecutionHistory(const ExecutionHistory&) = delete;
  ExecutionHistory& operator=(const ExecutionHistory&) = delete;

  // As the machine's observer: an entry for every instruction, the old bytes of every write,
  // nothing to go back to after the machine's initialisation.
  void InstructionStarting(const CPU& cpu) override {
    if (open_) EndStep(*cpu_);  // a step refused before it began leaves its entry open
    cpu_ = &cpu;
    BeginStep(cpu);
  }
  void MemoryWriting(const CPU& cpu, int address, int length) override {
    BeforeWrite(cpu, address, length);
  }
  void InstructionFinished() override {
    if (cpu_) EndStep(*cpu_);
  }
  void Initialized() override { Clear(); }

  // Opens an entry: remembers the registers and flags of the machine as they are now. Inline,
  // with the two below, because a run calls them for every instruction.
  void BeginStep(const CPU& cpu) { Open(cpu, false); }
  // Keeps the old bytes of a write inside the open entry; `address` and `length` lie in memory.
  void BeforeWrite(const CPU& cpu, int address, int length) {
    if (open_) KeepBytes(cpu, address, length);
  }
  // Closes the entry with the registers and access marks that differ from its start.
  void EndStep(const CPU& cpu);
  // Memory about to be changed by hand: an entry of its own, or a part of the entry under way
  // when an instruction is in the middle of its work.
  void BeforeEdit(const CPU& cpu, int address, int length);
  // Whether the newest entry is an edit by hand rather than an instruction.
  bool NewestByHand() const;
  // Undoes the newest entry and leaves the machine halted, as after a single step. Returns
  // false, changing nothing, when there is none.
  bool Back(CPU& cpu);
  void Clear();

  bool empty() const { return entries_ == 0; }
  std::size_t entries() const { return entries_; }
  // Bytes of journal in use, and the most it will ever hold.
  std::size_t bytes_used() const { return count_ * sizeof(Record); }
  std::size_t budget() const { return capacity_ * sizeof(Record); }

 private:
  struct Record {
    std::uint32_t tag;  // kind in the top byte, an address, register number or flags below
    std::uint32_t value;
  };
  // What a record holds, in the top byte of its tag.
  enum Kind : std::uint32_t {
    kEntry = 1,  // opens an entry: the flags in the tag, the old program counter as value
    kWord,       // four old memory bytes at the address in the tag
    kByte,       // one old memory byte
    kIntRegister,
    kFloatRegister,
    kStackPointer,
    kReadAndWrite,  // last_read + 1 in the tag, last_write as value
    kLastAccess,
    kInstructionAddress,
    kErrorCheck,  // the check in the tag, its detail as value
    kErrorInstruction,
  };
  static constexpr std::uint32_t kByHand = 1u << 20;  // in an entry's flags
  static constexpr std::uint32_t Tag(Kind kind, std::uint32_t payload) {
    return kind << 24 | payload;
  }

  void Open(const CPU& cpu, bool by_hand) {
    // compare, started and the error code (0..4).
    const std::uint32_t flags =
        static_cast<std::uint32_t>(cpu.compare) | (cpu.started ? 1u : 0u) << 8 |
        (static_cast<std::uint32_t>(cpu.error_code) & 7) << 9 | (by_hand ? kByHand : 0u);
    Push(Tag(kEntry, flags), static_cast<std::uint32_t>(cpu.pc));
    ++entries_;
    open_ = true;
    std::memcpy(before_.int_registers, cpu.int_registers, sizeof before_.int_registers);
    std::memcpy(before_.float_registers, cpu.float_registers, sizeof before_.float_registers);
    before_.sp = cpu.sp;
    before_.last_read = cpu.last_read;
    before_.last_write = cpu.last_write;
    before_.last_access = cpu.last_access;
    before_.instruction_address = cpu.instruction_address;
    before_.error_check = cpu.error_check;
    before_.error_detail = cpu.error_detail;
    before_.error_instruction = cpu.error_instruction;
  }
  void Push(std::uint32_t tag, std::uint32_t value) {
    if (count_ == capacity_) DropOldest();
    std::size_t index = first_ + count_;
    if (index >= capacity_) index -= capacity_;
    ring_[index] = Record{tag, value};
    ++count_;
  }
  void KeepBytes(const CPU& cpu, int address, int length);
  void DropOldest();
  const Record& RecordAt(std::size_t position) const;
  static void Restore(CPU& cpu, const Record& record);

  struct Snapshot {
    int int_registers[8];
    std::uint32_t float_registers[8];  // as bits, so that -0.0 and NaNs compare exactly
    int sp;
    int last_read;
    int last_write;
    int last_access;
    int instruction_address;
    MachineCheck error_check;
    int error_detail;
    int error_instruction;
  };

  std::unique_ptr<Record[]> ring_;
  std::size_t capacity_;
  std::size_t first_ = 0;  // index of the oldest record
  std::size_t count_ = 0;
  std::size_t entries_ = 0;
  bool open_ = false;
  const CPU* cpu_ = nullptr;  // the machine of the open entry
  Snapshot before_{};
};
