#pragma once

#include <cstdio>
#include <string>

#include "runner/InstructionText.h"

class Assembler;
class CPU;

// Writes one line per executed instruction: its address, the instruction as the source writes
// it, and what it wrote (registers, memory, sp, the comparison, a jump's new pc), e.g.
//    10014  add B A                    B=3
//    10021  bstore B (C)               [160]=51 '3'
class InstructionTracer {
 public:
  explicit InstructionTracer(std::FILE* out) : out_(out) {}

  // Call right before and right after each CPU::Step; ended is Step's result.
  void Before(const CPU& cpu);
  void After(const CPU& cpu, const Assembler& assembler, int ended);
  // Whether a line could not be written.
  bool Failed() const { return std::ferror(out_) != 0; }

  // The line for one step, without writing it.
  std::string Line(const CPU& cpu, const Assembler& assembler, int ended) const;

 private:
  std::FILE* out_;
  DecodedInstruction instruction_;
  bool inside_ = false;  // the step began inside the program
  int int_registers_[8] = {};
  float float_registers_[8] = {};
  int sp_ = 0;
  unsigned char compare_ = 0;
  int error_code_ = 0;
};

// "LT", "EQ" or "GT" for the comparison result, else its number.
std::string compare_text(unsigned char compare);
