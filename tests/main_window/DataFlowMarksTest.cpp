// What each instruction marks in the window for the data-flow arrow and the memory grid: the
// widget it read, the widget it wrote, and the addresses of its accesses.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstring>
#include <memory>

#include "GuiTestSupport.h"
#include "MachineCode.h"
#include "MainWindowParts.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MemoryRegion.h"

namespace {
// Address of the data word that the memory and indirect cases use. The test stores the number
// 20008 in it before each run, so a memory operand reads 20000 itself, while an indirect operand
// goes on to 20008.
constexpr int kData = 20000;

// A widget of the window, named as the test expects it.
struct Mark {
  enum Kind { kNone, kMemory, kInt, kFloat } kind;
  // Register index for kInt and kFloat; the other two kinds ignore it.
  int n;
};
const Mark kNoMark{Mark::kNone, 0};
const Mark kGrid{Mark::kMemory, 0};
Mark int_out(int n) {
  return {Mark::kInt, n};
}
Mark float_out(int n) {
  return {Mark::kFloat, n};
}

// Kept apart from -1, which the table uses for a read or write that did not take place.
constexpr int kAny = -2;  // an address the case does not look at

struct MarksCase {
  const char* name;
  std::vector<Instruction> program;  // the last instruction is the one looked at
  // The expectations hold for the last instruction alone. In the pop case the push before it wrote
  // at 2000, yet the expected last write is -1.
  Mark read;
  Mark write;
  int access_address;
  // Data accesses only: an immediate operand fetched at 10003 leaves this at -1. When one
  // instruction reads twice, the later read stays, so an indirect load ends on 20008 and not on
  // the pointer at 20000.
  int last_read;
  int last_write;
};

// Googletest prints a parameter through this operator, so a failing case is reported by its name
// and not as a dump of bytes.
std::ostream& operator<<(std::ostream& os, const MarksCase& c) {
  return os << c.name;
}

class DataFlowMarksTest : public SimulatorTest, public ::testing::WithParamInterface<MarksCase> {
 protected:
  // Turns an expected mark into the window's own widget, so that the test can compare pointers.
  // kNone becomes null, which is what the window must hold when an instruction has no mark on that
  // side.
  Fl_Widget* widget(const Mark& m) {
    switch (m.kind) {
      case Mark::kMemory:
        return parts(window).memory_region;
      case Mark::kInt:
        return parts(window).int_register_outputs[m.n];
      case Mark::kFloat:
        return parts(window).float_register_outputs[m.n];
      default:
        return nullptr;
    }
  }
};

// Runs the whole program but judges only its last instruction. The added end gives pc an
// instruction to stand on afterwards; the loop counts c.program, which lacks it, so end is never
// executed.
TEST_P(DataFlowMarksTest, MarksWhatTheInstructionReadAndWrote) {
  const MarksCase& c = GetParam();
  CPU& cpu = *window->machine();
  std::vector<Instruction> program = c.program;
  program.push_back(op("end"));
  load_program(cpu, program);
  int pointer = kData + 8;
  std::memcpy(cpu.memory + kData, &pointer, sizeof pointer);
  cpu.Initialize();
  // Step returns 0 for an error as well as for a normal instruction, and 1 at end, so it takes the
  // halted check after the loop to rule out a failed instruction.
  for (size_t i = 0; i < c.program.size(); ++i) ASSERT_EQ(cpu.Step(), 0);
  ASSERT_EQ(cpu.halted, 0);
  pump_events();
  EXPECT_EQ(parts(window).read_widget, widget(c.read)) << "read widget";
  EXPECT_EQ(parts(window).write_widget, widget(c.write)) << "write widget";
  if (c.access_address != kAny) {
    EXPECT_EQ(parts(window).access_address, c.access_address);
  }
  EXPECT_EQ(parts(window).access_cell, -1);
  EXPECT_EQ(cpu.last_read, c.last_read);
  EXPECT_EQ(cpu.last_write, c.last_write);
}

// Program addresses: the instruction looked at starts at 10000 + 7 per preceding two-operand
// instruction; its operand value lies 3 bytes further (2 for one-operand instructions).
INSTANTIATE_TEST_SUITE_P(
    Instructions, DataFlowMarksTest,
    ::testing::Values(
        MarksCase{"immediate operand", {op("load", A, imm(5))}, kGrid, int_out(A), 10003, -1, -1},
        MarksCase{"register operand",
                  {op("load", B, imm(5)), op("load", A, reg(B))},
                  int_out(B),
                  int_out(A),
                  10010,
                  -1,
                  -1},
        MarksCase{
            "memory operand", {op("load", A, mem(kData))}, kGrid, int_out(A), kData, kData, -1},
        MarksCase{"indirect operand",
                  {op("load", A, ind(kData))},
                  kGrid,
                  int_out(A),
                  kData + 8,
                  kData + 8,
                  -1},
        MarksCase{"stack pointer operand keeps the tail's mark",
                  {op("load", A, stack_ptr())},
                  kGrid,
                  int_out(A),
                  10003,
                  -1,
                  -1},
        MarksCase{"float register operand",
                  {op("fload", B, fimm(1.0f)), op("fadd", A, reg(B))},
                  float_out(B),
                  float_out(A),
                  kAny,
                  -1,
                  -1},
        MarksCase{"store to memory",
                  {op("store", C, mem(kData + 4))},
                  int_out(C),
                  kGrid,
                  kData + 4,
                  -1,
                  kData + 4},
        MarksCase{"store through a pointer",
                  {op("store", C, ind(kData))},
                  int_out(C),
                  kGrid,
                  kData + 8,
                  kData,
                  kData + 8},
        MarksCase{"store into a register",
                  {op("store", C, reg(D))},
                  int_out(C),
                  int_out(D),
                  10003,
                  -1,
                  -1},
        MarksCase{"fstore into a register",
                  {op("fstore", C, reg(D))},
                  float_out(C),
                  float_out(D),
                  10003,
                  -1,
                  -1},
        MarksCase{"push writes memory without a write mark",
                  {op("push", imm(1))},
                  kGrid,
                  kNoMark,
                  2000,
                  -1,
                  2000},
        MarksCase{"pop into a register",
                  {op("push", imm(1)), op("pop", reg(E))},
                  kGrid,
                  int_out(E),
                  2000,
                  2000,
                  -1},
        MarksCase{"stack has no marks", {op("stack")}, kNoMark, kNoMark, 2060, -1, 2060},
        MarksCase{"rest ends on register A",
                  {op("stack"), op("rest")},
                  kNoMark,
                  int_out(A),
                  2000,
                  2000,
                  -1},
        MarksCase{"call writes memory without a write mark",
                  {jump("call", 10006)},
                  kGrid,
                  kNoMark,
                  2000,
                  -1,
                  2000},
        MarksCase{
            "cmp writes no register", {op("cmp", A, imm(1))}, kGrid, kNoMark, 10003, -1, -1}));

class MachineDisplayTest : public SimulatorTest {};

// 40 + 2 gives 42 in A, and cvt then puts that number into B as a float. The last instruction
// touches both registers, A as its operand and B as its target, and both outputs are expected in
// yellow. Three instructions of 7 bytes put pc at 10000 + 21.
TEST_F(MachineDisplayTest, ResultsAreShownAndHighlighted) {
  CPU& cpu = *window->machine();
  load_program(cpu,
               {op("load", A, imm(40)), op("add", A, imm(2)), op("cvt", B, reg(A)), op("end")});
  cpu.Initialize();
  for (int i = 0; i < 3; ++i) cpu.Step();
  pump_events();
  EXPECT_STREQ(parts(window).int_register_outputs[A]->value(), "42");
  EXPECT_EQ(parts(window).int_register_outputs[A]->color(), FL_YELLOW);
  EXPECT_STREQ(parts(window).float_register_outputs[B]->value(), "42");
  EXPECT_EQ(parts(window).float_register_outputs[B]->color(), FL_YELLOW);
  EXPECT_STREQ(parts(window).pc_output->value(), "10021");
}

// The comparison follows the 32-bit difference: 2147483647 - (-1) is 2147483648, which wraps to
// -2147483648. That is negative, so less-than lights although the first number is the larger one.
TEST_F(MachineDisplayTest, AWrappedComparisonLightsLessThan) {
  CPU& cpu = *window->machine();
  load_program(cpu, {op("load", A, imm(2147483647)), op("cmp", A, imm(-1)), op("end")});
  cpu.Initialize();
  cpu.Step();
  cpu.Step();
  pump_events();
  EXPECT_EQ(parts(window).lt_box->color(), FL_GREEN);
  EXPECT_EQ(parts(window).eq_box->color(), FL_BLACK);
  EXPECT_EQ(parts(window).gt_box->color(), FL_BLACK);
}

// 2.0 against 1.0 lights greater-than. NaN is neither less than, equal to nor greater than 2.0, so
// the second fcmp has no result to show and the box lit before it stays.
TEST_F(MachineDisplayTest, AnFcmpWithNaNLeavesTheLitBox) {
  CPU& cpu = *window->machine();
  load_program(cpu, {op("fload", A, fimm(2.0f)), op("fcmp", A, fimm(1.0f)),
                     op("fcmp", A, fimm(__builtin_nanf(""))), op("end")});
  cpu.Initialize();
  for (int i = 0; i < 3; ++i) cpu.Step();
  pump_events();
  EXPECT_EQ(parts(window).gt_box->color(), FL_GREEN);
  EXPECT_EQ(parts(window).eq_box->color(), FL_BLACK);
}

// The stack pointer is no operand for fload, so the single step raises an error instead of
// loading. Step goes inactive while Resume stays available, and halted remains 1.
TEST_F(MachineDisplayTest, AnErrorLightsErrAndStopsTheMachine) {
  CPU& cpu = *window->machine();
  load_program(cpu, {op("fload", A, stack_ptr()), op("end")});
  cpu.Initialize();
  cpu.Step();
  pump_events();
  EXPECT_EQ(parts(window).err_box->color(), FL_RED);
  EXPECT_EQ(cpu.halted, 1);
  EXPECT_FALSE(parts(window).step_button->active());
  EXPECT_TRUE(parts(window).resume_button->active());
}

}  // namespace
