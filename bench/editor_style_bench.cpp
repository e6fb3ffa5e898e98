// The editor's colouring of a 10,000-line program: styling all of it (opening a file), and the
// restyle one keystroke costs, in the text and style buffers the editor uses. A keystroke must
// stay far below a frame (16,000 microseconds) however long the program is.
#include <FL/Fl_Text_Buffer.H>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ui/editor/SourceStyler.h"
#include "ui/editor/TextBufferStyles.h"

namespace {
constexpr int kLines = 10000;

// The sort example's data part, then its code repeated to 10,000 lines.
std::string ten_thousand_lines() {
  std::ifstream in(ZIB_SOURCE_DIR "/examples/sort.zib");
  std::stringstream whole;
  whole << in.rdbuf();
  std::string example = whole.str();
  size_t code = example.find("        jmp :main");
  std::string text = example.substr(0, code);
  std::string body = example.substr(code);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  while (lines < kLines) {
    for (size_t i = 0; i < body.size() && lines < kLines; ++i) {
      text += body[i];
      lines += body[i] == '\n';
    }
  }
  return text;
}

struct Styled {
  Fl_Text_Buffer text;
  Fl_Text_Buffer styles;
  TextBufferStyles source{&text, &styles};
  SourceStyler styler;

  Styled() {
    text.text(ten_thousand_lines().c_str());
    source.Follow(0, text.length(), 0);
    styler.RestyleAll(source);
  }
  // One change of the text and the restyle the editor does for it.
  void Change(int position, int deleted, const char* inserted) {
    int count = static_cast<int>(std::char_traits<char>::length(inserted));
    if (deleted) text.remove(position, position + deleted);
    if (count) text.insert(position, inserted);
    source.Follow(position, count, deleted);
    styler.Restyle(source, position, count, deleted);
  }
};

void BM_FullRestyle(benchmark::State& state) {
  Styled styled;
  for (auto _ : state) benchmark::DoNotOptimize(styled.styler.RestyleAll(styled.source));
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_FullRestyle)->Unit(benchmark::kMicrosecond);

// A letter typed into a mnemonic in the middle of the program, then deleted: two keystrokes.
void BM_KeystrokeInTheMiddle(benchmark::State& state) {
  Styled styled;
  int position = 0;
  styled.text.search_forward(styled.text.length() / 2, "load", &position, 1);
  position += 2;
  for (auto _ : state) {
    styled.Change(position, 0, "x");
    styled.Change(position, 1, "");
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

// A ";" typed before the program's first instruction and deleted again: the code part begins a
// line later and back, so the lines behind the change are looked at too.
void BM_KeystrokeMovingTheCodePart(benchmark::State& state) {
  Styled styled;
  int position = 0;
  styled.text.search_forward(0, "        jmp :main", &position, 1);
  for (auto _ : state) {
    styled.Change(position, 0, ";");
    styled.Change(position, 1, "");
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeystrokeMovingTheCodePart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
