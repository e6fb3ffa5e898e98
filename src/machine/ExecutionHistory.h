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
// 8 bytes each. A step that cannot fail, told all at once by the decoded step, opens with less to
// pack: the marks as they lie, without the flags it cannot change. The records lie in a ring of
// fixed size; when it is full the oldest entries go first. Every entry lies in one piece, so a
// step needs a single test for room, at its start.
class ExecutionHistory {
  // A record: its kind in the top four bits, the old value and where it belongs below.
  using Record = std::uint64_t;

 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;  // bytes

  explicit ExecutionHistory(std::size_t budget_bytes = kDefaultBudget);
  ExecutionHistory(const ExecutionHistory&) = delete;
  ExecutionHistory& operator=(const ExecutionHistory&) = delete;

  // --- Reports of the attached machine, inline because a run makes them for every instruction.
  // A step begins with the machine in this state: opens its entry.
  void StepStarting(int pc, unsigned char compare, int started, int error_code,
                    int instruction_address, int last_read, int last_write, int last_access) {
    if (!RoomForStep()) MakeRoomForStep();
    OpenEntry(pc, compare, started, error_code, instruction_address, last_read, last_write,
              last_access, false);
  }
  // Old values, each just before the step overwrites it.
  void KeepIntRegister(int reg, int old) { Append(Old::IntRegister(reg, old).record_); }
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
    for (; length >= 4; length -= 4, address += 4) Append(Old::Memory<4>(memory, address).record_);
    for (; length > 0; --length, ++address) Append(Old::Memory<1>(memory, address).record_);
  }

  // --- A step that passed every check before it changed anything, told in one go: its records
  // written together, with no read of the journal between them. Such a step changes the program
  // counter, the marks, the comparison and the places of `olds` only, never the machine's error;
  // it leaves the instruction mark at its own address, so the program counter it started from is
  // read back from there and need not be kept.
  // The old value of one place such a step writes.
  class Old {
   public:
    static Old IntRegister(int reg, int old) {
      return Old(Record{kIntRegister} << kKindShift | Record{static_cast<std::uint32_t>(old)} << 3 |
                 static_cast<unsigned>(reg));
    }
    // kBytes (1 or 4) bytes from `address`, all in memory.
    template <int kBytes>
    static Old Memory(const unsigned char* memory, int address) {
      static_assert(kBytes == 1 || kBytes == 4, "a step writes a byte or a word");
      std::uint32_t old = memory[address];
      if constexpr (kBytes == 4) std::memcpy(&old, memory + address, sizeof old);
      return Old(Record{kBytes == 4 ? kWord : kByte} << kKindShift | Record{old} << 21 |
                 static_cast<unsigned>(address));
    }

   private:
    friend class ExecutionHistory;
    explicit Old(Record record) : record_(record) {}
    Record record_;
  };
  // Whether the next step finds its room; MakeRoomForStep makes it. Apart, so that a step's
  // handler can test the room before it reads anything, and keeps nothing across the call.
  bool RoomForStep() const { return limit_ - top_ >= static_cast<std::ptrdiff_t>(kStepRecords); }
  void MakeRoomForStep() { MakeRoom(kStepRecords); }
  // The entry of such a step, within the room RoomForStep found: the instruction mark and the
  // access marks as they lie, two of them to a record.
  template <class... Olds>
  void CheckedStepStarting(int instruction_address, int last_read, int last_write, int last_access,
                           Olds... olds) {
    assert(Mark(instruction_address) && Mark(last_read) && Mark(last_write) && Mark(last_access));
    OpenCheckedEntry(Pair(last_access, instruction_address) ^ kAsTheyLie,
                     Pair(last_read, last_write), olds...);
  }
  // The same for a comparison, which also changes the comparison result.
  void CheckedComparisonStarting(unsigned char compare, int instruction_address, int last_read,
                                 int last_write, int last_access) {
    OpenCheckedEntry(Record{kComparison} << kKindShift | Record{compare} << 42 |
                         Address(instruction_address) << 21 | Address(last_access),
                     Pair(last_read, last_write));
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
  // The kind of a record, in its top four bits. An entry opens with one of the kinds that say so;
  // its second record holds the access marks that entry's kind says how, never read as a kind of
  // its own; the others each keep one old value.
  static constexpr int kKindShift = 60;
  enum Kind : unsigned {
    kFarProgramCounter = 1,  // a program counter outside memory, too large for its entry
    kWord = 2,               // four old memory bytes
    kByte = 3,
    kIntRegister = 4,
    kFloatRegister = 6,
    kStackPointer = 7,
    kError = 8,  // the failed check, its detail and its instruction
    // A checked step's entry: the access mark and the instruction mark as they lie, their top
    // bits (all clear or all set for an address or -1) turned into 5 or 10 by kAsTheyLie.
    kCheckedLow = 5,
    kCheckedHigh = 10,
    kEntry = 11,       // flags, the instruction mark and the program counter
    kComparison = 12,  // a checked comparison's: its result, the instruction and access marks
  };
  static constexpr Record kAsTheyLie = Record{kCheckedLow} << kKindShift;
  static constexpr unsigned kOpeningKinds =
      1u << kCheckedLow | 1u << kCheckedHigh | 1u << kEntry | 1u << kComparison;
  static_assert((kCheckedLow ^ 15) == kCheckedHigh, "both tops of the marks as they lie");
  // Bits of an entry above the program counter and the instruction mark.
  static constexpr int kCompareShift = 42;
  static constexpr int kStartedShift = 50;
  static constexpr Record kStarted = Record{1} << kStartedShift;
  static constexpr int kErrorCodeShift = 51;
  static constexpr int kByHandShift = 54;
  static constexpr Record kByHand = Record{1} << kByHandShift;
  static constexpr Record kFar = Record{1} << 55;
  // Addresses (marks and memory, -1 for none) are kept plus one in 21 bits.
  static constexpr Record kAddressMask = (Record{1} << 21) - 1;

  // The room a step asks for. The most one step appends is 21 records: an entry with a far
  // program counter (three), a failed check, and the largest instruction (sixteen words and the
  // stack pointer, or sixteen registers and the stack pointer). Every append is checked against
  // the room in builds with assertions.
  static constexpr std::size_t kStepRecords = 32;

  static Record Address(int address) { return static_cast<std::uint32_t>(address + 1); }
  static bool Mark(int address) { return address >= -1 && address < (1 << 20); }
  // Two numbers as they lie, `low` in the low half.
  static Record Pair(int low, int high) {
    return Record{static_cast<std::uint32_t>(high)} << 32 | static_cast<std::uint32_t>(low);
  }
  static Record Marks(int last_read, int last_write, int last_access) {
    return Address(last_access) << 42 | Address(last_write) << 21 | Address(last_read);
  }
  static Kind KindOf(Record record) { return static_cast<Kind>(record >> kKindShift); }
  static bool OpensEntry(Record record) { return (kOpeningKinds >> KindOf(record) & 1) != 0; }

  void Append(Record record) {
    assert(top_ >= ring_.get() && top_ < limit_ && limit_ <= ring_.get() + capacity_);
    *top_++ = record;
  }
  template <class... Olds>
  void OpenCheckedEntry(Record entry, Record marks, Olds... olds) {
    static_assert(2 + sizeof...(olds) <= kStepRecords, "within the room of a step");
    Record* const top = top_;
    assert(top >= ring_.get() && limit_ - top >= static_cast<std::ptrdiff_t>(2 + sizeof...(olds)) &&
           limit_ <= ring_.get() + capacity_);
    assert(OpensEntry(entry) && !OpensEntry(marks));
    top[0] = entry;
    top[1] = marks;
    Record* next = top + 2;
    ((*next++ = olds.record_), ...);
    top_ = next;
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
    top[1] = Marks(last_read, last_write, last_access);
    assert(OpensEntry(top[0]) && !OpensEntry(top[1]));
    top[2] = Record{kFarProgramCounter} << kKindShift | static_cast<std::uint32_t>(pc);
    top_ = top + 2 + far;
  }
  // Frees `records` in one piece at top_, dropping the oldest entries as far as needed.
  void MakeRoom(std::size_t records);
  // Gives back one old value, or the entry's opening and marks.
  static void Restore(CPU& cpu, Record record);
  static void RestoreOpening(CPU& cpu, Record entry, Record marks);
  // Where the newest entry opens. The journal is not empty.
  std::size_t NewestEntry() const;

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
