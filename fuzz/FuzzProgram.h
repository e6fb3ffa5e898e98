#pragma once

// The input of the machine fuzz targets (fuzz/machine_seeds.py writes their seeds): a header
// (the registers, sp, pc, the comparison and a placement byte) followed by a memory image, the
// program, placed at the program origin or, with bit 0 of the placement byte, at the very end of
// memory. Each target gives the other placement bits their meaning.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/CPU.h"

struct FuzzHeader {
  int int_registers[CPU::kRegisterCount];
  float float_registers[CPU::kRegisterCount];
  int sp;
  int pc;
  unsigned char compare;
  unsigned char placement;
};
static_assert(sizeof(FuzzHeader) == 76, "the seeds' header layout (fuzz/machine_seeds.py)");

struct FuzzProgram {
  FuzzHeader header{};
  const uint8_t* image = nullptr;
  int length = 0;  // of the image, at most the largest image a target takes
  int start = 0;   // where the image goes
};

// Splits an input into its header (zeros where it is short) and its image.
inline FuzzProgram read_fuzz_program(const uint8_t* data, size_t size, int max_image) {
  FuzzProgram program;
  const size_t header = std::min(size, sizeof program.header);
  std::memcpy(&program.header, data, header);
  program.image = data + header;
  program.length =
      static_cast<int>(std::min<size_t>(size - header, static_cast<size_t>(max_image)));
  program.start = program.header.placement & 1 ? CPU::kMemorySize - program.length
                                               : static_cast<int>(CPU::kProgramOrigin);
  return program;
}

// Places the image and starts the machine on it with the header's registers and comparison; sp
// and pc are the target's to set.
inline void place_fuzz_program(CPU& cpu, const FuzzProgram& program) {
  std::memcpy(cpu.memory + program.start, program.image, static_cast<size_t>(program.length));
  cpu.program_start = program.start;
  cpu.program_end = program.length > 0 ? program.start + program.length - 1 : program.start;
  cpu.Initialize();
  std::memcpy(cpu.int_registers, program.header.int_registers, sizeof program.header.int_registers);
  std::memcpy(cpu.float_registers, program.header.float_registers,
              sizeof program.header.float_registers);
  cpu.compare = program.header.compare;
}
