#include "machine/ExecutionHistory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>

#include "machine/CPU.h"

// The ring is allocated in whole large pages; the address sanitizer is told that the slack past
// its last record is out of bounds, so that a write past the ring is caught there too.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIB_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZIB_ADDRESS_SANITIZER 1
#endif
#ifdef ZIB_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {
// Far more than the largest step, so that the ring always holds the entry being written.
constexpr std::size_t kLeastRecords = 256;
// A full ring frees this much ahead at once (a sixteenth of a small ring), so that the steps
// after it find their room without dropping entries one at a time.
constexpr std::size_t kRoomAhead = 8192;
// The ring lies in pages of this size where the system offers them: a run then meets a page
// not yet touched five hundred times less often, and the address cache holds the whole ring.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}  // namespace

void ExecutionHistory::FreeRing::operator()(Record* ring) const {
#ifdef ZIB_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(ring, bytes);
#endif
  std::free(ring);
}

ExecutionHistory::ExecutionHistory(std::size_t budget_bytes)
    : capacity_(std::max(budget_bytes / sizeof(Record), kLeastRecords)),
      room_ahead_(std::min(capacity_ / 16, kRoomAhead)) {
  // Left uninitialised: only the pages the journal reaches are ever touched.
  const std::size_t bytes = (capacity_ * sizeof(Record) + kLargePage - 1) / kLargePage * kLargePage;
  ring_ = std::unique_ptr<Record[], FreeRing>(
      static_cast<Record*>(std::aligned_alloc(kLargePage, bytes)), FreeRing(bytes));
  if (!ring_) throw std::bad_alloc();
#ifdef ZIB_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(ring_.get() + capacity_, bytes - capacity_ * sizeof(Record));
#endif
#ifdef MADV_HUGEPAGE
  madvise(ring_.get(), bytes, MADV_HUGEPAGE);  // only advice: small pages work as well
#endif
  Clear();
}

void ExecutionHistory::Clear() {
  top_ = ring_.get();
  limit_ = top_ + capacity_;
  tail_ = end_ = 0;
  wrapped_ = false;
}

bool ExecutionHistory::empty() const {
  return !wrapped_ && head() == tail_;
}

std::size_t ExecutionHistory::entries() const {
  auto count = [this](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(
        std::count_if(ring_.get() + from, ring_.get() + to, OpensEntry));
  };
  return wrapped_ ? count(tail_, end_) + count(0, head()) : count(tail_, head());
}

std::size_t ExecutionHistory::bytes_used() const {
  const std::size_t records = wrapped_ ? end_ - tail_ + head() : head() - tail_;
  return records * sizeof(Record);
}

void ExecutionHistory::MakeRoom(std::size_t records) {
  assert(records <= capacity_);
  if (empty()) Clear();
  for (;;) {
    if (!wrapped_) {
      if (head() + records <= capacity_) {
        limit_ = ring_.get() + capacity_;
        return;
      }
      // The rest of the ring is too short: the entry goes to its start, over the oldest ones.
      end_ = head();
      top_ = ring_.get();
      wrapped_ = true;
    }
    // The oldest entries up to the first one that starts past the room go, in one piece.
    std::size_t free_to = head() + std::max(records, room_ahead_);
    if (free_to <= tail_) {
      limit_ = ring_.get() + tail_;
      return;
    }
    while (free_to < end_ && !OpensEntry(ring_[free_to])) ++free_to;
    if (free_to < end_) {
      tail_ = free_to;
      limit_ = ring_.get() + tail_;
      return;
    }
    // Every entry up to the end of the ring goes: the newest lie from its start on. The room
    // after them may still be too short for a large entry, so it is looked for once more.
    tail_ = 0;
    wrapped_ = false;
  }
}

void ExecutionHistory::BeforeEdit(const CPU& cpu, int address, int length) {
  const std::size_t records =
      3 + static_cast<std::size_t>(length / 4) + static_cast<std::size_t>(length % 4);
  assert(length < 0 || (address >= 0 && address <= CPU::kMemorySize - length));
  if (length < 0 || records > capacity_) {
    Clear();
    return;
  }
  if (static_cast<std::size_t>(limit_ - top_) < records) MakeRoom(records);
  OpenEntry(cpu.pc, cpu.compare, cpu.started, cpu.error_code, cpu.instruction_address,
            cpu.last_read, cpu.last_write, cpu.last_access, true);
  KeepMemory(cpu.memory, address, length);
}

std::size_t ExecutionHistory::NewestEntry() const {
  // An entry lies in one piece: before top_, or at the end of the ring when it wrapped just now.
  std::size_t index = head() == 0 ? end_ : head();
  while (!OpensEntry(ring_[--index])) {
  }
  return index;
}

bool ExecutionHistory::NewestByHand() const {
  if (empty()) return false;
  const Record entry = ring_[NewestEntry()];
  return KindOf(entry) == kEntry && (entry & kByHand) != 0;
}

void ExecutionHistory::Restore(CPU& cpu, Record record) {
  auto address = [](Record bits) { return static_cast<int>(bits & kAddressMask) - 1; };
  const auto low_word = static_cast<std::uint32_t>(record);
  switch (KindOf(record)) {
    case kFarProgramCounter:
      cpu.pc = static_cast<int>(low_word);
      break;
    case kWord: {
      const auto word = static_cast<std::uint32_t>(record >> 21);
      std::memcpy(cpu.memory + (record & kAddressMask), &word, sizeof word);
      break;
    }
    case kByte:
      cpu.memory[record & kAddressMask] = static_cast<unsigned char>(record >> 21);
      break;
    case kIntRegister:
      cpu.int_registers[record & 7] = static_cast<int>(static_cast<std::uint32_t>(record >> 3));
      break;
    case kFloatRegister: {
      const auto bits = static_cast<std::uint32_t>(record >> 3);
      std::memcpy(&cpu.float_registers[record & 7], &bits, sizeof bits);
      break;
    }
    case kStackPointer:
      cpu.sp = static_cast<int>(low_word);
      break;
    case kError:
      cpu.error_check = static_cast<MachineCheck>(record >> 53 & 15);
      cpu.error_instruction = address(record >> 32);
      cpu.error_detail = static_cast<int>(low_word);
      break;
    default:
      assert(false && "an entry's opening or marks among its old values");
      break;
  }
}

void ExecutionHistory::RestoreOpening(CPU& cpu, Record entry, Record marks) {
  auto address = [](Record bits) { return static_cast<int>(bits & kAddressMask) - 1; };
  auto low = [](Record pair) { return static_cast<int>(static_cast<std::uint32_t>(pair)); };
  auto high = [](Record pair) { return static_cast<int>(static_cast<std::uint32_t>(pair >> 32)); };
  switch (KindOf(entry)) {
    case kEntry:
      if (!(entry & kFar)) cpu.pc = static_cast<int>(entry & kAddressMask);
      cpu.instruction_address = address(entry >> 21);
      cpu.compare = static_cast<unsigned char>(entry >> kCompareShift);
      cpu.started = (entry & kStarted) ? 1 : 0;
      cpu.error_code = static_cast<int>(entry >> kErrorCodeShift & 7);
      cpu.last_read = address(marks);
      cpu.last_write = address(marks >> 21);
      cpu.last_access = address(marks >> 42);
      return;
    case kComparison:
      cpu.compare = static_cast<unsigned char>(entry >> 42);
      cpu.pc = cpu.instruction_address;
      cpu.instruction_address = address(entry >> 21);
      cpu.last_access = address(entry);
      break;
    default:  // a checked step's marks as they lie
      cpu.pc = cpu.instruction_address;
      cpu.instruction_address = high(entry ^ kAsTheyLie);
      cpu.last_access = low(entry);
      break;
  }
  cpu.last_read = low(marks);
  cpu.last_write = high(marks);
}

bool ExecutionHistory::Back(CPU& cpu) {
  if (empty()) return false;
  if (top_ == ring_.get()) {
    // The newest entries lie at the end of the ring once more.
    top_ = ring_.get() + end_;
    wrapped_ = false;
    limit_ = ring_.get() + capacity_;
  }
  // The old values first, the newest first, so that of a place written twice the older stays.
  const std::size_t entry = NewestEntry();
  for (std::size_t index = head(); --index > entry + 1;) Restore(cpu, ring_[index]);
  RestoreOpening(cpu, ring_[entry], ring_[entry + 1]);
  top_ = ring_.get() + entry;
  if (empty()) Clear();
  cpu.halted = 1;
  return true;
}
