// What a view shows of the machine, computed without the toolkit: the marks the machine's reports
// leave, the register texts and lights, the grid's rows and the data-flow arrow's ends.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MachineCode.h"
#include "assembler/Assembler.h"
#include "display/DataFlowArrow.h"
#include "display/MachineChanges.h"
#include "display/MachinePanel.h"
#include "display/MemoryGridRows.h"
#include "machine/Breakpoints.h"
#include "machine/CPU.h"

namespace {

using Place = MachineObserver::Place;
using End = MachineChanges::End;

// A default End has marked false, so describe() turns it into "none" whatever its place and index
// hold.
End none() {
  return End{};
}
// Memory has no numbered ends here, so the index is a filler 0 and describe() ignores it.
End memory() {
  return End{true, Place::kMemory, 0};
}
End int_reg(int n) {
  return End{true, Place::kIntRegister, n};
}
End float_reg(int n) {
  return End{true, Place::kFloatRegister, n};
}

// Both sides of a comparison go through this, so a failure prints "int 1" rather than raw fields.
// The marked flag is tested first because place and index mean nothing without it, and the index
// is left out for memory.
std::string describe(const End& end) {
  if (!end.marked) return "none";
  if (end.place == Place::kMemory) return "memory";
  return std::string(end.place == Place::kIntRegister ? "int " : "float ") +
         std::to_string(end.index);
}

// --- The marks of a run ---

struct MarksCase {
  const char* name;
  std::vector<Instruction> program;  // all of it is stepped; an end follows
  // The two ends belong to the last instruction stepped, while the fields below gather over the
  // whole program.
  End read;
  End write;
  // The number of the register written last in each file, or -1 when that file was not written.
  int latest_int;
  int latest_float;
  // A bit mask in which bit n stands for integer register n.
  unsigned int_changed;  // since the start, which the case presents first
  // A half-open range of changed screen bytes: a byte stored at 1990 gives 1990 and 1991.
  int video_low, video_high;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MarksCase. Without it a failing case is printed as raw bytes.
void PrintTo(const MarksCase& c, std::ostream* os) {
  *os << c.name;
}

class MarksOfARun : public ::testing::TestWithParam<MarksCase> {};

TEST_P(MarksOfARun, RecordWhatTheInstructionsChanged) {
  const MarksCase& c = GetParam();
  CPU cpu;
  MachineChanges changes;
  // The observer is attached before the program is loaded and the machine initialised, so that the
  // start itself is reported too.
  cpu.SetObserver(&changes);
  std::vector<Instruction> program = c.program;
  // The closing instruction is loaded but not stepped: the loop below counts c.program, not this
  // longer copy. That is why halted can still be 0 after it.
  program.push_back(op("end"));
  load_program(cpu, program);
  cpu.Initialize();
  // What the start set up is presented: only the steps' own marks remain.
  changes.Presented();
  EXPECT_FALSE(changes.any());
  // ASSERT stops at the first step that fails, since later marks would then say nothing about the
  // case, and the streamed index names that step.
  for (size_t i = 0; i < c.program.size(); ++i) ASSERT_EQ(cpu.Step(), 0) << i;
  ASSERT_EQ(cpu.halted, 0);

  EXPECT_TRUE(changes.any());
  EXPECT_TRUE(changes.instructions_finished());
  EXPECT_EQ(describe(changes.read_end()), describe(c.read));
  EXPECT_EQ(describe(changes.write_end()), describe(c.write));
  EXPECT_EQ(changes.latest_written(Place::kIntRegister), c.latest_int);
  EXPECT_EQ(changes.latest_written(Place::kFloatRegister), c.latest_float);
  EXPECT_EQ(changes.registers_changed(Place::kIntRegister), c.int_changed);
  EXPECT_EQ(changes.video_low(), c.video_low);
  EXPECT_EQ(changes.video_high(), c.video_high);
  EXPECT_FALSE(changes.running()) << "between instructions the EXEC light is off";

  // Presenting drops what is still to be drawn, so any() turns false, but it keeps the ends and
  // the latest registers, which the view goes on showing until another instruction replaces them.
  changes.Presented();
  EXPECT_FALSE(changes.any());
  // What the view shows between instructions stays.
  EXPECT_EQ(describe(changes.write_end()), describe(c.write));
  EXPECT_EQ(changes.latest_written(Place::kIntRegister), c.latest_int);
}

// A low bound above the high one stands for an empty range, that is, no screen byte changed.
constexpr int kNoVideoLow = 2000;
constexpr int kNoVideoHigh = 0;

// In the byte store, the two loads set the bits of A and B, and bstore then reads B and writes
// memory. The store writes no register, so B, loaded second, remains the latest. The word stored
// at 1998 runs past the screen, so its range is cut at 2000, while the one at 30000 leaves the
// range empty.
INSTANTIATE_TEST_SUITE_P(
    Programs, MarksOfARun,
    ::testing::Values(MarksCase{"load immediate",
                                {op("load", B, imm(5))},
                                memory(),
                                int_reg(B),
                                B,
                                -1,
                                1u << B,
                                kNoVideoLow,
                                kNoVideoHigh},
                      MarksCase{"register to register",
                                {op("load", B, imm(5)), op("load", A, reg(B))},
                                int_reg(B),
                                int_reg(A),
                                A,
                                -1,
                                (1u << A) | (1u << B),
                                kNoVideoLow,
                                kNoVideoHigh},
                      MarksCase{"each file keeps its latest write",
                                {op("load", C, imm(1)), op("fload", D, fimm(2.5f))},
                                memory(),
                                float_reg(D),
                                C,
                                D,
                                1u << C,
                                kNoVideoLow,
                                kNoVideoHigh},
                      MarksCase{"byte stored on the screen",
                                {op("load", A, imm(1990)), op("load", B, imm('M')),
                                 op("bstore", B, reg_ind(A))},
                                int_reg(B),
                                memory(),
                                B,
                                -1,
                                (1u << A) | (1u << B),
                                1990,
                                1991},
                      MarksCase{"word stored across the screen's end",
                                {op("load", B, imm(-1)), op("store", B, mem(1998))},
                                int_reg(B),
                                memory(),
                                B,
                                -1,
                                1u << B,
                                1998,
                                2000},
                      MarksCase{"word stored past the screen",
                                {op("load", B, imm(7)), op("store", B, mem(30000))},
                                int_reg(B),
                                memory(),
                                B,
                                -1,
                                1u << B,
                                kNoVideoLow,
                                kNoVideoHigh}),
    [](const ::testing::TestParamInfo<MarksCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "load
      // immediate" becomes "load_immediate". Names must also stay different after the replacement.
      // The cast is needed because isalnum is undefined for negative char values.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(MachineChangesTest, ANewStartTakesEveryRegistersMarkAwayAndMarksEverything) {
  CPU cpu;
  MachineChanges changes;
  cpu.SetObserver(&changes);
  load_program(cpu, {op("load", B, imm(5)), op("fload", A, fimm(1.0f)), op("end")});
  cpu.Initialize();
  cpu.Step();
  cpu.Step();
  ASSERT_EQ(changes.latest_written(Place::kIntRegister), B);
  // Clears what the first run left to present, so the full screen range checked below must come
  // from the second Initialize.
  changes.Presented();
  cpu.Initialize();
  EXPECT_EQ(changes.latest_written(Place::kIntRegister), -1);
  EXPECT_EQ(changes.latest_written(Place::kFloatRegister), -1);
  EXPECT_EQ(describe(changes.read_end()), "none");
  EXPECT_EQ(changes.video_low(), 0) << "the screen was cleared";
  EXPECT_EQ(changes.video_high(), 2000);
}

TEST(MachineChangesTest, AnErrorEndsTheRunUntilTheMachineGoesOn) {
  CPU cpu;
  MachineChanges changes;
  cpu.SetObserver(&changes);
  // Dividing by an immediate zero makes the first step fail with an error code.
  load_program(cpu, {op("div", A, imm(0)), op("end")});
  cpu.Initialize();
  cpu.Step();
  ASSERT_NE(cpu.error_code, 0);
  EXPECT_FALSE(changes.ran()) << "the run that failed does not count as going on";
  // The test resets halted by hand to let the machine go on, and the next Step makes ran() true
  // again.
  cpu.halted = 0;
  cpu.Step();
  EXPECT_TRUE(changes.ran());
}

// --- The register column ---

TEST(MachinePanelTest, ShowsTextsMarksAndLightsFromTheMachine) {
  CPU cpu;
  MachineChanges changes;
  cpu.SetObserver(&changes);
  load_program(
      cpu, {op("load", C, imm(-42)), op("fload", B, fimm(0.1f)), op("cmp", C, imm(0)), op("end")});
  cpu.Initialize();
  // Three steps run the two loads and the comparison and leave the end unexecuted. Comparing -42
  // with 0 is what lights "less" alone.
  for (int i = 0; i < 3; ++i) cpu.Step();
  // The panel takes its values from the CPU and its written marks from the changes, so both must
  // have followed the same run.
  const MachinePanel panel = MachinePanel::Of(cpu, changes);
  EXPECT_STREQ(panel.integers[C].text, "-42");
  EXPECT_TRUE(panel.integers[C].written);
  EXPECT_FALSE(panel.integers[A].written);
  // The text is the short form, not the longer digits of the nearest float to 0.1.
  EXPECT_STREQ(panel.floats[B].text, "0.1");
  EXPECT_TRUE(panel.floats[B].written);
  // Compared with the CPU's own counter, so the test does not depend on how long the instructions
  // are.
  EXPECT_STREQ(panel.program_counter, std::to_string(cpu.pc).c_str());
  EXPECT_STREQ(panel.stack_pointer, "2000");
  EXPECT_TRUE(panel.less);
  EXPECT_FALSE(panel.equal);
  EXPECT_FALSE(panel.greater);
  EXPECT_FALSE(panel.error);
  EXPECT_FALSE(panel.executing);
}

// --- The data-flow arrow ---

struct ArrowCase {
  const char* name;
  End read, write;
  // An access_row of -1 means the grid has marked no row; the row then comes from access_address
  // minus first_address.
  int access_row, access_address, first_address;
  // When this is false the fields after it are fillers, because the test returns before checking
  // them.
  bool shown;
  DataFlowArrow::Colour colour;
  DataFlowArrow::MemoryEnd memory_end;
  int row;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
  *os << c.name;
}

class ArrowEnds : public ::testing::TestWithParam<ArrowCase> {};

// The last argument of Of is the number of rows shown, 32, so rows 0 to 31 lie inside the grid.
TEST_P(ArrowEnds, LieWhereTheInstructionReadAndWrote) {
  const ArrowCase& c = GetParam();
  const DataFlowArrow arrow =
      DataFlowArrow::Of(c.read, c.write, c.access_row, c.access_address, c.first_address, 32);
  ASSERT_EQ(arrow.shown, c.shown);
  if (!c.shown) return;
  EXPECT_EQ(arrow.colour, c.colour);
  EXPECT_EQ(arrow.memory_end, c.memory_end);
  EXPECT_EQ(arrow.row, c.row);
  EXPECT_EQ(describe(arrow.from), describe(c.read));
  EXPECT_EQ(describe(arrow.to), describe(c.write));
}

using Colour = DataFlowArrow::Colour;
using MemoryEnd = DataFlowArrow::MemoryEnd;

// With the grid starting at 100, address 131 is row 31, the last one, 132 falls just below and 99
// just above. A marked row 9 wins over the computed 5 - 0 = 5. No arrow is shown when an end is
// missing, when both ends are memory or when they are the same register; int and float registers
// of one number differ in place, so they do get one.
INSTANTIATE_TEST_SUITE_P(
    Ends, ArrowEnds,
    ::testing::Values(ArrowCase{"between registers", int_reg(A), int_reg(B), -1, 5, 0, true,
                                Colour::kBetweenRegisters, MemoryEnd::kNone, -1},
                      ArrowCase{"load from a shown cell", memory(), int_reg(A), -1, 5, 0, true,
                                Colour::kFromMemory, MemoryEnd::kRow, 5},
                      ArrowCase{"the grid's marked row wins", memory(), int_reg(A), 9, 5, 0, true,
                                Colour::kFromMemory, MemoryEnd::kRow, 9},
                      ArrowCase{"store above the grid", int_reg(B), memory(), -1, 99, 100, true,
                                Colour::kToMemory, MemoryEnd::kAbove, -1},
                      ArrowCase{"store just below the grid", int_reg(B), memory(), -1, 132, 100,
                                true, Colour::kToMemory, MemoryEnd::kBelow, -1},
                      ArrowCase{"last shown row", memory(), float_reg(C), -1, 131, 100, true,
                                Colour::kFromMemory, MemoryEnd::kRow, 31},
                      ArrowCase{"read only", int_reg(A), none(), -1, 5, 0, false,
                                Colour::kBetweenRegisters, MemoryEnd::kNone, -1},
                      ArrowCase{"write only", none(), int_reg(B), -1, 5, 0, false,
                                Colour::kBetweenRegisters, MemoryEnd::kNone, -1},
                      ArrowCase{"the same register", int_reg(A), int_reg(A), -1, 5, 0, false,
                                Colour::kBetweenRegisters, MemoryEnd::kNone, -1},
                      ArrowCase{"memory to memory", memory(), memory(), -1, 5, 0, false,
                                Colour::kBetweenRegisters, MemoryEnd::kNone, -1},
                      ArrowCase{"int and float register of one number", int_reg(A), float_reg(A),
                                -1, 5, 0, true, Colour::kBetweenRegisters, MemoryEnd::kNone, -1}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// --- The grid's rows ---

struct FollowCase {
  const char* name;
  int mode;
  // Used by the user mode cases; the other modes take their address from last_access or followed.
  int typed;
  // -1 means that nothing has been accessed yet.
  int last_access;
  int followed;
  int first;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class GridFollows : public ::testing::TestWithParam<FollowCase> {};

TEST_P(GridFollows, ItsMonitorMode) {
  const FollowCase& c = GetParam();
  CPU cpu;
  // The CPU is not initialised or stepped: the access is set directly, so each case tests the
  // choice of address alone.
  cpu.last_access = c.last_access;
  MemoryGridRows::Follow follow;
  follow.mode = c.mode;
  follow.typed_address = c.typed;
  follow.followed_instruction = c.followed;
  EXPECT_EQ(MemoryGridRows::FirstAddress(cpu, follow), c.first);
}

// A followed address is placed 16 rows down: 3000 gives 2984 and 10007 gives 9991, while 3 would
// go negative and gives 0. A typed address becomes the first row itself, but 1048575 is pulled
// back to 1048544 so that 32 rows still fit. An access outside the area a mode watches falls back
// to the area's start: 2000 for the stack, 0 for video.
INSTANTIATE_TEST_SUITE_P(
    Modes, GridFollows,
    ::testing::Values(
        FollowCase{"user", MemoryGridRows::kUser, 500, 7000, 0, 500},
        FollowCase{"user past the end", MemoryGridRows::kUser, 1048575, -1, 0, 1048544},
        FollowCase{"stack access", MemoryGridRows::kStack, 0, 3000, 0, 2984},
        FollowCase{"no stack access", MemoryGridRows::kStack, 0, 100, 0, 2000},
        FollowCase{"program counter", MemoryGridRows::kProgramCounter, 0, -1, 10007, 9991},
        FollowCase{"program counter near 0", MemoryGridRows::kProgramCounter, 0, -1, 3, 0},
        FollowCase{"memory access", MemoryGridRows::kMemoryAccess, 0, 40000, 0, 39984},
        FollowCase{"no access yet", MemoryGridRows::kMemoryAccess, 0, -1, 0, 0},
        FollowCase{"video access", MemoryGridRows::kVideo, 0, 1000, 0, 984},
        FollowCase{"access outside video", MemoryGridRows::kVideo, 0, 5000, 0, 0}),
    [](const ::testing::TestParamInfo<FollowCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

class GridRowsTest : public ::testing::Test {
 protected:
  // A source whose statements the map places at 10000 (with a label at the text's start) and
  // 10007.
  void Source(const std::string& text, int first_line, int second_line) {
    // The line and label values set below are character offsets into this text, not line numbers.
    source_ = text;
    // ASSERT_TRUE returns from the function it stands in, which is why this helper must return
    // void.
    ASSERT_TRUE(assembler_.KeepText(source_));
    assembler_.source_map.At(10000).line = first_line;
    assembler_.source_map.At(10000).label = 0;
    assembler_.source_map.At(10007).line = second_line;
  }
  CPU cpu_;
  Assembler assembler_;
  Breakpoints breakpoints_;
  std::string source_;
  MemoryGridRows rows_;
};

TEST_F(GridRowsTest, MarkTheProgramCounterTheAccessesAndTheBreakpoints) {
  using Look = MemoryGridRows::Look;
  // The first statement starts at 7, after ":start" and its newline. It takes 24 characters with
  // its comment and newline, so the second starts at 31.
  Source(":start\nload A, #1   \t; comment\n       end\n", 7, 31);
  cpu_.pc = 10000;
  cpu_.last_write = 10020;
  cpu_.last_read = 10010;
  cpu_.memory[10020] = 7;
  breakpoints_.Set(10007, true);
  // The grid starts at 9990, so an address's row is the address minus 9990: 10000 is row 10, 10007
  // row 17, 10010 row 20 and 10020 row 30. The -1 says that no instruction is failing.
  rows_.Fill(cpu_, &assembler_, &breakpoints_, -1, 9990);

  const MemoryGridRows::Row& pc_row = rows_.row(10);
  EXPECT_STREQ(pc_row.address_text, "0010000");
  // The comment and the blanks before it are cut off, while the indentation of the other statement
  // is kept, as row 17 shows.
  EXPECT_EQ(pc_row.line, "load A, #1");
  EXPECT_EQ(pc_row.label, ":start");
  EXPECT_EQ(pc_row.value_look, Look::kCurrent);
  EXPECT_EQ(pc_row.line_look, Look::kCurrent);
  EXPECT_EQ(rows_.row(17).line, "       end");
  EXPECT_EQ(rows_.row(17).line_look, Look::kBreakpoint);
  EXPECT_EQ(rows_.row(17).label_look, Look::kPlain);
  EXPECT_EQ(rows_.row(20).value_look, Look::kRead);
  EXPECT_EQ(rows_.row(30).value_look, Look::kWritten);
  EXPECT_STREQ(rows_.row(30).value_text, "007");
  EXPECT_EQ(rows_.access_row(), 30) << "the later marked row is the access";
  // Row 9 is address 9999, the last one with the stack's look; the program text begins at 10000.
  EXPECT_EQ(rows_.row(9).address_look, Look::kStackAddress);
  EXPECT_EQ(rows_.row(10).address_look, Look::kPlain);
}

TEST_F(GridRowsTest, AFailingInstructionWinsOverTheCurrentLine) {
  using Look = MemoryGridRows::Look;
  // "div A, #0" and its newline take 10 characters, so the second statement starts at offset 10.
  Source("div A, #0\nend\n", 0, 10);
  cpu_.pc = 10000;
  // The failing address and the program counter are both 10000. The failing look takes the line
  // and the label, while the value cell keeps the current look.
  rows_.Fill(cpu_, &assembler_, &breakpoints_, 10000, 10000);
  EXPECT_EQ(rows_.row(0).line_look, Look::kFailing);
  EXPECT_EQ(rows_.row(0).label_look, Look::kFailing);
  EXPECT_EQ(rows_.row(0).value_look, Look::kCurrent);
}

TEST_F(GridRowsTest, AddressesOfTheScreenAndTheStackHaveTheirOwnLook) {
  using Look = MemoryGridRows::Look;
  // Without an assembler or breakpoints the rows are still filled, with empty source lines. Row 9
  // is address 1999, the screen's last byte, and row 10 is 2000, where the stack's look begins.
  rows_.Fill(cpu_, nullptr, nullptr, -1, 1990);
  EXPECT_EQ(rows_.row(9).address_look, Look::kVideoAddress);
  EXPECT_EQ(rows_.row(10).address_look, Look::kStackAddress);
  EXPECT_EQ(rows_.row(10).line, "");
  EXPECT_EQ(rows_.access_row(), -1);
}

TEST_F(GridRowsTest, AVeryLongLineIsCutAtItsCellsLimit) {
  // The second offset is the 5000 characters of the long line plus its newline.
  Source(std::string(5000, 'x') + "\nend\n", 0, 5001);
  rows_.Fill(cpu_, &assembler_, &breakpoints_, -1, 10000);
  EXPECT_EQ(rows_.row(0).line.size(), 4095u);
}

}  // namespace
