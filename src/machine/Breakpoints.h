#pragma once

#include <vector>

// The addresses a run stops in front of: one flag per memory address, so that testing the
// program counter before every instruction costs the same however many are set.
class Breakpoints {
 public:
  Breakpoints();

  bool Has(int address) const {
    return static_cast<unsigned>(address) < flags_.size() && flags_[address] != 0;
  }
  // Addresses outside memory are ignored.
  void Set(int address, bool on);
  void Toggle(int address) { Set(address, !Has(address)); }
  void Clear();
  bool empty() const { return count_ == 0; }
  int count() const { return count_; }
  // The set addresses in ascending order.
  std::vector<int> Addresses() const;

 private:
  std::vector<unsigned char> flags_;
  int count_ = 0;
};
