// Drives the journal behind "Back" with steps, memory edits and Backs chosen by the input, on
// rings of one to five kilobytes, and checks after every action what its user relies on: the
// journal never holds more than its budget, Back never reaches past what it kept, and the machine
// after some Backs is exactly the machine of the shorter run, replayed from the start.
//
// An input is a ring size byte, a program of up to 32 instructions (seven bytes each: the
// instruction's place in the table, the scheme with a top bit that leaves the value unbounded,
// the register byte and the operand value), then actions to its end: steps, edits of any size
// and place, and Backs (fuzz/journal_seeds.py writes the seeds).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/InstructionSet.h"

namespace {

// A few hundred actions of up to 16 steps each on rings of one to five kilobytes: enough for the
// ring to unwrap and for an edit larger than it, and short enough that every input is replayed
// quickly.
constexpr int kMaxActions = 300;
constexpr int kMaxInstructions = 32;
constexpr unsigned kMaxStepsPerAction = 16;
// Each comparison replays the run on a cleared machine: the first two Backs of an input are
// checked at once, the rest at its end.
constexpr int kMaxComparisons = 2;

void require(bool condition, const char* what, std::size_t action) {
  if (condition) return;
  std::fprintf(stderr, "the journal broke its promise after action %zu: %s\n", action, what);
  std::abort();
}

// Reads the input from the front; past its end every read gives zero.
struct Input {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  bool done() const { return at >= size; }
  unsigned byte() { return at < size ? data[at++] : 0; }
  unsigned word16() { return byte() | byte() << 8; }
  std::uint32_t word32() { return word16() | static_cast<std::uint32_t>(word16()) << 16; }
};

// A step, or an edit that sets `length` bytes from `address` on to `value` (an edit's bytes are
// all alike: where they land and how many there are is what the journal cares about).
struct Action {
  bool edit = false;
  int address = 0;
  int length = 0;
  unsigned char value = 0;
};

// The program as bytes at the program origin, instructions of the table with their operands.
std::vector<unsigned char> program_from(Input& in) {
  std::vector<unsigned char> code;
  const int count = static_cast<int>(in.byte() % kMaxInstructions) + 1;
  for (int i = 0; i < count; ++i) {
    const InstructionInfo& info = instruction_table[in.byte() % kInstructionCount];
    const unsigned scheme_byte = in.byte();
    const int word = make_operation_word(info.number, static_cast<int>((scheme_byte & 0x7f) % 10));
    const int reg = static_cast<int>(in.byte() % CPU::kRegisterCount);
    // A value in memory most of the time, so that reads, writes and jumps mostly succeed.
    std::uint32_t value = in.word32();
    if (!(scheme_byte & 0x80)) value %= CPU::kMemorySize;
    unsigned char bytes[7];
    const int length = encode_instruction(bytes, 0, info.form, word, reg, static_cast<int>(value));
    code.insert(code.end(), bytes, bytes + length);
  }
  return code;
}

// The stretches of a machine's memory that steps and edits may have written since it was last
// loaded, so that loading clears only those: the memory stays in place, and comparing all of it
// costs no more than reading it.
struct Written {
  std::vector<std::pair<int, int>> stretches;  // [first, end)

  void Add(int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, CPU::kMemorySize);
    if (first < end) stretches.emplace_back(first, end);
  }
};

Written& written(const CPU& cpu) {
  static std::map<const CPU*, Written> all;
  return all[&cpu];
}

const InstructionInfo* instruction_at(const CPU& cpu, int address) {
  if (address < 0 || address > CPU::kMemorySize - 2) return nullptr;
  return instruction_info((cpu.memory[address] | cpu.memory[address + 1] << 8) / 10);
}

void load(CPU& cpu, const std::vector<unsigned char>& code) {
  // Back writes only where a step or an edit wrote; a write anywhere else stays behind and fails
  // the comparison with the shorter run's machine, which does not have it.
  Written& stretches = written(cpu);
  for (const auto& [first, end] : stretches.stretches)
    std::memset(cpu.memory + first, 0, static_cast<size_t>(end - first));
  stretches.stretches.clear();
  std::memcpy(cpu.memory + CPU::kProgramOrigin, code.data(), code.size());
  stretches.Add(CPU::kProgramOrigin, CPU::kProgramOrigin + static_cast<int>(code.size()));
  cpu.program_start = CPU::kProgramOrigin;
  cpu.program_end = CPU::kProgramOrigin + static_cast<int>(code.size()) - 1;
  cpu.Initialize();
  // As a new machine has them: a start leaves the last run's error detail (unread while there is
  // no error) and its last access behind, which the machines of two inputs do not share.
  cpu.error_detail = 0;
  cpu.error_instruction = -1;
  cpu.last_access = -1;
}

void apply(CPU& cpu, const Action& action) {
  Written& stretches = written(cpu);
  if (action.edit) {
    std::memset(cpu.memory + action.address, action.value, static_cast<size_t>(action.length));
    stretches.Add(action.address, action.address + action.length);
  } else {
    cpu.halted = 0;  // a press of Step goes on after an error or exit
    const InstructionInfo* info = instruction_at(cpu, cpu.pc);
    const int sp_before = cpu.sp;
    cpu.Step();
    // A step that writes nothing leaves the last write's mark: adding it again does no harm.
    if (cpu.last_write >= 0) stretches.Add(cpu.last_write, cpu.last_write + 4);
    // stack saves all sixteen registers from the old sp up, and records only its last write.
    if (info && info->no_operand == &CPU::Stack) stretches.Add(sp_before, sp_before + 64);
  }
}

// Everything Back restores, named for the report; `halted` is left out, as Back always sets it.
// Returns the first field that differs, or null.
const char* difference(const CPU& a, const CPU& b) {
  if (std::memcmp(a.int_registers, b.int_registers, sizeof a.int_registers) != 0)
    return "registers";
  if (std::memcmp(a.float_registers, b.float_registers, sizeof a.float_registers) != 0)
    return "float registers";
  if (a.pc != b.pc) return "pc";
  if (a.sp != b.sp) return "sp";
  if (a.compare != b.compare) return "comparison";
  if (a.started != b.started) return "started";
  if (a.error_code != b.error_code || a.error_check != b.error_check ||
      a.error_detail != b.error_detail || a.error_instruction != b.error_instruction)
    return "error";
  if (a.instruction_address != b.instruction_address) return "instruction address";
  if (a.last_read != b.last_read || a.last_write != b.last_write || a.last_access != b.last_access)
    return "access marks";
  if (std::memcmp(a.memory, b.memory, CPU::kMemorySize) != 0) return "memory";
  return nullptr;
}

// The machine, after all that was done and undone, against a machine that only did what is left.
void compare_with_replay(const CPU& cpu, CPU& replay, const std::vector<unsigned char>& code,
                         const std::vector<Action>& done) {
  load(replay, code);
  for (const Action& action : done) apply(replay, action);
  if (const char* field = difference(cpu, replay)) {
    std::fprintf(stderr, "%s differ from the shorter run's\n", field);
    require(false, "Back equals the shorter run", done.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CPU* cpu = new CPU(nullptr);
  static CPU* replay = new CPU(nullptr);
  Input in{data, size};

  // A journal's ring is set aside in large pages: one per size for the process, emptied for each
  // input, as a fresh start empties the window's.
  static std::map<std::size_t, std::unique_ptr<ExecutionHistory>> journals;
  const std::size_t budget = 1024 + in.byte() * 16;
  std::unique_ptr<ExecutionHistory>& kept_journal = journals[budget];
  if (!kept_journal) kept_journal = std::make_unique<ExecutionHistory>(budget);
  ExecutionHistory& journal = *kept_journal;
  journal.Clear();
  const std::vector<unsigned char> code = program_from(in);
  load(*cpu, code);
  cpu->SetJournal(&journal);
  // An edit takes room for its opening (three records: the entry, the marks and room for a
  // program counter outside memory), one record per four bytes and one per byte left over.
  const std::size_t records = journal.budget() / 8;
  auto kept = [records](std::size_t length) { return 3 + length / 4 + length % 4 <= records; };

  std::vector<Action> done;
  int compared = 0;
  std::size_t reachable = 0;  // the first action Back may still reach
  while (!in.done() && done.size() < kMaxActions) {
    const unsigned kind = in.byte();
    switch (kind % 4) {
      case 0:
      case 1:
        for (unsigned n = in.byte() % kMaxStepsPerAction + 1; n > 0; --n) {
          apply(*cpu, done.emplace_back());
          require(!journal.empty(), "a step is kept", done.size());
          require(journal.bytes_used() <= journal.budget(), "within the budget", done.size());
        }
        break;
      case 2: {
        const unsigned length = kind & 0x80 ? in.word16() + 1 : in.byte() % 16 + 1;
        Action edit{true, static_cast<int>(in.word32() % (CPU::kMemorySize - length + 1)),
                    static_cast<int>(length), static_cast<unsigned char>(in.byte())};
        if (kind & 0x40) edit.address = CPU::kProgramOrigin + static_cast<int>(kind & 0x3f);
        if (edit.address > CPU::kMemorySize - static_cast<int>(length))
          edit.address = CPU::kMemorySize - static_cast<int>(length);
        journal.BeforeEdit(*cpu, edit.address, static_cast<int>(length));
        apply(*cpu, edit);
        done.push_back(edit);
        require(journal.bytes_used() <= journal.budget(), "within the budget", done.size());
        if (!kept(length)) {
          require(journal.empty(), "an edit larger than the journal empties it", done.size());
          reachable = done.size();
        } else {
          require(journal.NewestByHand(), "an edit is kept as one", done.size());
        }
        break;
      }
      case 3: {
        for (unsigned n = in.byte() % 32 + 1; n > 0 && journal.Back(*cpu); --n) {
          require(done.size() > reachable, "Back stays within what was kept", done.size());
          done.pop_back();
        }
        require(journal.entries() <= done.size() - reachable, "entries counted", done.size());
        if (compared < kMaxComparisons) {
          ++compared;
          compare_with_replay(*cpu, *replay, code, done);
        }
        break;
      }
    }
  }
  compare_with_replay(*cpu, *replay, code, done);
  cpu->SetJournal(nullptr);
  return 0;
}
