#pragma once

#include "machine/Breakpoints.h"

// Where a run stops before executing the instruction at the program counter: at a breakpoint,
// or at the one-time target of "run to line". A resumed run goes past a breakpoint it starts on.
class RunStops {
 public:
  Breakpoints& breakpoints() { return breakpoints_; }
  const Breakpoints& breakpoints() const { return breakpoints_; }

  // A run starts: `resumed` when it goes on from where the machine stands. It has no target.
  void StartRun(bool resumed) {
    pass_first_ = resumed;
    target_ = -1;
  }
  // The run under way (or about to start) also stops once before this address.
  void RunTo(int address) { target_ = address; }

  // Whether a breakpoint or a target lies anywhere: with none, StopsBefore answers false to every
  // address once it has been asked once in the run.
  bool AnyStops() const { return target_ >= 0 || !breakpoints_.empty(); }

  // Asked before every instruction of a run.
  bool StopsBefore(int pc) {
    const bool first = pass_first_;
    pass_first_ = false;
    if (first || (pc != target_ && !breakpoints_.Has(pc))) return false;
    target_ = -1;
    return true;
  }

 private:
  Breakpoints breakpoints_;
  int target_ = -1;
  bool pass_first_ = false;
};
