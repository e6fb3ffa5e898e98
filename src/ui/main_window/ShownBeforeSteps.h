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
// journal's oldest entries do, so the two stay in step from the newest end.
class ShownBeforeSteps {
 public:
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;

  void Push(const ShownBeforeStep& shown) {
    newest_ = (newest_ + 1) % kCapacity;
    ring_[newest_] = shown;
    if (count_ < kCapacity) ++count_;
  }
  // Takes the newest; false, with `shown` left alone, when there is none.
  bool Pop(ShownBeforeStep* shown) {
    if (count_ == 0) return false;
    *shown = ring_[newest_];
    newest_ = (newest_ + kCapacity - 1) % kCapacity;
    --count_;
    return true;
  }

 private:
  std::vector<ShownBeforeStep> ring_ = std::vector<ShownBeforeStep>(kCapacity);
  std::size_t newest_ = 0;
  std::size_t count_ = 0;
};
