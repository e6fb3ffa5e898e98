/*
 * Keeps count_ equal to the number of set flags, so an empty set is known without a scan.
 */
#include "machine/Breakpoints.h"

#include <algorithm>

#include "machine/CPU.h"

Breakpoints::Breakpoints() : flags_(CPU::kMemorySize, 0) {}

void Breakpoints::Set(int address, bool on) {
  // Setting an unchanged flag must stop here, or count_ would drift; a negative address becomes a
  // huge unsigned value and fails the bound.
  if (static_cast<unsigned>(address) >= flags_.size() || Has(address) == on) return;
  flags_[address] = on ? 1 : 0;
  count_ += on ? 1 : -1;
}

void Breakpoints::Clear() {
  if (count_ == 0) return;
  std::fill(flags_.begin(), flags_.end(), 0);
  count_ = 0;
}

std::vector<int> Breakpoints::Addresses() const {
  std::vector<int> addresses;
  // With count_ at 0 the loop ends before reading any flag.
  for (int a = 0; count_ > 0 && a < static_cast<int>(flags_.size()); ++a)
    if (flags_[a]) addresses.push_back(a);
  return addresses;
}
