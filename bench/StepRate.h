#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/CPU.h"

// Steps the loaded machine a thousand instructions per iteration and reports instructions per
// second; a machine that halts measures nothing, so that is an error.
inline void run_steps(benchmark::State& state, CPU& cpu) {
  int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) cpu.Step();
    steps += 1000;
  }
  if (cpu.halted) state.SkipWithError("the machine halted");
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
