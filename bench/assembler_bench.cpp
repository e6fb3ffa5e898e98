// Time to assemble a generated program of 100,000 lines: a data part with every directive, then
// instructions of every mnemonic with every operand form, full label and reference tables, comment
// lines and blank lines. The target is well under 50 ms per assembly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"

namespace {
constexpr int kLines = 100000;

// Lines come in a fixed order with no randomness, so each call returns the same text and timings
// stay comparable.
std::string generated_program() {
  const char* const operands[] = {"#17", "#-3", "#2.5", "(10000)", "C", "12000", "(D)", "SP"};
  const char* const directives[] = {".Some text for the screen", "#B 200", "#I -123456", "#F 3.25",
                                    "#( 16"};
  const int data_labels = Assembler::kMaxLabels / 2;
  std::string text;
  int lines = 0;
  // All text goes through here, because the loop below stops by this count.
  auto line = [&](const std::string& s) {
    text += s;
    text += '\n';
    ++lines;
  };

  line("; generated: data first");
  for (int i = 0; i < data_labels; ++i) {
    line(":data" + std::to_string(i));
    line(directives[i % 5]);
  }

  int code_labels = 0, references = 0, operand = 0;
  // Each pass adds at most one line, so stopping at kLines - 1 leaves room for just the closing
  // "end". n also advances on passes that add nothing.
  for (int n = 0; lines < kLines - 1; ++n) {
    // True at n = 0, so :code0 exists before a reference can name it.
    if (n % 97 == 0 && code_labels < Assembler::kMaxLabels - data_labels) {
      line(":code" + std::to_string(code_labels++));
      continue;
    }
    if (n % 53 == 0) {
      line(n % 2 ? "; a comment line" : "");
      continue;
    }
    const InstructionInfo& info = instruction_table[n % kInstructionCount];
    if (info.number == kEndInstruction) continue;
    std::string statement = std::string("\t") + info.mnemonic;
    if (info.form == InstructionForm::kTwoOperand) statement += " B";
    if (info.form != InstructionForm::kNoOperand) {
      if (n % 83 == 0 && references < Assembler::kMaxReferences) {
        int i = references++;
        // The remainder is taken before the halving, so the number stays below code_labels: with 3
        // labels, i = 6 gives 6 % 4 / 2 = 1, an already written :code1.
        const std::string name = i % 2 ? ":data" + std::to_string(i % data_labels)
                                       : ":code" + std::to_string(i % (code_labels + 1) / 2);
        // Label kind follows i % 2 and form i % 3, so six references in a row cover every pairing.
        statement += i % 3 == 0 ? " " + name : i % 3 == 1 ? " (" + name + ")" : " #" + name;
      } else {
        // A counter of its own moves only when used, so the eight operands take even turns
        // whatever n skips.
        statement += std::string(" ") + operands[operand++ % 8];
      }
    }
    line(statement + (n % 7 == 0 ? "   ; with a remark" : ""));
  }
  line("end");
  return text;
}

void BM_AssembleGeneratedProgram(benchmark::State& state) {
  auto cpu = std::make_unique<CPU>(nullptr);
  auto assembler = std::make_unique<Assembler>();
  assembler->message_sink = [](const char*, void*) {};
  const std::string text = generated_program();
  // This untimed assembly must come first: it checks the text and leaves the source_copy that the
  // loop reads.
  if (!assembler->Assemble(cpu.get(), text).ok()) {
    state.SkipWithError("the generated program does not assemble");
    return;
  }
  // Again from the copy the assembler keeps: the figure is the assembly's alone.
  for (auto _ : state)
    benchmark::DoNotOptimize(assembler->Assemble(cpu.get(), assembler->source_copy));
  state.counters["lines"] = kLines;
  // Read after the loop, these figures describe the last assembly.
  state.counters["bytes"] = assembler->next_address - CPU::kProgramOrigin;
  state.counters["labels"] = assembler->label_count;
  state.counters["references"] = assembler->reference_count;
}
BENCHMARK(BM_AssembleGeneratedProgram)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
