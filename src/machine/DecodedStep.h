#pragma once

#include <cstdint>

class CPU;

// One instruction as the machine executes it: decoded once from the bytes at its address
// and kept together with those bytes. Before every use the bytes in memory are compared with the
// kept ones, so any write there (by the program itself, the assembler, an edit in the memory
// inspector, Back) sends the instruction through the decoder again: a program that changes its own
// code runs exactly as on the plain step. The machine keeps one per address, made on first use.
struct DecodedStep {
  // Carries the instruction at `pc` out and returns what CPU::Step returns.
  using Run = int (*)(CPU& cpu, const DecodedStep& step, int pc);

  // The instruction's bytes as the eight bytes at its address show them, masked to its length,
  // with kDecodedMark set; 0 before the first decoding.
  std::uint64_t bytes;
  std::uint64_t mask;  // which of the eight bytes are the instruction's
  // What a step tells besides doing its work, by what is attached to the machine: the journal
  // behind Back is told what the step overwrites, an observer what it does.
  enum Mode { kHeadless, kJournaled, kWatched, kWatchedJournaled, kModes };
  static int ModeOf(bool watched, bool journaled) {
    return (watched ? kWatched : kHeadless) | (journaled ? kJournaled : kHeadless);
  }
  Run run[kModes];  // the instruction's handler for each mode
  int value;        // the operand value
  int reg;          // the register byte, read as a signed byte

  // An instruction is at most seven bytes long, so the top bit is free to mark a decoded step.
  static constexpr std::uint64_t kDecodedMark = std::uint64_t{1} << 63;
};
