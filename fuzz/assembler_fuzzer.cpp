// Assembles arbitrary bytes as Zib source and checks what the assembler promises whatever the
// text: nothing placed outside memory, tables within their capacity, every map entry pointing into
// the text, and a program that assembled cleanly ending in a no-operand instruction.
//
//   assembler_fuzzer --dictionary    prints a libFuzzer dictionary of the language's words
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/InstructionSet.h"

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "assembler broke its promise: %s\n", what);
  std::abort();
}

void print_dictionary() {
  for (const InstructionInfo& info : instruction_table) std::printf("\"%s\"\n", info.mnemonic);
  const char* const words[] = {
      " A ", "H", "SP", "(SP)", "#", "#-", "#1.5", "#:", "(:", ":", "(A)", "(H)", "(", ")", ";",
      "\\x0a", "\\x0d\\x0a", ".", "#B ", "#I ", "#F ", "#( ", "e38", "1e-40", "2147483648",
      "-2147483649", "1038576", "1048576", "\\x09",
      // the decimal reader's hard cases
      "e0000000000", "e-000000000", "e+000000000", "0000000000", ".0000000000", "e99999999999",
      "e-99999999999", "9007199254740993", "3.4028235677973366e38", "1.401298464324817e-45",
      "7e-46", "2.4e-324", "1.7976931348623157e308"};
  for (const char* word : words) std::printf("\"%s\"\n", word);
}

void check(const Assembler& assembler, const CPU& cpu, int result, size_t length,
           int previous_last) {
  require(result == 0 || result == 1, "result is 0 or 1");
  require(result == assembler.error, "result is the error flag");
  require(
      assembler.next_address >= CPU::kProgramOrigin && assembler.next_address <= CPU::kMemorySize,
      "location counter inside memory");
  require(assembler.label_count >= 0 && assembler.label_count <= Assembler::kMaxLabels,
          "label count");
  require(assembler.reference_count >= 0 && assembler.reference_count <= Assembler::kMaxReferences,
          "reference count");
  for (int i = 0; i < assembler.label_count; ++i) {
    const Label& label = assembler.labels[i];
    require(std::memchr(label.name, '\0', sizeof label.name) != nullptr, "label name terminated");
    require(label.address >= CPU::kProgramOrigin && label.address < CPU::kMemorySize,
            "label address inside memory");
  }
  // Map entries exist only from the program's origin up to the location counter. Nothing but the
  // assembler writes the map, so only where an assembly wrote can a stale entry remain: up to
  // the location counter of the previous input.
  const SourceMap& map = assembler.source_map;
  const int first = CPU::kProgramOrigin;
  const int last = assembler.next_address;
  for (int a = last + 1; a <= previous_last && a < CPU::kMemorySize; ++a) {
    require(map[a].line == SourceMapEntry::kNone && map[a].label == SourceMapEntry::kNone,
            "no map entry above the location counter");
  }
  for (int a = first; a <= last && a < CPU::kMemorySize; ++a) {
    require(map[a].line >= SourceMapEntry::kNone && map[a].line < static_cast<long long>(length),
            "map line inside the text");
    require(map[a].label >= SourceMapEntry::kNone && map[a].label < static_cast<long long>(length),
            "map label inside the text");
  }
  if (result == 0) {
    require(cpu.program_start >= CPU::kProgramOrigin && cpu.program_start <= cpu.program_end,
            "program bounds in order");
    int word = cpu.memory[cpu.program_end] | cpu.memory[cpu.program_end + 1] << 8;
    const InstructionInfo* last = instruction_info(word / 10);
    require(last && last->form == InstructionForm::kNoOperand && word % 10 == 0,
            "program ends in a no-operand instruction");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (*argc > 1 && std::strcmp((*argv)[1], "--dictionary") == 0) {
    print_dictionary();
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CPU* cpu = new CPU(nullptr);
  static Assembler* assembler = [] {
    Assembler* a = new Assembler;
    a->message_sink = [](const char*, void*) {};
    return a;
  }();

  static int previous_last = CPU::kMemorySize - 1;  // the map starts out all none
  const AssemblyResult outcome =
      assembler->Assemble(cpu, std::string_view(reinterpret_cast<const char*>(data), size));
  require(outcome.ok() == outcome.message.empty(), "a failed assembly names its error");
  check(*assembler, *cpu, outcome.error, std::strlen(assembler->source_copy), previous_last);
  previous_last = assembler->next_address;
  // What the assembly kept for its reader goes with the input, so that libFuzzer's leak watch,
  // which runs an input again whenever it ends holding more blocks than it began with, does not
  // run every input that says more than the last one twice.
  assembler->messages.clear();
  assembler->warnings.clear();
  assembler->undefined_labels.clear();
  assembler->labels_behind_end.clear();
  return 0;
}
