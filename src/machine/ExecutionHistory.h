#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CPU;

// The journal behind "Back": for every executed instruction (and every memory edit by hand) the
// old values of what it changed, so that the newest entries can be undone byte for byte. Only
// what changed is kept: the program counter and flags, the registers that differ afterwards and
// the memory bytes written, 8 bytes a piece. The journal lives in a ring of fixed size; when it
// is full the oldest entries go first.
class ExecutionHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;  // bytes

  explicit ExecutionHistory(std::size_t budget_bytes = kDefaultBudget);
  ExecutionHistory(const ExecutionHistory&) = delete;
  ExecutionHistory& operator=(const ExecutionHistory&) = delete;

  // Opens an entry: remembers the registers and flags of the machine as they are now.
  void BeginStep(const CPU& cpu);
  // Keeps the old bytes of a write inside the open entry; `address` and `length` lie in memory.
  void BeforeWrite(const CPU& cpu, int address, int length) {
    if (open_) KeepBytes(cpu, address, length);
  }
  // Closes the entry with the registers and access marks that differ from its start.
  void EndStep(const CPU& cpu);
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
    std::uint32_t tag;  // kind in the top byte, an address or register number below
    std::uint32_t value;
  };
  struct Snapshot {
    int int_registers[8];
    std::uint32_t float_registers[8];  // as bits, so that -0.0 and NaNs compare exactly
    int sp;
    int last_read;
    int last_write;
    int last_access;
  };

  void KeepBytes(const CPU& cpu, int address, int length);
  void Push(std::uint32_t tag, std::uint32_t value);
  void DropOldest();
  static void Restore(CPU& cpu, const Record& record);

  std::unique_ptr<Record[]> ring_;
  std::size_t capacity_;
  std::size_t first_ = 0;  // index of the oldest record
  std::size_t count_ = 0;
  std::size_t entries_ = 0;
  bool open_ = false;
  Snapshot before_{};
};
