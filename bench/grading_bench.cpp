// Grading a class: 200 copies of examples/sort.zib against the 10-case suite bench/sort_suite.json
// with worker processes, as `zibgrade -j N` does (the aim: the class in under 2 seconds on two
// cores), the check of the suite against the class before it, and the cost of one program in a
// single process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grading/GradingWorkers.h"
#include "grading/ProgramGrader.h"
#include "grading/Suite.h"
#include "grading/SuiteCheck.h"

namespace {

constexpr int kClassSize = 200;

const Suite& sort_suite() {
  static const Suite suite = [] {
    Suite loaded;
    std::string error;
    if (!load_suite(std::string(ZIB_SOURCE_DIR) + "/bench/sort_suite.json", &loaded, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return suite;
}

std::string sort_source() {
  std::ifstream file(std::string(ZIB_SOURCE_DIR) + "/examples/sort.zib");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The class: kClassSize files in a folder of their own, removed at exit.
const std::vector<std::string>& class_files() {
  static struct Folder {
    Folder() {
      char pattern[] = "/tmp/zib-grading-bench-XXXXXX";
      if (!mkdtemp(pattern)) std::abort();
      path = pattern;
      const std::string source = sort_source();
      for (int i = 0; i < kClassSize; ++i) {
        files.push_back(path + "/student" + std::to_string(i) + ".zib");
        std::ofstream(files.back()) << source;
      }
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    std::vector<std::string> files;
  } folder;
  return folder.files;
}

void BM_GradeClass(benchmark::State& state) {
  const Suite& suite = sort_suite();
  const std::vector<std::string>& files = class_files();
  const int workers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::vector<ProgramGrade> grades = grade_programs(suite, files, workers);
    if (!grades.back().AllPassed()) {
      state.SkipWithError(grades.back().cases.front().failure.c_str());
      return;
    }
  }
  state.counters["programs_per_second"] = benchmark::Counter(
      static_cast<double>(kClassSize) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GradeClass)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of the suite's labels against the class before grading: every program read and
// assembled once more in the grader's own process.
void BM_CheckSuiteWithClass(benchmark::State& state) {
  const Suite& suite = sort_suite();
  const std::vector<std::string>& files = class_files();
  for (auto _ : state) {
    const SuiteCheck check = check_suite_with_programs(suite, files);
    if (!check.errors.empty()) {
      state.SkipWithError(check.errors.front().c_str());
      return;
    }
  }
}
BENCHMARK(BM_CheckSuiteWithClass)->Unit(benchmark::kMillisecond)->UseRealTime();

// One program: reading, assembling once and its ten cases.
void BM_GradeOneProgram(benchmark::State& state) {
  ProgramGrader grader(sort_suite());
  const std::string source = sort_source();
  for (auto _ : state) {
    const ProgramGrade grade = grader.GradeSource("sort.zib", source);
    benchmark::DoNotOptimize(grade.cases.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradeOneProgram)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
