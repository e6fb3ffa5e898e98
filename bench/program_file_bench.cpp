// Reading a program file into the editor's buffer: the toolkit's own file reading (how Open read
// before) against the bounded reader with the toolkit's conversion, for a text at the limit; and
// the refusal of paths that once made a reader wait or read for long.
#include <FL/Fl_Text_Buffer.H>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "assembler/ProgramFile.h"

namespace {

// A private folder with a program of 999,998 characters, a FIFO and a 2 GiB sparse file.
struct Files {
  Files() {
    char pattern[] = "/tmp/zib_file_bench_XXXXXX";
    folder = mkdtemp(pattern);
    text = folder + "/long.zib";
    std::string content;
    while (content.size() < static_cast<size_t>(kProgramFileLimit)) content += "load A #1\n";
    content.resize(kProgramFileLimit);
    std::ofstream(text, std::ios::binary) << content;
    fifo = folder + "/p.zib";
    mkfifo(fifo.c_str(), 0644);
    sparse = folder + "/sparse.zib";
    const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (ftruncate(fd, 2147483648LL) != 0) sparse.clear();
    close(fd);
  }
  ~Files() {
    for (const std::string& path : {text, fifo, sparse}) std::remove(path.c_str());
    rmdir(folder.c_str());
  }
  std::string folder, text, fifo, sparse;
};

const Files& files() {
  static const Files instance;
  return instance;
}

void BM_ToolkitFileReading(benchmark::State& state) {
  Fl_Text_Buffer buffer;
  for (auto _ : state) {
    buffer.text("");
    buffer.insertfile(files().text.c_str(), 0, 131072);
    benchmark::DoNotOptimize(buffer.length());
  }
  if (buffer.length() != kProgramFileLimit) state.SkipWithError("the text did not load whole");
}
BENCHMARK(BM_ToolkitFileReading)->Unit(benchmark::kMillisecond);

void BM_ProgramFileIntoBuffer(benchmark::State& state) {
  Fl_Text_Buffer buffer;
  for (auto _ : state) {
    buffer.text("");
    buffer.insert(0, read_program_file(files().text).text.c_str());
    benchmark::DoNotOptimize(buffer.length());
  }
  if (buffer.length() != kProgramFileLimit) state.SkipWithError("the text did not load whole");
}
BENCHMARK(BM_ProgramFileIntoBuffer)->Unit(benchmark::kMillisecond);

void BM_RefuseFifo(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_program_file(files().fifo).outcome);
}
BENCHMARK(BM_RefuseFifo)->Unit(benchmark::kMicrosecond);

void BM_RefuseSparseTwoGigabytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_program_file(files().sparse).outcome);
}
BENCHMARK(BM_RefuseSparseTwoGigabytes)->Unit(benchmark::kMicrosecond);

void BM_RefuseDevZero(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_program_file("/dev/zero").outcome);
}
BENCHMARK(BM_RefuseDevZero)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
