#pragma once

#include <cstddef>
#include <vector>

// What the window showed before an instruction that the machine's state alone does not give
// back: the highlighted register of each bank (the last one written there) and the listing's
// scroll position, which both depend on the instructions before. Back takes them from here.
struct ShownBeforeStep {
  signed char int_register = -1;  // -1: none highlighted
  signed char float_register = -1;
  int listing_position = -1;  // -1: unknown, the listing stays where it is
};

// The newest few hundred thousand of them, newest last; the oldest go first when full, as the
// journal's oldest entries do, so the two stay in step from the newest end. Instructions run
// unwatched one after another (a fast run's batch) share one entry: what was shown before the
// first of them, for nothing was shown between them.
class ShownBeforeSteps {
 public:
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;

  // What was shown before the first of `instructions` that ran one after another.
  void Push(const ShownBeforeStep& shown, int instructions = 1) {
    if (instructions <= 0) return;
    newest_ = (newest_ + 1) % kCapacity;
    ring_[newest_] = Entry{shown, instructions};
    if (count_ < kCapacity) ++count_;
  }
  // Takes the newest instruction's: `shown` gets what was shown before the first instruction of
  // its entry, and `before` how many of that entry ran before it (0 when it ran alone). False,
  // with both left alone, when there is none.
  bool Pop(ShownBeforeStep* shown, int* before) {
    if (count_ == 0) return false;
    Entry& newest = ring_[newest_];
    *shown = newest.shown;
    *before = --newest.instructions;
    if (newest.instructions == 0) {
      newest_ = (newest_ + kCapacity - 1) % kCapacity;
      --count_;
    }
    return true;
  }

 private:
  struct Entry {
    ShownBeforeStep shown;
    int instructions = 0;
  };
  std::vector<Entry> ring_ = std::vector<Entry>(kCapacity);
  std::size_t newest_ = 0;
  std::size_t count_ = 0;
};
