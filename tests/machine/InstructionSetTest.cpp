// Every instruction as a small program run with no window, and the machine state after it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "MachineCode.h"

namespace {
// Far above the stack, which starts at 2000 and reports an error once sp reaches 10000, and above
// the programs, which load from 10000. Cases that expect nothing to be written check that the word
// here is still 0, so a program must not grow up to this address.
constexpr int kData = 20000;  // a free data area above the programs
// NaN is unequal to everything, itself included, so an expected kNaN has to go through
// expect_float and never through a plain EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

using Check = std::function<void(const CPU&)>;

// Copies the bytes instead of casting the pointer, because machine addresses need not be multiples
// of four: the full-stack case reads a word at 9978. There is no range check here, so the address
// must leave room for a whole int inside memory.
int word_at(const CPU& cpu, int address) {
  int value;
  std::memcpy(&value, cpu.memory + address, sizeof value);
  return value;
}

// Takes the four bytes as a bit pattern, with no conversion from int to float, so the sign of a
// zero and the bits of a NaN survive the read. The address needs the same room as in word_at.
float float_at(const CPU& cpu, int address) {
  float value;
  std::memcpy(&value, cpu.memory + address, sizeof value);
  return value;
}

// Compares exactly, without a tolerance, so an expected value has to be the very float the machine
// produces, as 1.25 + 2.5 = 3.75 is. A NaN and the sign of a zero need the separate handling
// below.
void expect_float(float actual, float expected, const char* what) {
  // EXPECT_EQ of two NaNs would fail, so an expected NaN asks only that the result is some NaN,
  // whatever its sign or payload.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " is " << actual;
  } else {
    EXPECT_EQ(actual, expected) << what;
    // 0.0 == -0.0 holds, so the equality above would accept the wrong zero. The sign bit tells
    // them apart: expecting 0.0 and getting -0.0 passes the first check and fails this one.
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
  }
}

// This and the helpers after it build a check now and run it later, once the program has stopped.
// The value is the full 32-bit register, so wrapped results are written as they end up: 65537 *
// 65537 is 4295098369, and taking away 2^32 leaves 131073.
Check R(int n, int value) {
  // Captures by copy, because the check is stored in a MachineCase and called long after n and
  // value have gone out of scope. A capture by reference would dangle.
  return [=](const CPU& cpu) {
    // The index is turned into a letter for the message, so a failure with n = 2 is reported as
    // register C. The index is not checked and must be 0 to 7, for A to H.
    EXPECT_EQ(cpu.int_registers[n], value) << "register " << static_cast<char>('A' + n);
  };
}
// Float registers are a separate bank from the integer ones with the same indexes, which is why
// some cases check both: after an fstore into C, FR(C) is 2.5 while R(C) is still 0.
Check FR(int n, float value) {
  return [=](const CPU& cpu) { expect_float(cpu.float_registers[n], value, "float register"); };
}
// Also used to show that a store did not happen: the expected 0 is what the untouched memory
// holds, and in the pointer cases the pointer itself is checked again to show that only its target
// changed.
Check Word(int address, int value) {
  return [=](const CPU& cpu) { EXPECT_EQ(word_at(cpu, address), value) << "word at " << address; };
}
// Goes through expect_float, so the fpush of a stack pointer must leave a positive 0.0 at 2000; a
// -0.0 would fail.
Check FWord(int address, float value) {
  return [=](const CPU& cpu) { expect_float(float_at(cpu, address), value, "float in memory"); };
}
// Checks one byte where Word would hide how far a write reached. Bytes compare as 0 to 255, so a
// pushed 200 is expected as 200 in memory, though bpop into a register sign-extends it to 200 -
// 256 = -56. Words lie low byte first: 0x0A0B0C0D puts 0x0D at the lowest address and 0x0A three
// bytes higher.
Check Byte(int address, int value) {
  return [=](const CPU& cpu) {
    // Without the cast a failing byte would be printed as a character instead of a plain number.
    EXPECT_EQ(static_cast<int>(cpu.memory[address]), value) << "byte at " << address;
  };
}
// Integer cmp goes by the sign of the wrapped difference, not by the true order: INT_MAX against
// -1 gives INT_MAX + 1, which wraps to INT_MIN, so the expected result is 255 although 5 against 3
// gives 1. For fcmp, a NaN or two equal infinities, whose difference is NaN, leave the earlier
// result in place, so those cases run a cmp first to set a known one.
Check Compare(int value) {
  return [=](const CPU& cpu) { EXPECT_EQ(cpu.compare, value) << "compare"; };
}
// The stack grows upward from 2000 and sp is the next free address: a push writes at sp and then
// moves it, by 4 for a word and by 1 for a byte. After one push it is therefore 2004, and after
// one bpush 2001.
Check Sp(int value) {
  return [=](const CPU& cpu) { EXPECT_EQ(cpu.sp, value) << "stack pointer"; };
}
// For a program that ends normally this is the address of the end instruction itself, since pc is
// not moved past it. In the call case that is 10013: the call takes 6 bytes from 10000 and the
// load after it 7.
Check Pc(int value) {
  return [=](const CPU& cpu) { EXPECT_EQ(cpu.pc, value) << "program counter"; };
}

// How the program stops: at its end instruction, or halted by an error (or exit).
enum Outcome { kEnds, kHalts };

// One row of the test table. It is filled by position, so the order of the fields matters to every
// row below, and prepare comes last with a default so that rows with nothing to set up can leave
// it out.
struct MachineCase {
  // Used only for printing, and nothing checks it against the case. An error number given in a
  // name is description: the test compares the halted flag, not the number.
  const char* name;
  // Many programs first load the target register with a value that differs from the result. With A
  // at 5, an expected 0 proves that the failed load did write its 0 instead of leaving A alone.
  // The cases that must go on after an odd division load B afterwards, which shows that the next
  // instruction still ran.
  std::vector<Instruction> program;
  // A kEnds case also has pc checked against the end instruction, while a kHalts case says only
  // that the halted flag is set; what exactly was left behind is up to its checks.
  Outcome outcome;
  std::vector<Check> checks;
  std::function<void(CPU&)> prepare = nullptr;  // after Initialize: memory, sp, registers
};

// Lets the test framework show the case by its name when it fails. Without this it would fall back
// on dumping the raw bytes of the struct. It has to stay in the same namespace as MachineCase to
// be found.
std::ostream& operator<<(std::ostream& os, const MachineCase& c) {
  return os << c.name;
}

// Sets up memory before a run, in the byte order that word_at reads back. The low byte lands at
// the address itself: 0x7F7F7FC8 puts 0xC8 there, which bload then extends to -56. Nothing stops a
// write outside memory, so the address must leave room for a whole int.
void put_word(CPU& cpu, int address, int value) {
  std::memcpy(cpu.memory + address, &value, sizeof value);
}
// Stores the bit pattern of the float, as float_at expects it; passing the number to put_word
// instead would convert it to an int and lose the fraction.
void put_float(CPU& cpu, int address, float value) {
  std::memcpy(cpu.memory + address, &value, sizeof value);
}

// Programs expected to halt carry it as well: if the error fails to appear, the run reaches this
// instruction with halted at 0 and the case fails on the flag. In the call case it stands between
// the main part and the subroutine, so that the program does not run on into the subroutine after
// returning.
const Instruction kEnd = op("end");

// Has no state of its own. The suites below all instantiate this one fixture with their own rows,
// so a new instruction case needs only a new row and no new test body.
class InstructionTest : public ::testing::TestWithParam<MachineCase> {};

// Loads the program, initializes, applies the case's own setup, runs to a stop and then compares.
// The expectations do not abort the test, so a wrong way of stopping is reported together with the
// wrong registers or memory, which usually explain it.
TEST_P(InstructionTest, LeavesTheExpectedState) {
  const MachineCase& c = GetParam();
  // A new machine for each case, so that no register, memory byte or halted flag carries over. The
  // checks that expect 0 in places the program never touched depend on this.
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, c.program);
  cpu->Initialize();
  // The last change before the first instruction, so a case can start from a state no short
  // program would reach, such as sp at 9996 on a nearly full stack.
  if (c.prepare) c.prepare(*cpu);
  // Continues from the state as prepared. The tests further down that have nothing to prepare call
  // run_headless instead and make no Initialize call of their own.
  continue_headless(*cpu, 10000);
  EXPECT_EQ(cpu->halted, c.outcome == kHalts ? 1 : 0);
  // Done only for programs that end normally. After an error pc may be anywhere, as the jump to -1
  // shows, and must not be used to index memory.
  if (c.outcome == kEnds) {
    // An instruction starts with a two-byte word, low byte first. The shift binds tighter than the
    // or, so the second byte is moved up before the two are joined.
    int word = cpu->memory[cpu->pc] | cpu->memory[cpu->pc + 1] << 8;
    // The last decimal digit of the word is the addressing scheme, and dividing by 10 drops it. A
    // word of 123, for example, would be instruction 12 with scheme 3.
    EXPECT_EQ(word / 10, kEndInstruction) << "stopped on its end instruction";
  }
  // Runs for halted programs too, since what an error leaves behind is part of the expected
  // behaviour: a failed load still writes 0, while a division by zero keeps the register.
  for (const Check& check : c.checks) check(*cpu);
}

// --- Sources and their addressing schemes ---

void pointer_data(CPU& cpu) {
  put_word(cpu, kData, kData + 8);  // a pointer to the word at kData + 8
  // With the pointer at 20000 holding 20008, ind(kData) gets to 77 in two reads and mem(kData + 8)
  // in one. A scheme that stopped one read too early would give 20008, so the mistake shows.
  put_word(cpu, kData + 8, 77);
}

// Each row loads A through one scheme. A bad address, a bad pointer or a register number outside 0
// to 7 halts the machine, but the load still completes with 0. The bound is that of a whole word,
// so kLastWordAddress is the last address that reads and the next one fails. The stack pointer row
// gives 2004 because one word was pushed at 2000 first.
INSTANTIATE_TEST_SUITE_P(
    IntegerSources, InstructionTest,
    ::testing::Values(
        MachineCase{"immediate", {op("load", A, imm(5)), kEnd}, kEnds, {R(A, 5)}},
        MachineCase{"indirect", {op("load", A, ind(kData)), kEnd}, kEnds, {R(A, 77)}, pointer_data},
        MachineCase{"label indirect",
                    {op("load", A, label_ind(kData)), kEnd},
                    kEnds,
                    {R(A, 77)},
                    pointer_data},
        MachineCase{"register",
                    {op("load", B, imm(9)), op("load", A, reg(B)), kEnd},
                    kEnds,
                    {R(A, 9), R(B, 9)}},
        MachineCase{
            "direct", {op("load", A, mem(kData + 8)), kEnd}, kEnds, {R(A, 77)}, pointer_data},
        MachineCase{
            "label", {op("load", A, label(kData + 8)), kEnd}, kEnds, {R(A, 77)}, pointer_data},
        MachineCase{"register indirect",
                    {op("load", C, imm(kData + 8)), op("load", A, reg_ind(C)), kEnd},
                    kEnds,
                    {R(A, 77)},
                    pointer_data},
        MachineCase{"label address is the value itself",
                    {op("load", A, label_addr(kData)), kEnd},
                    kEnds,
                    {R(A, kData)}},
        MachineCase{"stack pointer",
                    {op("push", imm(1)), op("load", A, stack_ptr()), kEnd},
                    kEnds,
                    {R(A, 2004)}},
        MachineCase{"scheme digit 9 reads 0",
                    {op("load", A, imm(5)), op("load", A, scheme9(123)), kEnd},
                    kEnds,
                    {R(A, 0)}},
        MachineCase{"last word of memory",
                    {op("load", A, mem(CPU::kLastWordAddress)), kEnd},
                    kEnds,
                    {R(A, 0x04030201)},
                    [](CPU& cpu) { put_word(cpu, CPU::kLastWordAddress, 0x04030201); }},
        MachineCase{"beyond the last word: error, the instruction completes with 0",
                    {op("load", A, imm(5)), op("load", A, mem(CPU::kLastWordAddress + 1)), kEnd},
                    kHalts,
                    {R(A, 0)}},
        MachineCase{"negative address: error",
                    {op("load", A, imm(5)), op("load", A, mem(-4)), kEnd},
                    kHalts,
                    {R(A, 0)}},
        MachineCase{"indirect through an out-of-range pointer: error",
                    {op("load", A, imm(5)), op("load", A, ind(kData)), kEnd},
                    kHalts,
                    {R(A, 0)},
                    [](CPU& cpu) { put_word(cpu, kData, -1); }},
        MachineCase{"register scheme naming register 8: error 2, reads 0",
                    {op("load", A, imm(5)), op("load", A, reg(8)), kEnd},
                    kHalts,
                    {R(A, 0)}},
        MachineCase{"register indirect naming register -1: error 2, reads 0",
                    {op("load", A, imm(5)), op("load", A, reg_ind(-1)), kEnd},
                    kHalts,
                    {R(A, 0)}}));

// The same schemes with fload, but with differences from the integer side: a label address gives
// 0.0 without an error, and the stack pointer gives 0.0 with one. A is set to 7.0 first so that
// the 0.0 is seen to be written. In the register indirect row, float register C holds 9.0 as a
// decoy, since the address must come from integer register C.
INSTANTIATE_TEST_SUITE_P(
    FloatSources, InstructionTest,
    ::testing::Values(
        MachineCase{
            "immediate bit pattern", {op("fload", A, fimm(1.5f)), kEnd}, kEnds, {FR(A, 1.5f)}},
        MachineCase{"direct",
                    {op("fload", B, mem(kData)), kEnd},
                    kEnds,
                    {FR(B, -2.25f)},
                    [](CPU& cpu) { put_float(cpu, kData, -2.25f); }},
        MachineCase{"indirect",
                    {op("fload", A, ind(kData)), kEnd},
                    kEnds,
                    {FR(A, 3.5f)},
                    [](CPU& cpu) {
                      // The pointer is an ordinary integer word even though the value it leads to
                      // is a float, so the two need different helpers.
                      put_word(cpu, kData, kData + 8);
                      put_float(cpu, kData + 8, 3.5f);
                    }},
        MachineCase{"register",
                    {op("fload", B, fimm(2.0f)), op("fload", A, reg(B)), kEnd},
                    kEnds,
                    {FR(A, 2.0f)}},
        MachineCase{"register indirect takes the address from the integer register",
                    {op("load", C, imm(kData)), op("fload", C, fimm(9.0f)),
                     op("fload", A, reg_ind(C)), kEnd},
                    kEnds,
                    {FR(A, 2.5f), FR(C, 9.0f)},
                    [](CPU& cpu) { put_float(cpu, kData, 2.5f); }},
        MachineCase{"label address reads 0.0 without error",
                    {op("fload", A, fimm(7.0f)), op("fload", A, label_addr(kData)), kEnd},
                    kEnds,
                    {FR(A, 0.0f)}},
        MachineCase{"stack pointer: error 4, reads 0.0",
                    {op("fload", A, fimm(7.0f)), op("fload", A, stack_ptr()), kEnd},
                    kHalts,
                    {FR(A, 0.0f)}},
        MachineCase{"scheme digit 9 reads 0.0",
                    {op("fload", A, fimm(7.0f)), op("fload", A, scheme9(5)), kEnd},
                    kEnds,
                    {FR(A, 0.0f)}}));

// --- Loads, stores and their destinations ---

INSTANTIATE_TEST_SUITE_P(
    LoadsAndStores, InstructionTest,
    ::testing::Values(
        MachineCase{"bload sign-extends the low byte of a memory word",
                    {op("bload", A, mem(kData)), kEnd},
                    kEnds,
                    {R(A, -56)},
                    [](CPU& cpu) { put_word(cpu, kData, 0x7F7F7FC8); }},
        MachineCase{
            "bload of an immediate", {op("bload", A, imm(0x17F)), kEnd}, kEnds, {R(A, 127)}},
        MachineCase{"bload reads a memory operand with the 4-byte bound",
                    {op("load", A, imm(5)), op("bload", A, mem(CPU::kLastWordAddress + 1)), kEnd},
                    kHalts,
                    {R(A, 0)}},
        MachineCase{"store to memory",
                    {op("load", A, imm(-42)), op("store", A, mem(kData)), kEnd},
                    kEnds,
                    {Word(kData, -42)}},
        MachineCase{"store through a pointer",
                    {op("load", A, imm(42)), op("store", A, ind(kData)), kEnd},
                    kEnds,
                    {Word(kData + 8, 42), Word(kData, kData + 8)},
                    [](CPU& cpu) { put_word(cpu, kData, kData + 8); }},
        MachineCase{
            "store through a register",
            {op("load", A, imm(42)), op("load", B, imm(kData)), op("store", A, reg_ind(B)), kEnd},
            kEnds,
            {Word(kData, 42)}},
        MachineCase{"store into a register",
                    {op("load", A, imm(7)), op("store", A, reg(B)), kEnd},
                    kEnds,
                    {R(A, 7), R(B, 7)}},
        MachineCase{"store to an immediate writes nothing and raises nothing",
                    {op("load", A, imm(7)), op("store", A, imm(kData)), kEnd},
                    kEnds,
                    {Word(kData, 0), Word(0, 0)}},
        MachineCase{"store to a label address writes nothing",
                    {op("load", A, imm(7)), op("store", A, label_addr(kData)), kEnd},
                    kEnds,
                    {Word(kData, 0)}},
        MachineCase{"store to the stack pointer: error 4, nothing written",
                    {op("load", A, imm(7)), op("store", A, stack_ptr()), kEnd},
                    kHalts,
                    {Sp(2000), Word(18, 0), Word(2000, 0)}},
        MachineCase{
            "store to the last word of memory",
            {op("load", A, imm(0x0A0B0C0D)), op("store", A, mem(CPU::kLastWordAddress)), kEnd},
            kEnds,
            {Byte(CPU::kLastWordAddress, 0x0D), Byte(CPU::kLastWordAddress + 3, 0x0A),
             Byte(CPU::kLastByteAddress, 0)}},
        MachineCase{"store beyond the last word: error, nothing written",
                    {op("load", A, imm(-1)), op("store", A, mem(CPU::kLastWordAddress + 1)), kEnd},
                    kHalts,
                    {Byte(CPU::kLastWordAddress + 1, 0), Byte(CPU::kLastByteAddress, 0)}},
        MachineCase{"store through a pointer that leaves memory: error, nothing written",
                    {op("load", A, imm(-1)), op("store", A, ind(kData)), kEnd},
                    kHalts,
                    {Word(kData, CPU::kLastWordAddress + 1), Byte(CPU::kLastByteAddress, 0)},
                    [](CPU& cpu) { put_word(cpu, kData, CPU::kLastWordAddress + 1); }},
        MachineCase{"bstore writes the low byte only",
                    {op("load", A, imm(0x1234)), op("bstore", A, mem(kData)), kEnd},
                    kEnds,
                    {Byte(kData, 0x34), Byte(kData + 1, 0xAA)},
                    [](CPU& cpu) { put_word(cpu, kData, static_cast<int>(0xAAAAAAAA)); }},
        MachineCase{"bstore shares the 4-byte bound",
                    {op("load", A, imm(1)), op("bstore", A, mem(CPU::kLastWordAddress + 1)), kEnd},
                    kHalts,
                    {Byte(CPU::kLastWordAddress + 1, 0)}},
        MachineCase{
            "bstore into a register copies the whole source register",
            {op("load", A, imm(0x1234)), op("load", B, imm(-1)), op("bstore", A, reg(B)), kEnd},
            kEnds,
            {R(B, 0x1234)}},
        MachineCase{"fstore to memory",
                    {op("fload", A, fimm(2.5f)), op("fstore", A, mem(kData)), kEnd},
                    kEnds,
                    {FWord(kData, 2.5f)}},
        MachineCase{"fstore into a float register",
                    {op("fload", A, fimm(2.5f)), op("fstore", A, reg(C)), kEnd},
                    kEnds,
                    {FR(C, 2.5f), R(C, 0)}},
        MachineCase{"store into register 8: error 2, nothing written",
                    {op("load", A, imm(7)), op("store", A, reg(8)), kEnd},
                    kHalts,
                    {R(A, 7), FR(A, 0.0f), Sp(2000)}},
        MachineCase{"store through register -3: error 2, nothing written",
                    {op("load", A, imm(7)), op("store", A, reg_ind(-3)), kEnd},
                    kHalts,
                    {R(A, 7), Word(0, 0), Word(7, 0)}},
        MachineCase{"fstore to the stack pointer: error 4",
                    {op("fload", A, fimm(2.5f)), op("fstore", A, stack_ptr()), kEnd},
                    kHalts,
                    {Sp(2000), Word(2000, 0)}}));

// --- Arithmetic and logic: the register is the left operand ---

INSTANTIATE_TEST_SUITE_P(
    IntegerArithmetic, InstructionTest,
    ::testing::Values(
        MachineCase{"add", {op("load", A, imm(2)), op("add", A, imm(40)), kEnd}, kEnds, {R(A, 42)}},
        MachineCase{"add wraps around",
                    {op("load", A, imm(INT_MAX)), op("add", A, imm(1)), kEnd},
                    kEnds,
                    {R(A, INT_MIN)}},
        MachineCase{"add a register to itself",
                    {op("load", A, imm(21)), op("add", A, reg(A)), kEnd},
                    kEnds,
                    {R(A, 42)}},
        MachineCase{"sub is register minus operand",
                    {op("load", A, imm(5)), op("sub", A, imm(7)), kEnd},
                    kEnds,
                    {R(A, -2)}},
        MachineCase{"sub wraps around",
                    {op("load", A, imm(INT_MIN)), op("sub", A, imm(1)), kEnd},
                    kEnds,
                    {R(A, INT_MAX)}},
        MachineCase{"mult keeps the low 32 bits",
                    {op("load", A, imm(65537)), op("mult", A, imm(65537)), kEnd},
                    kEnds,
                    {R(A, 131073)}},
        MachineCase{"mult of negatives",
                    {op("load", A, imm(-3)), op("mult", A, imm(7)), kEnd},
                    kEnds,
                    {R(A, -21)}},
        MachineCase{"div truncates toward zero",
                    {op("load", A, imm(-7)), op("div", A, imm(2)), kEnd},
                    kEnds,
                    {R(A, -3)}},
        MachineCase{"div by a negative",
                    {op("load", A, imm(7)), op("div", A, imm(-2)), kEnd},
                    kEnds,
                    {R(A, -3)}},
        MachineCase{"div by zero: error 3, register unchanged",
                    {op("load", A, imm(7)), op("div", A, imm(0)), kEnd},
                    kHalts,
                    {R(A, 7)}},
        MachineCase{
            "div of the most negative number by -1 wraps and goes on",
            {op("load", A, imm(INT_MIN)), op("div", A, imm(-1)), op("load", B, imm(1)), kEnd},
            kEnds,
            {R(A, INT_MIN), R(B, 1)}},
        MachineCase{"mod takes the sign of the register",
                    {op("load", A, imm(-7)), op("mod", A, imm(2)), kEnd},
                    kEnds,
                    {R(A, -1)}},
        MachineCase{"mod by a negative",
                    {op("load", A, imm(7)), op("mod", A, imm(-2)), kEnd},
                    kEnds,
                    {R(A, 1)}},
        MachineCase{"mod by zero: error 3, register unchanged",
                    {op("load", A, imm(7)), op("mod", A, imm(0)), kEnd},
                    kHalts,
                    {R(A, 7)}},
        MachineCase{
            "mod of the most negative number by -1 is 0 and goes on",
            {op("load", A, imm(INT_MIN)), op("mod", A, imm(-1)), op("load", B, imm(1)), kEnd},
            kEnds,
            {R(A, 0), R(B, 1)}},
        MachineCase{"div by a failed read: error, the divisor reads 0",
                    {op("load", A, imm(7)), op("div", A, mem(-1)), kEnd},
                    kHalts,
                    {R(A, 7)}},
        MachineCase{
            "or", {op("load", A, imm(0x0F)), op("or", A, imm(0xF0)), kEnd}, kEnds, {R(A, 0xFF)}},
        MachineCase{
            "and", {op("load", A, imm(0x3C)), op("and", A, imm(0x0F)), kEnd}, kEnds, {R(A, 0x0C)}},
        MachineCase{
            "xor", {op("load", A, imm(0xFF)), op("xor", A, imm(0x0F)), kEnd}, kEnds, {R(A, 0xF0)}},
        MachineCase{"not ignores the register",
                    {op("load", A, imm(99)), op("not", A, imm(0)), kEnd},
                    kEnds,
                    {R(A, -1)}},
        MachineCase{"shiftl shifts the operand by the register",
                    {op("load", A, imm(3)), op("shiftl", A, imm(1)), kEnd},
                    kEnds,
                    {R(A, 8)}},
        MachineCase{"shiftl counts modulo 32",
                    {op("load", A, imm(33)), op("shiftl", A, imm(1)), kEnd},
                    kEnds,
                    {R(A, 2)}},
        MachineCase{"shiftl by -1 shifts by 31",
                    {op("load", A, imm(-1)), op("shiftl", A, imm(1)), kEnd},
                    kEnds,
                    {R(A, INT_MIN)}},
        MachineCase{"shiftr fills with the sign",
                    {op("load", A, imm(1)), op("shiftr", A, imm(-8)), kEnd},
                    kEnds,
                    {R(A, -4)}},
        MachineCase{"shiftr by 31 of a positive number",
                    {op("load", A, imm(31)), op("shiftr", A, imm(INT_MAX)), kEnd},
                    kEnds,
                    {R(A, 0)}},
        MachineCase{"shiftr of a register by itself",
                    {op("load", A, imm(35)), op("shiftr", A, reg(A)), kEnd},
                    kEnds,
                    {R(A, 4)}}));

// Zero divisors of either sign halt and keep the register, but NaN is not equal to zero, so it
// divides and gives NaN. The integer 16777217 lies halfway between two floats and converts to the
// even one, 16777216. Whatever does not fit an int, such as 3.0e10, 2^31, NaN or -infinity,
// converts to INT_MIN; -2^31 gives the same number because it is the exact result.
INSTANTIATE_TEST_SUITE_P(
    FloatArithmetic, InstructionTest,
    ::testing::Values(
        MachineCase{"fadd",
                    {op("fload", A, fimm(1.25f)), op("fadd", A, fimm(2.5f)), kEnd},
                    kEnds,
                    {FR(A, 3.75f)}},
        MachineCase{"fsub is register minus operand",
                    {op("fload", A, fimm(1.5f)), op("fsub", A, fimm(0.25f)), kEnd},
                    kEnds,
                    {FR(A, 1.25f)}},
        MachineCase{"fmult rounds to single precision",
                    {op("fload", A, fimm(16777217.0f)), op("fmult", A, fimm(1.0f)), kEnd},
                    kEnds,
                    {FR(A, 16777216.0f)}},
        MachineCase{"fdiv is register over operand",
                    {op("fload", A, fimm(1.0f)), op("fdiv", A, fimm(4.0f)), kEnd},
                    kEnds,
                    {FR(A, 0.25f)}},
        MachineCase{"fdiv by 0.0: error 3, register unchanged",
                    {op("fload", A, fimm(1.0f)), op("fdiv", A, fimm(0.0f)), kEnd},
                    kHalts,
                    {FR(A, 1.0f)}},
        MachineCase{"fdiv by -0.0: error 3",
                    {op("fload", A, fimm(1.0f)), op("fdiv", A, fimm(-0.0f)), kEnd},
                    kHalts,
                    {FR(A, 1.0f)}},
        MachineCase{"fdiv by NaN divides",
                    {op("fload", A, fimm(1.0f)), op("fdiv", A, fimm(kNaN)), kEnd},
                    kEnds,
                    {FR(A, kNaN)}},
        MachineCase{"cvt rounds to the nearest float",
                    {op("cvt", A, imm(16777217)), kEnd},
                    kEnds,
                    {FR(A, 16777216.0f), R(A, 0)}},
        MachineCase{"cvt of a negative", {op("cvt", B, imm(-5)), kEnd}, kEnds, {FR(B, -5.0f)}},
        MachineCase{
            "fcvt truncates toward zero", {op("fcvt", A, fimm(-2.7f)), kEnd}, kEnds, {R(A, -2)}},
        MachineCase{"fcvt of a positive", {op("fcvt", A, fimm(2.9f)), kEnd}, kEnds, {R(A, 2)}},
        MachineCase{
            "fcvt beyond the range", {op("fcvt", A, fimm(3.0e10f)), kEnd}, kEnds, {R(A, INT_MIN)}},
        MachineCase{
            "fcvt of 2^31", {op("fcvt", A, fimm(2147483648.0f)), kEnd}, kEnds, {R(A, INT_MIN)}},
        MachineCase{
            "fcvt of -2^31", {op("fcvt", A, fimm(-2147483648.0f)), kEnd}, kEnds, {R(A, INT_MIN)}},
        MachineCase{"fcvt of NaN",
                    {op("load", A, imm(5)), op("fcvt", A, fimm(kNaN)), kEnd},
                    kEnds,
                    {R(A, INT_MIN)}},
        MachineCase{
            "fcvt of -infinity", {op("fcvt", A, fimm(-kInf)), kEnd}, kEnds, {R(A, INT_MIN)}},
        MachineCase{"fcvt of the stack pointer: error 4, reads 0",
                    {op("load", A, imm(5)), op("fcvt", A, stack_ptr()), kEnd},
                    kHalts,
                    {R(A, 0)}}));

// --- Comparisons: compare is 0 equal, 1 greater, 255 less ---

INSTANTIATE_TEST_SUITE_P(
    Comparisons, InstructionTest,
    ::testing::Values(
        MachineCase{"cmp equal",
                    {op("load", A, imm(5)), op("cmp", A, imm(5)), kEnd},
                    kEnds,
                    {Compare(0), R(A, 5)}},
        MachineCase{"cmp greater",
                    {op("load", A, imm(5)), op("cmp", A, imm(3)), kEnd},
                    kEnds,
                    {Compare(1)}},
        MachineCase{
            "cmp less", {op("load", A, imm(3)), op("cmp", A, imm(5)), kEnd}, kEnds, {Compare(255)}},
        MachineCase{"cmp takes the sign of the wrapped difference",
                    {op("load", A, imm(INT_MAX)), op("cmp", A, imm(-1)), kEnd},
                    kEnds,
                    {Compare(255)}},
        MachineCase{"fcmp equal",
                    {op("fload", A, fimm(1.5f)), op("fcmp", A, fimm(1.5f)), kEnd},
                    kEnds,
                    {Compare(0)}},
        MachineCase{"fcmp less",
                    {op("fload", A, fimm(1.0f)), op("fcmp", A, fimm(2.0f)), kEnd},
                    kEnds,
                    {Compare(255)}},
        MachineCase{"fcmp of tiny differences",
                    {op("fload", A, fimm(1.0e-45f)), op("fcmp", A, fimm(0.0f)), kEnd},
                    kEnds,
                    {Compare(1)}},
        MachineCase{"fcmp with NaN keeps compare",
                    {op("load", A, imm(1)), op("cmp", A, imm(0)), op("fcmp", A, fimm(kNaN)), kEnd},
                    kEnds,
                    {Compare(1)}},
        MachineCase{"fcmp of the same infinity keeps compare",
                    {op("load", A, imm(0)), op("cmp", A, imm(1)), op("fload", A, fimm(kInf)),
                     op("fcmp", A, fimm(kInf)), kEnd},
                    kEnds,
                    {Compare(255)}},
        MachineCase{"fcmp of infinity with a large number",
                    {op("fload", A, fimm(kInf)), op("fcmp", A, fimm(3.0e38f)), kEnd},
                    kEnds,
                    {Compare(1)}},
        MachineCase{"fcmp of -infinity with 0",
                    {op("fload", A, fimm(-kInf)), op("fcmp", A, fimm(0.0f)), kEnd},
                    kEnds,
                    {Compare(255)}}));

// --- Stack, calls and exit ---

void stack_at(CPU& cpu, int sp) {
  // Used to start close to the upper limit of 10000. From 9996 one push moves sp to 10000 and
  // raises the error, though the word has been written. From 9950 the stack instruction needs 64
  // bytes and ends at 10014: H lands at 9950 + 28 = 9978 and FH at 9982 + 28 = 10010, which is
  // already above the address where programs begin.
  cpu.sp = sp;
}

// Stack errors come after the transfer, not instead of it: a pop at 2000 reads the word at 1996,
// stores it, leaves sp at 1996 and only then halts. A pop into an immediate or a label address
// leaves even sp alone, so it stays at 2004. The stack instruction saves sixteen registers of 4
// bytes, A at 2000 to H at 2028, then FA at 2032 to FH at 2060, and leaves sp at 2064; rest takes
// them back.
INSTANTIATE_TEST_SUITE_P(
    Stack, InstructionTest,
    ::testing::Values(
        MachineCase{"push writes at sp and moves it",
                    {op("push", imm(7)), kEnd},
                    kEnds,
                    {Word(2000, 7), Sp(2004)}},
        MachineCase{"push then pop into a register",
                    {op("push", imm(7)), op("pop", reg(C)), kEnd},
                    kEnds,
                    {R(C, 7), Sp(2000)}},
        MachineCase{"push of the stack pointer pushes its old value",
                    {op("push", stack_ptr()), kEnd},
                    kEnds,
                    {Word(2000, 2000), Sp(2004)}},
        MachineCase{"pop into memory",
                    {op("push", imm(-9)), op("pop", mem(kData)), kEnd},
                    kEnds,
                    {Word(kData, -9), Sp(2000)}},
        MachineCase{"pop into an immediate changes nothing, not even sp",
                    {op("push", imm(7)), op("pop", imm(kData)), kEnd},
                    kEnds,
                    {Sp(2004), Word(kData, 0)}},
        MachineCase{"pop into a label address changes nothing",
                    {op("push", imm(7)), op("pop", label_addr(kData)), kEnd},
                    kEnds,
                    {Sp(2004)}},
        MachineCase{"pop into the stack pointer: error 4, sp unchanged",
                    {op("push", imm(7)), op("pop", stack_ptr()), kEnd},
                    kHalts,
                    {Sp(2004)}},
        MachineCase{"pop on an empty stack: error after the transfer",
                    {op("pop", reg(A)), kEnd},
                    kHalts,
                    {Sp(1996), R(A, 0x01020304)},
                    [](CPU& cpu) { put_word(cpu, 1996, 0x01020304); }},
        MachineCase{"push onto a full stack: error after the write",
                    {op("push", imm(5)), kEnd},
                    kHalts,
                    {Sp(10000), Word(9996, 5)},
                    [](CPU& cpu) { stack_at(cpu, 9996); }},
        MachineCase{"bpush writes one byte",
                    {op("bpush", imm(0x1C8)), kEnd},
                    kEnds,
                    {Byte(2000, 0xC8), Byte(2001, 0), Sp(2001)}},
        MachineCase{"bpop sign-extends into a register",
                    {op("bpush", imm(200)), op("bpop", reg(A)), kEnd},
                    kEnds,
                    {R(A, -56), Sp(2000)}},
        MachineCase{"bpop into memory writes one byte",
                    {op("bpush", imm(200)), op("bpop", mem(kData)), kEnd},
                    kEnds,
                    {Byte(kData, 200), Byte(kData + 1, 0xAA), Sp(2000)},
                    [](CPU& cpu) { put_word(cpu, kData, static_cast<int>(0xAAAAAAAA)); }},
        MachineCase{"fpush then fpop",
                    {op("fpush", fimm(-1.5f)), op("fpop", reg(D)), kEnd},
                    kEnds,
                    {FWord(2000, -1.5f), FR(D, -1.5f), Sp(2000)}},
        MachineCase{"fpop into memory",
                    {op("fpush", fimm(6.5f)), op("fpop", mem(kData)), kEnd},
                    kEnds,
                    {FWord(kData, 6.5f), Sp(2000)}},
        MachineCase{"fpush of the stack pointer: error 4, pushes 0.0",
                    {op("fpush", stack_ptr()), kEnd},
                    kHalts,
                    {FWord(2000, 0.0f), Sp(2004)}},
        MachineCase{"stack saves A..H then FA..FH upward",
                    {op("load", A, imm(1)), op("load", H, imm(8)), op("fload", A, fimm(0.5f)),
                     op("fload", H, fimm(8.5f)), op("stack"), kEnd},
                    kEnds,
                    {Word(2000, 1), Word(2028, 8), FWord(2032, 0.5f), FWord(2060, 8.5f), Sp(2064)}},
        MachineCase{"stack then rest restores every register and sp",
                    {op("load", A, imm(1)), op("load", D, imm(-4)), op("load", H, imm(8)),
                     op("fload", B, fimm(2.5f)), op("fload", H, fimm(-8.5f)), op("stack"),
                     op("load", A, imm(0)), op("load", D, imm(0)), op("load", H, imm(0)),
                     op("fload", B, fimm(0.0f)), op("fload", H, fimm(0.0f)), op("rest"), kEnd},
                    kEnds,
                    {R(A, 1), R(D, -4), R(H, 8), FR(B, 2.5f), FR(H, -8.5f), Sp(2000)}},
        MachineCase{"stack near the top writes all sixteen, then raises the error",
                    {op("load", H, imm(8)), op("fload", H, fimm(8.5f)), op("stack"), kEnd},
                    kHalts,
                    {Word(9978, 8), FWord(10010, 8.5f), Sp(10014)},
                    [](CPU& cpu) { stack_at(cpu, 9950); }},
        MachineCase{
            "call pushes the address after it; ret returns there",
            // 10000 call 10015; 10006 load; 10013 end; 10015 load B; 10022 ret
            {jump("call", 10015), op("load", A, imm(1)), kEnd, op("load", B, imm(2)), op("ret")},
            kEnds,
            {R(A, 1), R(B, 2), Word(2000, 10006), Sp(2000), Pc(10013)}},
        MachineCase{"ret on an empty stack: error after the pop",
                    {op("ret"), kEnd},
                    kHalts,
                    {Sp(1996), Pc(10002)},
                    [](CPU& cpu) { put_word(cpu, 1996, 10002); }},
        MachineCase{"exit halts and returns to the program start",
                    {op("load", A, imm(3)), op("push", imm(1)), op("exit"), kEnd},
                    kHalts,
                    {Pc(10000), R(A, 3), Sp(2004)}}));

// --- Conditional jumps: taken or not for each comparison result ---

struct JumpCase {
  const char* mnemonic;
  // The operand of cmp, so the comparison reads as 5 against this number: 4 makes A greater, and 6
  // makes it less.
  int compared_with;  // A holds 5
  bool taken;
};

// Prints a row as, for example, "ifgt after cmp 5 with 4", since a row has no name of its own.
std::ostream& operator<<(std::ostream& os, const JumpCase& c) {
  return os << c.mnemonic << " after cmp 5 with " << c.compared_with;
}

class ConditionalJumpTest : public ::testing::TestWithParam<JumpCase> {};

// Both ways through the program stop at the same end instruction, so pc cannot tell whether the
// jump was taken. Register B can: the load that sets it to 1 is skipped by a taken jump and runs
// otherwise.
TEST_P(ConditionalJumpTest, JumpsOnlyOnItsCondition) {
  const JumpCase& c = GetParam();
  // 10000 load A #5; 10007 cmp A #x; 10014 ifxx 10027; 10020 load B #1; 10027 end
  std::vector<Instruction> program{op("load", A, imm(5)), op("cmp", A, imm(c.compared_with)),
                                   jump(c.mnemonic, 10027), op("load", B, imm(1)), kEnd};
  // The jump target is written as a number and depends on instruction lengths: 7 + 7 + 6 + 7 = 27
  // bytes come before the end instruction. If a length or the program changes, this stops the test
  // before it jumps into the middle of an instruction.
  ASSERT_EQ(address_of(program, 4), 10027);
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, program);
  run_headless(*cpu);
  // With ifeq and 5 the jump is taken and B keeps its initial 0; with ifeq and 4 the program falls
  // through and B becomes 1.
  EXPECT_EQ(cpu->int_registers[B], c.taken ? 0 : 1);
  EXPECT_EQ(cpu->pc, 10027);
  EXPECT_EQ(cpu->halted, 0);
}

// Each mnemonic is tried with A equal to, greater than and less than the operand, so a condition
// that is too wide, such as ifgt also jumping on equal, fails in one of its rows.
INSTANTIATE_TEST_SUITE_P(AllConditions, ConditionalJumpTest,
                         ::testing::Values(JumpCase{"ifeq", 5, true}, JumpCase{"ifeq", 4, false},
                                           JumpCase{"ifeq", 6, false}, JumpCase{"ifgt", 4, true},
                                           JumpCase{"ifgt", 5, false}, JumpCase{"ifgt", 6, false},
                                           JumpCase{"iflt", 6, true}, JumpCase{"iflt", 5, false},
                                           JumpCase{"iflt", 4, false}, JumpCase{"ifne", 4, true},
                                           JumpCase{"ifne", 6, true}, JumpCase{"ifne", 5, false}));

TEST(Jumps, JmpGoesToItsTarget) {
  // 10000 jmp 10013; 10006 load A #1; 10013 end
  auto cpu = std::make_unique<CPU>(nullptr);
  // The jump takes 6 bytes and the load 7, so 10013 is the end instruction. If either the program
  // or an instruction length changes, the target has to be worked out again, as nothing here
  // checks it.
  load_program(*cpu, {jump("jmp", 10013), op("load", A, imm(1)), kEnd});
  run_headless(*cpu);
  EXPECT_EQ(cpu->int_registers[A], 0);
  EXPECT_EQ(cpu->pc, 10013);
}

// Goes step by step, because a full run would pass straight from the jump to the error and hide
// which of the two instructions raised it. The program takes only 8 bytes from 10000, so 50000 is
// far beyond it.
TEST(Jumps, ATargetBeyondTheProgramFailsAtTheNextStep) {
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, {jump("jmp", 50000), kEnd});
  cpu->Initialize();
  EXPECT_EQ(cpu->Step(), 0);
  EXPECT_EQ(cpu->halted, 0) << "the jump itself raises nothing";
  EXPECT_EQ(cpu->pc, 50000);
  // Step returns 0 here just as it did for the jump that worked, so the return value does not tell
  // success from failure. Only the halted flag does.
  EXPECT_EQ(cpu->Step(), 0);
  EXPECT_EQ(cpu->halted, 1);
  EXPECT_EQ(cpu->pc, 50000) << "the bad pc stays for the user to see";
}

// Unlike a target that is merely too high, a negative one is caught by the jump itself, so a
// single step is enough to halt. The target is still stored in pc, which ends up at -1.
TEST(Jumps, ANegativeTargetFailsAtOnce) {
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, {jump("jmp", -1), kEnd});
  cpu->Initialize();
  cpu->Step();
  EXPECT_EQ(cpu->halted, 1);
  EXPECT_EQ(cpu->pc, -1);
}

// Relies on exit setting pc back to the program start while leaving the registers alone. Each pass
// adds 1 to A and leaves through exit until A is 3, when ifeq skips over it to the end
// instruction.
TEST(Exit, ContinuingRunsTheProgramAgainWithTheRegistersAsLeft) {
  // 10000 add A #1; 10007 cmp A #3; 10014 ifeq 10022; 10020 exit; 10022 end
  std::vector<Instruction> program{op("add", A, imm(1)), op("cmp", A, imm(3)), jump("ifeq", 10022),
                                   op("exit"), kEnd};
  // Guards the target written into ifeq: 7 + 7 + 6 + 2 = 22 bytes come before the end instruction.
  // A wrong number could land on exit or inside an instruction.
  ASSERT_EQ(address_of(program, 4), 10022);
  auto cpu = std::make_unique<CPU>(nullptr);
  load_program(*cpu, program);
  run_headless(*cpu);
  EXPECT_EQ(cpu->halted, 1);
  EXPECT_EQ(cpu->int_registers[A], 1);
  EXPECT_EQ(cpu->pc, 10000);
  cpu->halted = 0;  // what Resume does
  // Carries on with A at 1 instead of starting over, so the second pass reaches 2. That is still
  // not 3, and the program exits again with halted set, which is why the flag is cleared once more
  // below.
  continue_headless(*cpu);
  EXPECT_EQ(cpu->int_registers[A], 2);
  cpu->halted = 0;
  continue_headless(*cpu);
  EXPECT_EQ(cpu->int_registers[A], 3);
  // In the third pass the comparison with 3 is equal, exit is skipped, and the program stops at
  // its end instruction with the flag still clear and pc at 10022, not back at 10000.
  EXPECT_EQ(cpu->halted, 0);
  EXPECT_EQ(cpu->pc, 10022);
}

}  // namespace
