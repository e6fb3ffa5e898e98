#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "machine/MachineCheck.h"

class CPU;

// The journal behind "Back": for every executed instruction (and every memory edit by hand) the
// old values of what it changed, so that the newest entries can be undone byte for byte. The
// machine it is attached to (CPU::SetJournal) reports each change just before it makes it, and
// only what the instruction writes is kept: an entry opens with the program counter, flags and
// access marks (two records), then one record per register, stack pointer or memory word written,
// 8 bytes each. The records lie in a ring of fixed size; when it is full the oldest entries go
// first. Every entry lies in one piece, so a step needs a single test for room, at its start.
class ExecutionHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;  // bytes

  explicit ExecutionHistory(std::size_t budget_bytes = kDefaultBudget);
  ExecutionHistory(const ExecutionHistory&) = delete;
  ExecutionHistory& operator=(const ExecutionHistory&) = delete;

  // --- Reports of the attached machine, inline because a run makes them for every instruction.
  // A step begins with the machine in this state: opens its entry.
  void StepStarting(int pc, unsigned char compare, int started, int error_code,
                    int instruction_address, int last_read, int last_write, int last_access) {
    if (limit_ - top_ < static_cast<std::ptrdiff_t>(kStepRecords)) MakeRoom(kStepRecords);
    OpenEntry(pc, compare, started, error_code, instruction_address, last_read, last_write,
              last_access, false);
  }
  // Old values, each just before the step overwrites it.
  void KeepIntRegister(int reg, int old) {
    Append(Record{kIntRegister} << kKindShift | Record{static_cast<std::uint32_t>(old)} << 3 |
           static_cast<unsigned>(reg));
  }
  void KeepFloatRegister(int reg, float old) {
    std::uint32_t bits;
    std::memcpy(&bits, &old, sizeof bits);
    Append(Record{kFloatRegister} << kKindShift | Record{bits} << 3 | static_cast<unsigned>(reg));
  }
  void KeepStackPointer(int old) {
    Append(Record{kStackPointer} << kKindShift | static_cast<std::uint32_t>(old));
  }
  void KeepError(MachineCheck check, int detail, int instruction) {
    Append(Record{kError} << kKindShift | Record{static_cast<std::uint32_t>(check)} << 53 |
           Address(instruction) << 32 | static_cast<std::uint32_t>(detail));
  }
  // The `length` bytes from `address`, all in memory, about to be written: a step writes 1 or 4.
  void KeepMemory(const unsigned char* memory, int address, int length) {
    for (; length >= 4; length -= 4, address += 4) {
      std::uint32_t word;
      std::memcpy(&word, memory + address, sizeof word);
      Append(Record{kWord} << kKindShift | Record{word} << 21 | static_cast<unsigned>(address));
    }
    for (; length > 0; --length, ++address)
      Append(Record{kByte} << kKindShift | Record{memory[address]} << 21 |
             static_cast<unsigned>(address));
  }

  // Memory about to be changed by hand: an entry of its own. An edit larger than the whole
  // journal cannot be kept; the journal is emptied instead, so Back never undoes half of it.
  void BeforeEdit(const CPU& cpu, int address, int length);
  // Whether the newest entry is an edit by hand rather than an instruction.
  bool NewestByHand() const;
  // Undoes the newest entry and leaves the machine halted, as after a single step. Returns
  // false, changing nothing, when there is none.
  bool Back(CPU& cpu);
  void Clear();

  bool empty() const;
  // The instructions and edits kept: counted, for a report now and then.
  std::size_t entries() const;
  // Bytes of journal in use, and the most it will ever hold.
  std::size_t bytes_used() const;
  std::size_t budget() const { return capacity_ * sizeof(Record); }

 private:
  // A record: its kind in the top bits, the old value and where it belongs below. Addresses
  // (marks and memory, -1 for none) are kept plus one in 21 bits.
  using Record = std::uint64_t;
  // The access marks have the top bit to themselves, as they need 63 bits; the other kinds
  // carry a clear top bit and their kind in the three bits below.
  static constexpr Record kMarks = Record{1} << 63;
  static constexpr int kKindShift = 60;
  enum Kind : unsigned {
    kEntry,              // opens an entry: flags, the instruction mark and the program counter
    kFarProgramCounter,  // a program counter outside memory, too large for its entry
    kWord,               // four old memory bytes
    kByte,
    kIntRegister,
    kFloatRegister,
    kStackPointer,
    kError,  // the failed check, its detail and its instruction
  };
  // Bits of an entry above the program counter and the instruction mark.
  static constexpr int kCompareShift = 42;
  static constexpr int kStartedShift = 50;
  static constexpr Record kStarted = Record{1} << kStartedShift;
  static constexpr int kErrorCodeShift = 51;
  static constexpr int kByHandShift = 54;
  static constexpr Record kByHand = Record{1} << kByHandShift;
  static constexpr Record kFar = Record{1} << 55;
  static constexpr Record kAddressMask = (Record{1} << 21) - 1;

  // The room a step asks for. The most one step appends is 21 records: an entry with a far
  // program counter (three), a failed check, and the largest instruction (sixteen words and the
  // stack pointer, or sixteen registers and the stack pointer). Every append is checked against
  // the room in builds with assertions.
  static constexpr std::size_t kStepRecords = 32;

  static Record Address(int address) { return static_cast<std::uint32_t>(address + 1); }
  static Kind KindOf(Record record) { return static_cast<Kind>(record >> kKindShift & 7); }
  static bool OpensEntry(Record record) {
    return (record & kMarks) == 0 && KindOf(record) == kEntry;
  }

  void Append(Record record) {
    assert(top_ >= ring_.get() && top_ < limit_ && limit_ <= ring_.get() + capacity_);
    *top_++ = record;
  }
  void OpenEntry(int pc, unsigned char compare, int started, int error_code,
                 int instruction_address, int last_read, int last_write, int last_access,
                 bool by_hand) {
    Record entry = Record{kEntry} << kKindShift | Record{compare} << kCompareShift |
                   Record{static_cast<unsigned>(error_code) & 7} << kErrorCodeShift |
                   Address(instruction_address) << 21 | Record{started != 0} << kStartedShift |
                   Record{by_hand} << kByHandShift;
    // All in one go: the machine's memory writes between two appends would make the compiler
    // read top_ again. The record of a far program counter is always written, within the room
    // of the step, but kept only when the entry needs it.
    const bool far = static_cast<unsigned>(pc) > kAddressMask;
    Record* const top = top_;
    assert(top >= ring_.get() && limit_ - top >= 3 && limit_ <= ring_.get() + capacity_);
    top[0] = entry | (far ? kFar : static_cast<unsigned>(pc));
    top[1] = kMarks | Address(last_access) << 42 | Address(last_write) << 21 | Address(last_read);
    top[2] = Record{kFarProgramCounter} << kKindShift | static_cast<std::uint32_t>(pc);
    top_ = top + 2 + far;
  }
  // Frees `records` in one piece at top_, dropping the oldest entries as far as needed.
  void MakeRoom(std::size_t records);
  static void Restore(CPU& cpu, Record record);

  struct FreeRing {
    FreeRing() : bytes(0) {}
    explicit FreeRing(std::size_t allocated) : bytes(allocated) {}
    std::size_t bytes;  // as allocated, the slack past the last record included
    void operator()(Record* ring) const;
  };
  std::unique_ptr<Record[], FreeRing> ring_;
  std::size_t capacity_;  // records
  std::size_t room_ahead_;
  // Records lie from index tail_ up to top_, or, once the ring has wrapped around, from tail_
  // to end_ and then from the ring's start up to top_. limit_ is where the free space after
  // top_ ends.
  Record* top_;
  Record* limit_;
  std::size_t tail_ = 0;
  std::size_t end_ = 0;
  bool wrapped_ = false;

  std::size_t head() const { return static_cast<std::size_t>(top_ - ring_.get()); }
};
