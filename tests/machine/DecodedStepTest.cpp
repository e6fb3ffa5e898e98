// The decoded step of an unwatched machine against the plain step, side by side: random programs
// and machine states run on two machines, one stepping through its cache of decoded instructions
// and one through the plain step, and after every instruction everything a user or a report can
// see of them must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MachineCode.h"
#include "MachineComparison.h"
#include "display/MachineChanges.h"
#include "machine/CPU.h"
#include "machine/ExecutionHistory.h"
#include "machine/InstructionSet.h"
#include "machine/MachineObserver.h"
#include "machine/ObserverList.h"
#include "runner/HeadlessRunner.h"

namespace {

constexpr int kOrigin = CPU::kProgramOrigin;
// Where the random programs put their data: the screen, the stack, the program itself (so that
// stores change code) and the last bytes of memory. Memory outside is compared after each run.
constexpr int kComparedLow = kOrigin + 800;
constexpr int kComparedHigh = CPU::kMemorySize - 64;

struct Kind {
  const char* name;
  std::vector<const char*> mnemonics;  // empty: all of them
  int bad_register_percent;            // register bytes and register operands outside A..H
  int raw_bytes_percent;               // instructions replaced by arbitrary bytes
  bool at_end_of_memory;               // the program placed on the last addresses of memory
  bool resume_after_errors;            // a halted machine resumed, its first error kept
  int programs;
  bool journal = false;  // Back's journal attached to both, and each run undone step by step
  bool watched = false;  // an observer attached to both: each is told the same
};

void PrintTo(const Kind& kind, std::ostream* os) {
  *os << kind.name;
}

std::string case_name(const ::testing::TestParamInfo<Kind>& info) {
  return info.param.name;
}

// Every report an observer is told, in order, with what it carries; the start of an instruction
// with the program counter and comparison result the machine then holds.
class ReportLog : public MachineObserver {
 public:
  struct Entry {
    char report;
    int a, b;
    bool operator==(const Entry& o) const { return report == o.report && a == o.a && b == o.b; }
  };
  std::vector<Entry> entries;

  void InstructionStarting(const CPU& cpu) override { Add('S', cpu.pc, cpu.compare); }
  void MemoryWritten(int address, int length) override { Add('M', address, length); }
  void RegisterWritten(Place file, int reg) override { Add('W', Number(file), reg); }
  void RegisterInitialized(Place file, int reg) override { Add('I', Number(file), reg); }
  void ProgramCounterShown(int pc) override { Add('P', pc, 0); }
  void StackPointerShown(int sp) override { Add('s', sp, 0); }
  void CompareShown(unsigned char compare) override { Add('C', compare, 0); }
  void MarksCleared() override { Add('0', 0, 0); }
  void ReadFrom(Place place, int index) override { Add('r', Number(place), index); }
  void WrittenTo(Place place, int index) override { Add('w', Number(place), index); }
  void MemoryAccessed(int address) override { Add('A', address, 0); }
  void Running(bool running) override { Add('R', running, 0); }
  void InstructionFinished() override { Add('F', 0, 0); }
  void Halted() override { Add('H', 0, 0); }
  void ErrorRaised(int code) override { Add('E', code, 0); }
  void Exited() override { Add('X', 0, 0); }
  void Initialized() override { Add('N', 0, 0); }

 private:
  static int Number(Place place) { return static_cast<int>(place); }
  void Add(char report, int a, int b) { entries.push_back({report, a, b}); }
};

std::string text_of(const std::vector<ReportLog::Entry>& entries) {
  std::string text;
  for (const ReportLog::Entry& e : entries)
    text += std::string(1, e.report) + "(" + std::to_string(e.a) + "," + std::to_string(e.b) + ") ";
  return text;
}

// What a view presents from the record of changes.
std::vector<int> marks_of(const MachineChanges& c) {
  using Place = MachineObserver::Place;
  return {c.any(),
          static_cast<int>(c.registers_changed(Place::kIntRegister)),
          static_cast<int>(c.registers_changed(Place::kFloatRegister)),
          c.latest_written(Place::kIntRegister),
          c.latest_written(Place::kFloatRegister),
          c.memory_changed(),
          c.video_low(),
          c.video_high(),
          c.instructions_finished(),
          c.ran(),
          c.lit_compare(),
          c.running(),
          c.read_end().marked,
          static_cast<int>(c.read_end().place),
          c.read_end().index,
          c.write_end().marked,
          static_cast<int>(c.write_end().place),
          c.write_end().index,
          c.access_address()};
}

// An observer of one machine: the log of its reports and the record of changes a view keeps.
struct Watcher {
  ReportLog log;
  MachineChanges changes;
  ObserverList both;
  Watcher() {
    both.Add(&log);
    both.Add(&changes);
  }
};

// Two machines that must stay alike: one steps decoded, the other plainly.
struct Pair {
  std::unique_ptr<CPU> fast = std::make_unique<CPU>(nullptr);
  std::unique_ptr<CPU> plain = std::make_unique<CPU>(nullptr);
  ExecutionHistory fast_journal{std::size_t{1} << 20};
  ExecutionHistory plain_journal{std::size_t{1} << 20};
  Watcher fast_watcher;
  Watcher plain_watcher;
};

// After a step: the two observers were told the same and keep the same marks.
std::string told_differently(Pair& pair) {
  Watcher& fast = pair.fast_watcher;
  Watcher& plain = pair.plain_watcher;
  std::string difference;
  if (fast.log.entries != plain.log.entries) {
    difference = "decoded told " + text_of(fast.log.entries) + "\n   plain told " +
                 text_of(plain.log.entries);
  } else if (marks_of(fast.changes) != marks_of(plain.changes)) {
    difference = "the records of changes differ";
  }
  fast.log.entries.clear();
  plain.log.entries.clear();
  fast.changes.Presented();
  plain.changes.Presented();
  return difference;
}

// Undoes the two runs step by step: the journals must hold the same and give back the same.
void back_side_by_side(Pair& pair, const Kind& kind, int program) {
  for (int back = 0;; ++back) {
    if (pair.fast_journal.entries() != pair.plain_journal.entries() ||
        pair.fast_journal.bytes_used() != pair.plain_journal.bytes_used()) {
      ADD_FAILURE() << kind.name << " program " << program << ", back " << back
                    << ": the journals differ: " << pair.fast_journal.entries() << " entries, "
                    << pair.fast_journal.bytes_used() << " bytes against "
                    << pair.plain_journal.entries() << ", " << pair.plain_journal.bytes_used();
      return;
    }
    const bool fast_back = pair.fast_journal.Back(*pair.fast);
    const bool plain_back = pair.plain_journal.Back(*pair.plain);
    const std::string difference = first_difference(*pair.fast, *pair.plain);
    if (fast_back != plain_back || !difference.empty()) {
      ADD_FAILURE() << kind.name << " program " << program << ", back " << back << ": "
                    << difference;
      return;
    }
    if (!fast_back) return;
  }
}

class RandomPrograms {
 public:
  explicit RandomPrograms(unsigned seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Percent(int p) { return Below(100) < p; }

  int Value(const std::vector<int>& targets) {
    static const int kValues[] = {0,          1,
                                  2,          7,
                                  8,          -1,
                                  31,         33,
                                  2000,       2004,
                                  9996,       9999,
                                  10000,      1048571,
                                  1048572,    1048575,
                                  INT_MIN,    INT_MAX,
                                  0x7FC00000, 0x3F800000,
                                  0x7F800000, kOrigin + 800 - 4};
    switch (Below(6)) {
      case 0:
        return targets.empty()
                   ? 0
                   : targets[static_cast<size_t>(Below(static_cast<int>(targets.size())))] +
                         Below(3);
      case 1:
        return static_cast<int>(random_());
      case 2:
        return kOrigin + Below(800);  // into the program: code that changes code
      case 3:
        return Below(8);  // a register number
      default:
        return kValues[Below(static_cast<int>(sizeof kValues / sizeof kValues[0]))];
    }
  }

  // Writes a program of random instructions at `origin`, returning its last instruction's
  // address; jumps go to the program's own instructions.
  int Write(CPU& cpu, const Kind& kind, int origin, int count) {
    std::vector<const InstructionInfo*> infos;
    std::vector<int> starts;
    int at = origin;
    for (int i = 0; i < count; ++i) {
      const InstructionInfo* info = Pick(kind);
      infos.push_back(info);
      starts.push_back(at);
      at += instruction_length(info->form);
    }
    for (int i = 0; i < count; ++i) {
      const InstructionInfo& info = *infos[static_cast<size_t>(i)];
      const int start = starts[static_cast<size_t>(i)];
      unsigned char bytes[7];
      const int scheme = Below(10);
      const int word =
          make_operation_word(info.number, info.form == InstructionForm::kNoOperand ? 0 : scheme);
      int value = Value(starts);
      if ((scheme == kRegisterScheme || scheme == kRegisterIndirect) &&
          !Percent(kind.bad_register_percent))
        value = Below(8);
      if (info.operand == OperandKind::kTarget && Percent(80))
        value = starts[static_cast<size_t>(Below(count))];
      const int reg = Percent(kind.bad_register_percent) ? Value(starts) : Below(8);
      int length = encode_instruction(bytes, 0, info.form, word, reg, value);
      if (Percent(kind.raw_bytes_percent)) {
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random_());
      }
      length = std::min(length, CPU::kMemorySize - start);
      std::memcpy(cpu.memory + start, bytes, static_cast<size_t>(length));
    }
    return starts.back();
  }

  // Registers, stack pointer and comparison as a program may find them.
  void State(CPU& cpu) {
    for (int n = 0; n < CPU::kRegisterCount; ++n) {
      cpu.int_registers[n] = Percent(50) ? kOrigin + Below(800) : Value({});
      const int bits = Percent(50) ? Value({}) : static_cast<int>(random_() % 2000) * 0x00100000;
      std::memcpy(&cpu.float_registers[n], &bits, sizeof bits);
    }
    cpu.sp = Percent(90) ? CPU::kStackBottom + 4 * Below(2000) : Value({});
    cpu.compare = static_cast<unsigned char>(Below(3) == 0 ? 0 : Below(2) ? 1 : 255);
  }

  unsigned Seed() { return static_cast<unsigned>(random_()); }

 private:
  const InstructionInfo* Pick(const Kind& kind) {
    if (kind.mnemonics.empty()) return &instruction_table[Below(kInstructionCount)];
    const char* mnemonic =
        kind.mnemonics[static_cast<size_t>(Below(static_cast<int>(kind.mnemonics.size())))];
    for (const InstructionInfo& info : instruction_table)
      if (std::strcmp(info.mnemonic, mnemonic) == 0) return &info;
    return &instruction_table[0];
  }

  std::mt19937 random_;
};

// Both machines get the same program and state; returns the steps run before they end or halt.
int run_side_by_side(Pair& pair, const Kind& kind, RandomPrograms& random, int program) {
  CPU& fast = *pair.fast;
  CPU& plain = *pair.plain;
  const int count = 2 + random.Below(40);
  const int origin = kind.at_end_of_memory ? CPU::kMemorySize - 7 * count : kOrigin;
  const unsigned seed = random.Seed();
  for (CPU* cpu : {&fast, &plain}) {
    RandomPrograms same(seed);
    // Now and then all of memory, else only where the programs mostly write: the rest is compared
    // after each run, and stays alike.
    if (program % 50 == 0) {
      cpu->ClearMemory();
    } else {
      std::memset(cpu->memory, 0, kComparedLow);
      const int high = std::min(origin, kComparedHigh);
      std::memset(cpu->memory + high, 0, static_cast<size_t>(CPU::kMemorySize - high));
    }
    cpu->program_start = origin;
    cpu->program_end = same.Write(*cpu, kind, origin, count);
    cpu->SetJournal(nullptr);
    cpu->SetObserver(nullptr);
    cpu->Initialize();
    same.State(*cpu);
    if (same.Percent(10)) cpu->pc = same.Value({});  // a program counter anywhere
  }
  if (kind.journal) {
    pair.fast_journal.Clear();
    pair.plain_journal.Clear();
    fast.SetJournal(&pair.fast_journal);
    plain.SetJournal(&pair.plain_journal);
  }
  if (kind.watched) {
    fast.SetObserver(&pair.fast_watcher.both);
    plain.SetObserver(&pair.plain_watcher.both);
  }
  const int high = std::min(origin, kComparedHigh);
  int steps = 0;
  for (; steps < 400; ++steps) {
    const int fast_ended = fast.Step();
    const int plain_ended = plain.PlainStep();
    std::string difference = first_difference(fast, plain, 0, kComparedLow);
    if (difference.empty()) difference = first_difference(fast, plain, high, CPU::kMemorySize);
    if (difference.empty() && (fast.last_int_written != plain.last_int_written ||
                               fast.last_float_written != plain.last_float_written)) {
      difference = "the registers written last differ";
    }
    if (difference.empty() && kind.watched) difference = told_differently(pair);
    if (!difference.empty() || fast_ended != plain_ended) {
      ADD_FAILURE() << kind.name << " program " << program << ", step " << steps << ": "
                    << (difference.empty() ? "the end differs" : difference);
      return steps;
    }
    if (fast_ended) break;
    if (fast.halted) {
      if (!kind.resume_after_errors || random.Percent(30)) break;
      fast.Resume();
      plain.Resume();
    }
  }
  const std::string difference = first_difference(fast, plain);
  if (!difference.empty())
    ADD_FAILURE() << kind.name << " program " << program << ": " << difference;
  if (kind.journal && difference.empty()) back_side_by_side(pair, kind, program);
  return steps;
}

class DecodedStepTest : public ::testing::TestWithParam<Kind> {};

TEST_P(DecodedStepTest, AgreesWithThePlainStepAfterEveryInstruction) {
  const Kind& kind = GetParam();
  Pair pair;
  RandomPrograms random(20261216u + static_cast<unsigned>(kind.programs));
  long long steps = 0;
  for (int program = 0; program < kind.programs && !HasFailure(); ++program)
    steps += run_side_by_side(pair, kind, random, program);
  // The programs do run: most do not stop at their first instruction.
  EXPECT_GT(steps, 3LL * kind.programs);
}

INSTANTIATE_TEST_SUITE_P(
    RandomPrograms, DecodedStepTest,
    ::testing::Values(
        Kind{"IntegerArithmeticAndJumps",
             {"load", "bload", "add", "sub", "mult", "or", "and", "xor", "not", "shiftl", "shiftr",
              "cmp", "ifeq", "ifgt", "iflt", "ifne", "jmp", "div", "mod"},
             0,
             0,
             false,
             false,
             600},
        Kind{"StoresIntoDataAndCode",
             {"store", "bstore", "load", "add", "cmp", "ifne", "jmp", "fstore", "pop", "bpop"},
             0,
             0,
             false,
             false,
             600},
        Kind{"StackCallsAndFloats", {}, 0, 0, false, false, 500},
        Kind{"IllegalRegistersAndBytes", {}, 20, 10, false, false, 500},
        Kind{"ResumedAfterErrors", {}, 10, 5, false, true, 500},
        Kind{"AtTheEndOfMemory", {}, 5, 5, true, false, 300},
        Kind{"IntegerProgramsWithTheJournal",
             {"load", "bload", "add", "sub", "xor", "shiftl", "cmp", "ifne", "iflt", "jmp", "store",
              "bstore", "push", "pop", "call", "ret", "div"},
             0,
             0,
             false,
             false,
             300,
             true},
        Kind{"AnythingWithTheJournal", {}, 10, 5, false, true, 300, true},
        Kind{"IntegerProgramsWatched",
             {"load",   "bload", "add",  "sub",  "mult", "or",   "and", "xor",   "not",    "shiftl",
              "shiftr", "cmp",   "ifeq", "ifgt", "iflt", "ifne", "jmp", "store", "bstore", "end"},
             0,
             0,
             false,
             false,
             400,
             false,
             true},
        Kind{"AnythingWatchedWithTheJournal", {}, 10, 5, false, true, 300, true, true},
        Kind{"WatchedAtTheEndOfMemory", {}, 5, 5, true, true, 200, true, true}),
    case_name);

// --- What a user of the decoded step sees in particular cases ---

constexpr int kData = 20000;

TEST(DecodedStep, AnInstructionRewrittenAfterItRanRunsAsRewritten) {
  // Each pass stores the pass number into the operand of "add A #1", which has just run: the
  // passes add 1, 1 and 2.
  auto cpu = std::make_unique<CPU>(nullptr);
  std::vector<Instruction> program = {
      op("add", B, imm(1)),    // passes counted in B
      op("add", A, imm(1)),    // its operand rewritten by the next instruction
      op("store", B, mem(0)),  // the address of that operand, filled in below
      op("cmp", B, imm(3)),   jump("iflt", kOrigin), op("end")};
  program[2].operand = mem(address_of(program, 1) + 3);
  load_program(*cpu, program);
  cpu->Initialize();
  for (int i = 0; i < 100 && !cpu->halted; ++i)
    if (cpu->Step()) break;
  EXPECT_EQ(cpu->int_registers[A], 4);
  EXPECT_EQ(cpu->int_registers[B], 3);
  EXPECT_EQ(cpu->error_code, 0);
}

TEST(DecodedStep, MemoryEditedBetweenStepsIsTheInstructionRun) {
  // As the memory inspector edits a paused program: the edit goes straight into memory.
  auto cpu = std::make_unique<CPU>(nullptr);
  const std::vector<Instruction> program = {op("add", A, imm(1)), jump("jmp", kOrigin)};
  load_program(*cpu, program);
  cpu->Initialize();
  for (int i = 0; i < 4; ++i) cpu->Step();
  ASSERT_EQ(cpu->int_registers[A], 2);
  const std::vector<unsigned char> sub = encode(op("sub", A, imm(5)));
  std::memcpy(cpu->memory + kOrigin, sub.data(), sub.size());
  cpu->Step();
  EXPECT_EQ(cpu->int_registers[A], -3);
  cpu->memory[kOrigin] = 0xFF;  // operation word 65535 + ...: no instruction
  cpu->memory[kOrigin + 1] = 0xFF;
  cpu->Step();
  cpu->Step();
  EXPECT_EQ(cpu->error_code, CPU::kIllegalInstruction);
  EXPECT_EQ(machine_check_text(cpu->error_check, cpu->error_detail, 0, 0),
            "Illegal instruction number 6553");
}

TEST(DecodedStep, AProgramAssembledAgainAtTheSameAddressesRunsAsWritten) {
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble("load A #1\nadd A #2\nstore A 20000\nend\n"));
  ASSERT_EQ(runner.Run(100).end, RunEnd::kEndInstruction);
  EXPECT_EQ(runner.cpu().int_registers[0], 3);
  ASSERT_TRUE(runner.Assemble("load A #1\nsub A #2\nstore A 20000\nend\n"));
  ASSERT_EQ(runner.Run(100).end, RunEnd::kEndInstruction);
  EXPECT_EQ(runner.cpu().int_registers[0], -1);
  int stored;
  std::memcpy(&stored, runner.cpu().memory + kData, sizeof stored);
  EXPECT_EQ(stored, -1);
}

// With the journal attached, the plain step runs and keeps what Back needs; detached, the
// decoded step takes over from the same state.
TEST(DecodedStep, AJournalAttachedMidRunSeesEveryLaterStep) {
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, {op("add", A, imm(1)), op("store", A, mem(kData)), jump("jmp", kOrigin)});
  cpu->Initialize();
  for (int i = 0; i < 30; ++i) cpu->Step();
  ExecutionHistory journal;
  cpu->SetJournal(&journal);
  for (int i = 0; i < 3; ++i) cpu->Step();
  EXPECT_EQ(cpu->int_registers[A], 11);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(journal.Back(*cpu));
  EXPECT_EQ(cpu->int_registers[A], 10);
  EXPECT_EQ(cpu->pc, kOrigin);
  cpu->SetJournal(nullptr);
  cpu->Resume();
  cpu->Step();
  EXPECT_EQ(cpu->int_registers[A], 11);
}

// What a view that marks the latest write reads after instructions it did not watch: the machine
// names the register of each file written last, on every kind of step.
struct LatestWrittenCase {
  const char* name;
  std::vector<Instruction> program;  // run to its end
  int int_register;
  int float_register;
};

void PrintTo(const LatestWrittenCase& c, std::ostream* os) {
  *os << c.name;
}

class LatestWrittenTest : public ::testing::TestWithParam<LatestWrittenCase> {};

TEST_P(LatestWrittenTest, TheMachineNamesTheRegisterOfEachFileWrittenLast) {
  const LatestWrittenCase& c = GetParam();
  for (bool journal : {false, true}) {
    for (bool plain : {false, true}) {
      auto cpu = std::make_unique<CPU>(nullptr);
      ExecutionHistory history;
      if (journal) cpu->SetJournal(&history);
      load_program(*cpu, c.program);
      cpu->Initialize();
      for (int i = 0; i < 100 && !cpu->halted; ++i)
        if (plain ? cpu->PlainStep() : cpu->Step()) break;
      EXPECT_EQ(cpu->last_int_written, c.int_register)
          << "journal " << journal << " plain " << plain;
      EXPECT_EQ(cpu->last_float_written, c.float_register)
          << "journal " << journal << " plain " << plain;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LatestWrittenTest,
    ::testing::Values(
        LatestWrittenCase{"NothingWritten", {op("cmp", A, imm(1)), op("end")}, -1, -1},
        LatestWrittenCase{
            "TheLastOfSeveral",
            {op("load", C, imm(1)), op("add", B, imm(2)), op("cmp", C, imm(0)), op("end")},
            B,
            -1},
        LatestWrittenCase{"AStoreIntoARegister",
                          {op("load", A, imm(7)), op("store", A, reg(D)), op("end")},
                          D,
                          -1},
        LatestWrittenCase{"AStoreIntoMemoryWritesNoRegister",
                          {op("load", E, imm(7)), op("store", E, mem(kData)), op("end")},
                          E,
                          -1},
        LatestWrittenCase{
            "EachFileItsOwn", {op("fload", C, fimm(1.5f)), op("load", G, imm(1)), op("end")}, G, C},
        LatestWrittenCase{
            "APopIntoARegister", {op("push", imm(3)), op("pop", reg(F)), op("end")}, F, -1}),
    [](const ::testing::TestParamInfo<LatestWrittenCase>& info) { return info.param.name; });

}  // namespace
