// The runner's side of arbitrary bytes: read as a program file, assembled and run with the trace
// written, and laid into memory as they are to be disassembled at every address. Checks that the
// file reader gives the one reading of the bytes it accepts (the window's too: valid UTF-8, which
// the editor's buffer keeps as it is), that every trace line is one line, and that an immediate
// float operand is written as a number the assembler reads back to the same float.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assembler/AddressingScheme.h"
#include "machine/DecimalText.h"
#include "runner/HeadlessRunner.h"
#include "runner/InstructionText.h"
#include "runner/InstructionTracer.h"
#include "runner/SourceFile.h"

namespace {

constexpr long long kMaxSteps = 500;
// What this target checks of a text (its reading as a file, its trace, its disassembly) is reached
// by short texts; the assembler's tables, which need long ones, are the assembler target's. Longer
// inputs are left alone, and fuzz/run.sh gives libFuzzer the same bound as -max_len.
constexpr size_t kMaxInput = 4096;
// Disassembled at the end of memory: enough for instructions of every length cut off by it.
constexpr size_t kMaxImage = 256;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "runner broke its promise: %s\n", what);
  std::abort();
}

bool is_utf8(const std::string& text) {
  bool converted = false;
  return utf8_from_file_text(text, &converted) == text && !converted;
}

// The text the window and the runner assemble from a file of these bytes, or "" when it is
// refused. Both read a file's bytes through program_file_from_bytes, so the bytes are handed to it
// in memory: what the system calls around it do is the same for every input.
std::string check_file_reading(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const ProgramFile read = program_file_from_bytes(bytes);
  const bool acceptable =
      size <= static_cast<size_t>(kMaxSourceLength) && std::memchr(data, '\0', size) == nullptr;
  require(read.ok() == acceptable, "a file is accepted exactly when it is short text");
  if (!read.ok()) {
    require(!read.reason.empty(), "a refusal says why");
    return "";
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  bool converted = false;
  require(read.text == utf8_from_file_text(bytes, &converted),
          "an accepted file is read whole, by the one rule");
  require(is_utf8(read.text), "the text read is UTF-8, as the editor's buffer keeps it");
  return read.text;
}

void check_trace(HeadlessRunner& runner, const std::string& source) {
  if (source.empty() || !runner.Assemble(source)) return;
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  require(out != nullptr, "trace stream opened");
  InstructionTracer tracer(out);
  const RunResult result = runner.Run(kMaxSteps, &tracer);
  std::fclose(out);
  require(result.instructions >= 0 && result.instructions <= kMaxSteps, "instruction count");
  require((result.end == RunEnd::kMachineError) == (result.error_code != 0),
          "an error ends the run as a machine error");
  require(std::strlen(text) == length, "no zero byte in the trace");
  long long lines = 0;
  for (size_t i = 0; i < length; ++i) lines += text[i] == '\n';
  require(lines <= kMaxSteps + 1, "one line per instruction");
  require(length == 0 || text[length - 1] == '\n', "the trace ends with a whole line");
  std::free(text);
}

// Immediate float operands must read back through the language's own reader.
void check_float_operand(const DecodedInstruction& instruction) {
  if (!instruction.info || !instruction.complete || instruction.scheme != kImmediate ||
      instruction.info->operand != OperandKind::kFloatSource) {
    return;
  }
  float value;
  std::memcpy(&value, &instruction.value, sizeof value);
  if (!std::isfinite(value)) return;
  const std::string text = float_text(value);
  const float back = to_single(read_decimal_double(text.c_str()));
  require(std::memcmp(&back, &value, sizeof value) == 0, "a float operand reads back the same");
}

void check_disassembly(CPU& cpu, const Assembler& assembler, const uint8_t* data, size_t size) {
  const size_t length = size < kMaxImage ? size : kMaxImage;
  // At the very end of memory, so that instructions cut off by it are met too.
  const int start = CPU::kMemorySize - static_cast<int>(length);
  std::memcpy(cpu.memory + start, data, length);
  for (int a = start; a < CPU::kMemorySize; ++a) {
    const DecodedInstruction instruction = decode_instruction(cpu, a);
    const std::string text = instruction_text(instruction, assembler);
    require(!text.empty() && text.find('\n') == std::string::npos, "one line of text");
    require(!instruction.complete || a + instruction.length <= CPU::kMemorySize,
            "a complete instruction lies in memory");
    check_float_operand(instruction);
  }
  std::memset(cpu.memory + start, 0, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static HeadlessRunner* runner = new HeadlessRunner;
  check_trace(*runner, check_file_reading(data, size));
  check_disassembly(runner->machine(), runner->assembler(), data, size);
  return 0;
}
