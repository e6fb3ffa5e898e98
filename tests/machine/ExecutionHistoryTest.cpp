// Stepping back through the journal of executed instructions: every kind of instruction undone
// byte for byte, back then forward again, the bound of the journal, memory edited by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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
  cpu->delay = 0;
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

}  // namespace execution_history_test
