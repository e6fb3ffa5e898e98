// Instructions per second of headless runs (the zibrun command's engine) on the example
// programs. The bouncing ball with its pause raised, as one would run it at delay 0 in the
// window, is the long-running case: about 18 million instructions per run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runner/HeadlessRunner.h"

namespace {

std::string example_source(const std::string& name) {
  std::ifstream file(std::string(ZIB_SOURCE_DIR) + "/examples/" + name + ".zib");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Assembles before every run (programs change their own data), outside the timing.
void run_program(benchmark::State& state, const std::string& source) {
  HeadlessRunner runner;
  long long instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!runner.Assemble(source)) {
      state.SkipWithError("the program does not assemble");
      return;
    }
    state.ResumeTiming();
    const RunResult result = runner.Run(HeadlessRunner::kDefaultMaxSteps);
    instructions += result.instructions;
    benchmark::DoNotOptimize(result.instructions);
  }
  state.SetItemsProcessed(instructions);
  state.counters["instructions_per_run"] =
      static_cast<double>(instructions) / static_cast<double>(state.iterations());
}

void BM_LongRunningBounce(benchmark::State& state) {
  std::string source = example_source("bounce");
  const std::string pause = ":pause\n#I 0";
  const size_t at = source.find(pause);
  if (at == std::string::npos) {
    state.SkipWithError("bounce.zib has no :pause to raise");
    return;
  }
  source.replace(at, pause.size(), ":pause\n#I 20000");
  run_program(state, source);
}
BENCHMARK(BM_LongRunningBounce)->Unit(benchmark::kMillisecond);

// The machine benchmark's two loops as zibrun runs them: a million instructions a run, ended
// by the step limit.
constexpr const char* kMixedLoop =
    ":loop\nadd A #1\nstore A 20000\nload B 20000\nxor C B\ncmp A #0\nifne :loop\nend\n";
constexpr const char* kScreenLoop =
    ":loop\nbstore A (B)\nadd A #1\nadd B #1\nand B #1023\njmp :loop\nend\n";

void BM_RunnerLoop(benchmark::State& state, const char* source) {
  HeadlessRunner runner;
  if (!runner.Assemble(source)) {
    state.SkipWithError("the loop does not assemble");
    return;
  }
  long long instructions = 0;
  for (auto _ : state) {
    const RunResult result = runner.Run(1000000);
    instructions += result.instructions;
    benchmark::DoNotOptimize(result.instructions);
  }
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_RunnerLoop, mixed, kMixedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerLoop, screen, kScreenLoop)->Unit(benchmark::kMillisecond);

void BM_Example(benchmark::State& state, const char* name) {
  run_program(state, example_source(name));
}
BENCHMARK_CAPTURE(BM_Example, sieve, "sieve")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Example, sort, "sort")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Example, recursion, "recursion")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Example, float, "float")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
