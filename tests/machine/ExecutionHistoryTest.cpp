// Stepping back through the journal of executed instructions: every kind of instruction undone
// byte for byte, back then forward again, the bound of the journal, memory edited by hand, and
// random mixes of steps, edits and Backs on rings far too small for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "MachineCode.h"
#include "machine/ExecutionHistory.h"

namespace execution_history_test {

constexpr int kData = 20000;

// A program of a few set-up instructions and a loop that repeats for ever.
struct BackCase {
  const char* name;
  std::vector<Instruction> setup;
  std::vector<Instruction> loop;
};

std::ostream& operator<<(std::ostream& os, const BackCase& c) {
  return os << c.name;
}

std::vector<Instruction> program_of(const BackCase& c) {
  std::vector<Instruction> program = c.setup;
  program.insert(program.end(), c.loop.begin(), c.loop.end());
  int loop_start = address_of(program, c.setup.size());
  program.push_back(jump("jmp", loop_start));
  program.push_back(op("end"));
  return program;
}

std::unique_ptr<CPU> loaded_machine(const BackCase& c) {
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, program_of(c));
  cpu->Initialize();
  return cpu;
}

// One press of Step: a machine halted by an error or exit goes on from where it stands.
void step(CPU& cpu, int count) {
  for (int i = 0; i < count; ++i) {
    cpu.halted = 0;
    cpu.Step();
  }
}

// Everything an instruction can change, compared field by field so a failure names it. Whether
// the machine is halted is left out: every single step clears it, and Back always sets it.
void expect_same_machine(const CPU& actual, const CPU& expected, const std::string& when) {
  SCOPED_TRACE(when);
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    EXPECT_EQ(actual.int_registers[n], expected.int_registers[n]) << "register " << n;
    EXPECT_EQ(std::memcmp(&actual.float_registers[n], &expected.float_registers[n], 4), 0)
        << "float register " << n << ": " << actual.float_registers[n] << " against "
        << expected.float_registers[n];
  }
  EXPECT_EQ(actual.pc, expected.pc);
  EXPECT_EQ(actual.sp, expected.sp);
  EXPECT_EQ(actual.compare, expected.compare);
  EXPECT_EQ(actual.started, expected.started);
  EXPECT_EQ(actual.error_code, expected.error_code);
  EXPECT_EQ(actual.error_check, expected.error_check);
  EXPECT_EQ(actual.error_detail, expected.error_detail);
  EXPECT_EQ(actual.error_instruction, expected.error_instruction);
  EXPECT_EQ(actual.instruction_address, expected.instruction_address);
  EXPECT_EQ(actual.last_read, expected.last_read);
  EXPECT_EQ(actual.last_write, expected.last_write);
  EXPECT_EQ(actual.last_access, expected.last_access);
  int first_difference = -1;
  for (int a = 0; a < CPU::kMemorySize && first_difference < 0; ++a)
    if (actual.memory[a] != expected.memory[a]) first_difference = a;
  EXPECT_EQ(first_difference, -1) << "memory differs from this address on";
}

class BackTest : public ::testing::TestWithParam<BackCase> {};

constexpr int kSteps = 90;

TEST_P(BackTest, BackEqualsTheShorterRunAndForwardEqualsTheOriginal) {
  for (int back : {1, 2, 7, 40, kSteps}) {
    auto cpu = loaded_machine(GetParam());
    ExecutionHistory history;
    cpu->SetJournal(&history);
    step(*cpu, kSteps);
    ASSERT_EQ(history.entries(), static_cast<size_t>(kSteps));

    for (int i = 0; i < back; ++i) ASSERT_TRUE(history.Back(*cpu));
    auto shorter = loaded_machine(GetParam());
    step(*shorter, kSteps - back);
    expect_same_machine(*cpu, *shorter, std::to_string(back) + " back");

    step(*cpu, back);
    auto whole = loaded_machine(GetParam());
    step(*whole, kSteps);
    expect_same_machine(*cpu, *whole, std::to_string(back) + " back, then as many steps");
  }
}

TEST_P(BackTest, BackToTheStartLeavesAnEmptyHistory) {
  auto cpu = loaded_machine(GetParam());
  ExecutionHistory history;
  cpu->SetJournal(&history);
  step(*cpu, 25);
  while (history.Back(*cpu)) {
  }
  EXPECT_TRUE(history.empty());
  EXPECT_EQ(history.bytes_used(), 0u);
  expect_same_machine(*cpu, *loaded_machine(GetParam()), "all the way back");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, BackTest,
    ::testing::Values(
        BackCase{"register",
                 {op("load", B, imm(3))},
                 {op("add", A, imm(1)), op("sub", B, reg(A)), op("mult", C, imm(3)),
                  op("xor", D, reg(A)), op("or", E, reg(B)), op("and", F, imm(6)),
                  op("not", G, reg(G)), op("shiftl", H, imm(1)), op("shiftr", H, reg(B)),
                  op("mod", C, imm(7)), op("div", D, imm(2)), op("cmp", A, reg(B))}},
        BackCase{"memory",
                 {op("load", C, label_addr(kData)), op("store", C, mem(kData + 400))},
                 {op("add", A, imm(11)), op("store", A, reg_ind(C)), op("load", B, reg_ind(C)),
                  op("store", B, ind(kData + 400)), op("load", D, mem(kData)), op("add", C, imm(4)),
                  op("store", C, mem(kData + 400))}},
        BackCase{"byte",
                 {op("load", C, label_addr(kData))},
                 {op("add", A, imm(77)), op("bstore", A, reg_ind(C)), op("bload", B, reg_ind(C)),
                  op("bpush", reg(A)), op("bpush", imm(-5)), op("bpop", mem(kData + 300)),
                  op("bpop", reg(D)), op("add", C, imm(1))}},
        BackCase{"float",
                 {op("fload", B, fimm(0.5f))},
                 {op("cvt", A, imm(3)), op("fadd", A, reg(B)), op("fmult", B, fimm(-1.5f)),
                  op("fdiv", C, reg(B)), op("fsub", D, reg(A)), op("fstore", A, mem(kData)),
                  op("fload", E, mem(kData)), op("fpush", reg(B)), op("fpop", reg(F)),
                  op("fcvt", G, reg(A)), op("fcmp", A, reg(B))}},
        BackCase{"stack",
                 {},
                 {op("add", A, imm(9)), op("push", reg(A)), op("push", mem(kData)),
                  op("pop", mem(kData)), op("pop", reg(B))}},
        // A subroutine at 10006 and a loop calling it.
        BackCase{"call and ret",
                 {jump("jmp", CPU::kProgramOrigin + 6 + 7 + 2), op("add", A, imm(1)), op("ret")},
                 {jump("call", CPU::kProgramOrigin + 6), op("add", B, reg(A))}},
        BackCase{"stack and rest",
                 {op("load", A, imm(1)), op("fload", H, fimm(2.5f))},
                 {op("stack"), op("add", A, imm(5)), op("fadd", H, fimm(1.0f)),
                  op("load", C, imm(0)), op("rest"), op("add", B, imm(1))}},
        BackCase{"video",
                 {},
                 {op("add", A, imm(0x41)), op("bstore", A, mem(0)), op("store", A, mem(1996)),
                  op("bstore", A, reg_ind(B)), op("add", B, imm(80))}},
        BackCase{"exit", {}, {op("add", A, imm(2)), op("exit")}},
        BackCase{"error",
                 {},
                 {op("add", A, imm(1)), op("div", A, imm(0)), op("store", A, mem(-8)),
                  op("load", B, reg(9))}},
        BackCase{"outside the program",
                 {op("add", A, imm(1)), jump("jmp", CPU::kProgramOrigin - 10)},
                 {}},
        // A program counter past the end of memory, and below it, kept in a record of its own.
        BackCase{"far outside memory", {op("add", A, imm(1)), jump("jmp", 5000000)}, {}},
        BackCase{"below memory", {op("add", A, imm(1)), jump("jmp", -8)}, {}}),
    [](const ::testing::TestParamInfo<BackCase>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(History, BackWithNothingKeptChangesNothing) {
  auto cpu = loaded_machine(BackCase{"empty", {op("add", A, imm(1))}, {}});
  ExecutionHistory history;
  EXPECT_FALSE(history.Back(*cpu));
  cpu->SetJournal(&history);
  step(*cpu, 3);
  history.Clear();
  EXPECT_FALSE(history.Back(*cpu));
  EXPECT_EQ(cpu->int_registers[A], 1);
}

// A journal too small for the run keeps its newest entries, undoes them exactly and then stops.
TEST(History, AFullJournalDropsItsOldestEntries) {
  const BackCase loop{"memory loop",
                      {op("load", C, label_addr(kData))},
                      {op("add", A, imm(3)), op("store", A, reg_ind(C)), op("add", C, imm(4))}};
  auto cpu = loaded_machine(loop);
  ExecutionHistory history(4096);
  cpu->SetJournal(&history);
  constexpr int kRun = 3000;
  step(*cpu, kRun);
  EXPECT_LE(history.bytes_used(), history.budget());
  EXPECT_EQ(history.budget(), 4096u);
  const int kept = static_cast<int>(history.entries());
  EXPECT_GT(kept, 100);
  EXPECT_LT(kept, kRun);

  while (history.Back(*cpu)) {
  }
  auto shorter = loaded_machine(loop);
  step(*shorter, kRun - kept);
  expect_same_machine(*cpu, *shorter, "back through all that was kept");
}

// Memory edited by hand enters the journal as an entry of its own.
TEST(History, AnEditByHandIsUndoneLikeAnInstruction) {
  auto cpu = loaded_machine(BackCase{"one add", {op("add", A, imm(1))}, {}});
  ExecutionHistory history;
  cpu->SetJournal(&history);
  step(*cpu, 1);
  const int before = cpu->memory[kData + 1];
  EXPECT_FALSE(history.NewestByHand());
  history.BeforeEdit(*cpu, kData, 4);
  const int value = 0x01020304;
  std::memcpy(cpu->memory + kData, &value, sizeof value);
  EXPECT_EQ(history.entries(), 2u);
  EXPECT_TRUE(history.NewestByHand());

  ASSERT_TRUE(history.Back(*cpu));
  EXPECT_EQ(cpu->halted, 1);
  EXPECT_EQ(cpu->memory[kData + 1], before);
  EXPECT_EQ(cpu->int_registers[A], 1) << "the instruction before the edit stays done";
}

// An edit larger than the whole journal cannot be undone: rather than half of it, nothing is.
TEST(History, AnEditLargerThanTheJournalEmptiesIt) {
  auto cpu = loaded_machine(BackCase{"one add", {op("add", A, imm(1))}, {}});
  ExecutionHistory history(4096);
  cpu->SetJournal(&history);
  step(*cpu, 1);
  history.BeforeEdit(*cpu, kData, 8000);
  std::memset(cpu->memory + kData, 7, 8000);
  EXPECT_TRUE(history.empty());
  EXPECT_FALSE(history.Back(*cpu));
  EXPECT_EQ(cpu->memory[kData], 7);

  step(*cpu, 1);
  ASSERT_TRUE(history.Back(*cpu)) << "the journal keeps what follows";
  EXPECT_EQ(cpu->memory[kData + 7999], 7);
}

// --- A long run, then an edit almost as large as the journal -------------------------------------

// The machine runs a counting loop, then a text is typed into memory as the memory inspector's
// String field puts it there (its bytes and a closing zero).
struct LateEditCase {
  const char* name;
  std::size_t budget;
  int steps;
  int address;
  int length;          // the text's bytes and its zero
  bool fills_journal;  // then the edit is all it holds
};

void PrintTo(const LateEditCase& c, std::ostream* os) {
  *os << c.name;
}

class LateEditTest : public ::testing::TestWithParam<LateEditCase> {};

const BackCase kCountingLoop{"counting loop", {}, {op("add", A, imm(1))}};

TEST_P(LateEditTest, TheEditIsKeptWithinTheBudgetAndUndoneExactly) {
  const LateEditCase& c = GetParam();
  auto cpu = loaded_machine(kCountingLoop);
  ExecutionHistory history(c.budget);
  cpu->SetJournal(&history);
  step(*cpu, c.steps);
  ASSERT_LE(history.bytes_used(), history.budget());

  history.BeforeEdit(*cpu, c.address, c.length);
  std::memset(cpu->memory + c.address, 'x', static_cast<std::size_t>(c.length - 1));
  cpu->memory[c.address + c.length - 1] = 0;
  EXPECT_LE(history.bytes_used(), history.budget());
  EXPECT_TRUE(history.NewestByHand());

  ASSERT_TRUE(history.Back(*cpu));
  auto ran = loaded_machine(kCountingLoop);
  step(*ran, c.steps);
  expect_same_machine(*cpu, *ran, "the edit undone");
  if (c.fills_journal) {
    EXPECT_FALSE(history.Back(*cpu)) << "the edit took all the journal";
    return;
  }
  ASSERT_TRUE(history.Back(*cpu)) << "the step before the edit is kept";
  auto shorter = loaded_machine(kCountingLoop);
  step(*shorter, c.steps - 1);
  expect_same_machine(*cpu, *shorter, "one step undone after the edit");
}

INSTANTIATE_TEST_SUITE_P(
    IntoAWrappedRing, LateEditTest,
    ::testing::Values(
        LateEditCase{"large_edit_after_180000_steps", std::size_t{2} << 20, 180000, 10100, 400000,
                     false},
        LateEditCase{"large_edit_after_160000_steps", std::size_t{2} << 20, 160000, 10100, 400000,
                     false},
        LateEditCase{"pasted_line_after_67896_steps", std::size_t{2} << 20, 67896, 10100, 2001,
                     false},
        LateEditCase{"long_paste_after_67896_steps", std::size_t{2} << 20, 67896, 10100, 8001,
                     false},
        LateEditCase{"edit_filling_the_smallest_journal", 2048, 1000, 20000, 1009, true},
        LateEditCase{"edit_at_the_end_of_memory", 4096, 777, CPU::kMemorySize - 1500, 1500, false}),
    [](const ::testing::TestParamInfo<LateEditCase>& info) { return info.param.name; });

// --- How far Back reaches with the journal the window keeps ------------------------------------

// The help page promises at least the last million instructions of a typical program, and never
// fewer than 400,000, even when every instruction keeps sixteen registers.
struct ReachCase {
  const char* name;
  BackCase program;
  int steps;
  std::size_t least_kept;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class ReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachTest, TheDefaultJournalKeepsWhatTheHelpPagePromises) {
  const ReachCase& c = GetParam();
  auto cpu = loaded_machine(c.program);
  ExecutionHistory history;
  cpu->SetJournal(&history);
  step(*cpu, c.steps);
  EXPECT_LE(history.bytes_used(), history.budget());
  EXPECT_GE(history.entries(), c.least_kept);
}

INSTANTIATE_TEST_SUITE_P(
    HelpPage, ReachTest,
    ::testing::Values(
        ReachCase{"counting_loop",
                  {"count", {}, {op("add", A, imm(1)), op("cmp", A, imm(-1))}},
                  1000000,
                  1000000},
        ReachCase{"memory_loop",
                  {"memory",
                   {op("load", C, label_addr(kData))},
                   {op("add", A, imm(3)), op("store", A, reg_ind(C)), op("push", reg(A)),
                    op("pop", reg(B))}},
                  1000000,
                  1000000},
        ReachCase{"stack_and_rest", {"stack", {}, {op("stack"), op("rest")}}, 1500000, 400000}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

// --- Random steps, edits and Backs against a replay of the same run
// --------------------------------

// What changes the machine between two Backs: one step, or memory edited by hand.
struct Action {
  bool edit = false;
  int address = 0;
  std::vector<unsigned char> bytes;
};

struct RingCase {
  const char* name;
  std::size_t budget;
  unsigned seed;
  int rounds;
  bool far_end;
};

void PrintTo(const RingCase& c, std::ostream* os) {
  *os << c.name << " (" << c.budget << " bytes, seed " << c.seed << ")";
}

// A loop of instructions of every size the journal keeps: a register (three records), a memory
// word or byte, the stack pointer and a word (four), stack and rest (nineteen), jumps (two) and
// failed checks. With `far_end` the loop instead ends in a jump far outside memory, after which
// every step fails with its program counter kept in a record of its own.
std::vector<Instruction> random_program(std::mt19937& rng, bool far_end) {
  const std::vector<Instruction> pool = {
      op("add", A, imm(1)),
      op("add", C, imm(4)),
      op("store", A, reg_ind(C)),
      op("bstore", A, mem(kData + 1)),
      op("push", reg(A)),
      op("pop", reg(B)),
      op("stack"),
      op("rest"),
      op("fmult", B, fimm(-1.5f)),
      op("fpush", reg(B)),
      op("div", A, imm(0)),
      op("load", D, mem(-4)),
      op("exit"),
      op("cmp", A, reg(B)),
      jump("ifgt", CPU::kProgramOrigin),
      op("and", C, imm(0xfff)),
      op("or", C, imm(kData)),
  };
  std::vector<Instruction> program = {op("load", C, label_addr(kData)), op("stack"), op("rest")};
  const int length = static_cast<int>(rng() % 16) + 8;
  for (int i = 0; i < length; ++i) program.push_back(pool[rng() % pool.size()]);
  program.push_back(jump("jmp", far_end ? 5000000 : address_of(program, 1)));
  program.push_back(op("end"));
  return program;
}

std::unique_ptr<CPU> machine_with(const std::vector<Instruction>& program) {
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, program);
  cpu->Initialize();
  return cpu;
}

void apply(CPU& cpu, const Action& action) {
  if (action.edit)
    std::memcpy(cpu.memory + action.address, action.bytes.data(), action.bytes.size());
  else
    step(cpu, 1);
}

class RingTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTest, BackAlwaysEqualsTheShorterRunAndTheJournalKeepsItsBudget) {
  const RingCase& c = GetParam();
  std::mt19937 rng(c.seed);
  const std::vector<Instruction> program = random_program(rng, c.far_end);
  auto cpu = machine_with(program);
  ExecutionHistory history(c.budget);
  cpu->SetJournal(&history);
  // An edit takes room for its opening (three records: the entry, the marks and room for a
  // program counter outside memory), one record per four bytes and one per byte left over.
  const std::size_t records = history.budget() / 8;
  auto kept = [records](std::size_t length) { return 3 + length / 4 + length % 4 <= records; };
  const std::size_t largest_kept_edit = (records - 3) * 4;

  std::vector<Action> done;   // since the machine was loaded
  std::size_t reachable = 0;  // the first action Back may still reach
  std::set<std::size_t> step_sizes;
  for (int round = 0; round < c.rounds; ++round) {
    const unsigned choice = rng() % 20;
    if (choice < 11) {
      for (int n = rng() % 40 + 1; n > 0; --n) {
        const std::size_t before = history.bytes_used();
        step(*cpu, 1);
        done.push_back(Action{});
        ASSERT_LE(history.bytes_used(), history.budget()) << "round " << round;
        ASSERT_FALSE(history.empty());
        if (history.bytes_used() > before) step_sizes.insert((history.bytes_used() - before) / 8);
      }
    } else if (choice < 15) {
      // Mostly small edits, some as large as the journal or larger; anywhere in memory, the
      // program included.
      const std::size_t length = choice == 14 ? rng() % (largest_kept_edit + 200) + 1
                                              : rng() % (choice == 13 ? 300 : 8) + 1;
      Action edit{true, 0, std::vector<unsigned char>(length)};
      edit.address = rng() % 3 == 0 ? CPU::kProgramOrigin + static_cast<int>(rng() % 64)
                                    : static_cast<int>(rng() % (CPU::kMemorySize - length + 1));
      edit.address = std::min(edit.address, CPU::kMemorySize - static_cast<int>(length));
      for (unsigned char& byte : edit.bytes) byte = static_cast<unsigned char>(rng());
      history.BeforeEdit(*cpu, edit.address, static_cast<int>(length));
      apply(*cpu, edit);
      done.push_back(edit);
      ASSERT_LE(history.bytes_used(), history.budget()) << "round " << round;
      if (!kept(length)) {
        EXPECT_TRUE(history.empty()) << "an edit larger than the journal empties it";
        reachable = done.size();
      } else {
        EXPECT_TRUE(history.NewestByHand());
      }
    } else {
      for (int n = rng() % 30 + 1; n > 0; --n) {
        const bool went_back = history.Back(*cpu);
        if (!went_back) {
          EXPECT_TRUE(history.empty());
          break;
        }
        ASSERT_GT(done.size(), reachable) << "Back went further than the journal reaches";
        done.pop_back();
      }
      ASSERT_LE(history.entries(), done.size() - reachable);
      auto replay = machine_with(program);
      for (const Action& action : done) apply(*replay, action);
      expect_same_machine(
          *cpu, *replay,
          "round " + std::to_string(round) + ", " + std::to_string(done.size()) + " actions");
      if (HasFailure()) return;
    }
  }
  EXPECT_TRUE(step_sizes.count(3) && step_sizes.count(19))
      << "the program's steps cover short and long entries";
}

INSTANTIATE_TEST_SUITE_P(
    TinyRings, RingTest,
    ::testing::Values(RingCase{"smallest_ring", 2048, 1, 400, false},
                      RingCase{"smallest_ring_other_program", 2048, 7, 400, false},
                      RingCase{"smallest_ring_far_program_counter", 2048, 4, 400, true},
                      RingCase{"ring_of_odd_size", 3000, 2, 400, false},
                      RingCase{"ring_of_odd_size_other_program", 3000, 11, 400, false},
                      RingCase{"ring_of_8_KiB", 8192, 3, 400, false},
                      RingCase{"ring_of_8_KiB_far_program_counter", 8192, 5, 400, true}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return info.param.name; });

}  // namespace execution_history_test
