// The operation word, the operand tails and every way an instruction can be malformed: unknown
// numbers, register numbers outside 0..7, bytes beyond the end of memory, a pc outside the
// program.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MachineCode.h"

namespace {

std::unique_ptr<CPU> headless_machine() {
  // Null stands for the absent window or driver. Each test builds its own machine, so registers
  // and memory left by one cannot reach another.
  auto cpu = std::make_unique<CPU>(nullptr);
  return cpu;
}

// Everything an instruction could change, to see that nothing did.
struct Snapshot {
  // Copies the whole state by value, so the machine may go on changing afterwards. `halted` is
  // left out on purpose: most users of a snapshot expect exactly that field to change and check it
  // themselves.
  explicit Snapshot(const CPU& cpu)
      : pc(cpu.pc),
        sp(cpu.sp),
        compare(cpu.compare),
        memory(cpu.memory, cpu.memory + CPU::kMemorySize) {
    std::memcpy(ints, cpu.int_registers, sizeof ints);
    std::memcpy(floats, cpu.float_registers, sizeof floats);
  }
  void expect_unchanged(const CPU& cpu) const {
    EXPECT_EQ(cpu.pc, pc);
    EXPECT_EQ(cpu.sp, sp);
    EXPECT_EQ(cpu.compare, compare);
    EXPECT_EQ(std::memcmp(cpu.int_registers, ints, sizeof ints), 0) << "integer registers";
    // Compares bits, not values: a NaN equals itself here, while 0.0 turned into -0.0 counts as a
    // change.
    EXPECT_EQ(std::memcmp(cpu.float_registers, floats, sizeof floats), 0) << "float registers";
    EXPECT_EQ(std::memcmp(cpu.memory, memory.data(), memory.size()), 0) << "memory";
  }
  int pc, sp;
  unsigned char compare;
  int ints[CPU::kRegisterCount];
  float floats[CPU::kRegisterCount];
  std::vector<unsigned char> memory;
};

// Registers with distinct values, so that a stray write shows.
void fill_registers(CPU& cpu) {
  // Register 3, for example, gets 20048 and 3.5. No register holds zero, so clearing one shows as
  // well as overwriting it.
  for (int n = 0; n < CPU::kRegisterCount; ++n) {
    cpu.int_registers[n] = 20000 + 16 * n;
    cpu.float_registers[n] = 0.5f + n;
  }
}

TEST(Encoding, TwoOperandInstructionIsSevenBytes) {
  // The word is ten times the instruction number plus the scheme digit, low byte first: 70 is
  // instruction 7 with digit 0. The register byte and the four-byte operand follow.
  EXPECT_EQ(encode(op("add", A, imm(5))), (std::vector<unsigned char>{70, 0, 0, 5, 0, 0, 0}));
}

TEST(Encoding, JumpToALabelIsSixBytes) {
  // 38 + 1 * 256 = 294, instruction 29 with digit 4, and 16 + 39 * 256 = 10000. Without a register
  // byte the operand starts right behind the word.
  EXPECT_EQ(encode(op("jmp", label(10000))), (std::vector<unsigned char>{38, 1, 16, 39, 0, 0}));
}

TEST(Encoding, TheTableNumbersEveryInstructionOnceInOrder) {
  for (int number = 1; number <= kInstructionCount; ++number) {
    const InstructionInfo* info = instruction_info(number);
    // Must be an ASSERT: it leaves the test on null, before the next line dereferences the
    // pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->number, number) << info->mnemonic;
  }
  EXPECT_EQ(instruction_info(0), nullptr);
  // Written out as a number, so it has to move along when the table grows.
  EXPECT_EQ(instruction_info(43), nullptr);
}

// What the encoder writes, the decoder reads back: each instruction's word, register byte,
// operand value and length, with its bytes and nothing more written.
class EncodeDecodeTest : public ::testing::TestWithParam<int> {};

TEST_P(EncodeDecodeTest, DecodesAsEncoded) {
  const InstructionInfo& info = *instruction_info(GetParam());
  auto cpu = headless_machine();
  // A filler other than zero, so that even a stray zero written behind the instruction is noticed.
  // 16 bytes cover the longest form, which takes 7.
  std::memset(cpu->memory + 10000, 0xEE, 16);
  const int word = make_operation_word(info.number, 3);
  // -123456 is 0xFFFE1DC0: four different bytes and a negative sign, so swapped bytes, a truncated
  // operand or a lost sign would all change the value read back.
  const int length = encode_instruction(cpu->memory, 10000, info.form, word, 5, -123456);
  EXPECT_EQ(length, instruction_length(info.form));
  EXPECT_EQ(cpu->memory[10000 + length], 0xEE) << "nothing written behind the instruction";
  const DecodedInstruction decoded = decode_instruction(*cpu, 10000);
  EXPECT_EQ(decoded.word, word);
  // Compares addresses: the decoder has to point at the table's own entry, not at an equal copy.
  EXPECT_EQ(decoded.info, &info);
  EXPECT_EQ(decoded.length, length);
  if (info.form == InstructionForm::kTwoOperand) {
    EXPECT_EQ(decoded.reg, 5);
  }
  if (info.form != InstructionForm::kNoOperand) {
    EXPECT_EQ(decoded.value, -123456);
  }
}

// The end of Range is exclusive, hence the + 1. The mnemonics become test names, so they must be
// unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryInstruction, EncodeDecodeTest,
                         ::testing::Range(1, kInstructionCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(instruction_info(info.param)->mnemonic);
                         });

class JumpSchemeDigitTest : public ::testing::TestWithParam<int> {};

TEST_P(JumpSchemeDigitTest, TheOperandIsTheTargetWhateverTheDigit) {
  auto cpu = headless_machine();
  // 10000 jmp 10013; 10006 load A #1; 10013 end
  load_program(*cpu,
               {Instruction{"jmp", 0, {GetParam(), 10013}}, op("load", A, imm(1)), op("end")});
  run_headless(*cpu);
  EXPECT_EQ(cpu->pc, 10013);
  // This is the check that proves the jump: falling through the load would also end at 10013, but
  // with 1 in A.
  EXPECT_EQ(cpu->int_registers[A], 0);
  EXPECT_EQ(cpu->halted, 0);
}

INSTANTIATE_TEST_SUITE_P(AllDigits, JumpSchemeDigitTest, ::testing::Range(0, 10));

class IllegalWordTest : public ::testing::TestWithParam<int> {};

TEST_P(IllegalWordTest, RaisesErrorTwoWithoutMovingPc) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("end")});
  cpu->Initialize();
  // The bad word replaces a valid `end` after loading, so the program range is in order and only
  // the word itself can make the step fail.
  put_operation_word(cpu->memory, 10000, GetParam());
  fill_registers(*cpu);
  Snapshot before(*cpu);
  EXPECT_EQ(cpu->Step(), 0);
  EXPECT_EQ(cpu->halted, 1);
  before.expect_unchanged(*cpu);
}

// Divided by ten, these words give instruction 0 (0, 1, 9), 43 (430, 439), 100 and, for the
// largest two-byte word, 6553.
INSTANTIATE_TEST_SUITE_P(NumbersZeroAndAbove42, IllegalWordTest,
                         ::testing::Values(0, 1, 9, 430, 439, 1000, 65535));

TEST(EndInstruction, EndsTheStepWithoutMovingPcWhateverTheDigit) {
  for (int word : {320, 325, 329}) {
    SCOPED_TRACE(word);
    auto cpu = headless_machine();
    load_program(*cpu, {op("end")});
    cpu->Initialize();
    put_operation_word(cpu->memory, 10000, word);
    // A result of 1 with `halted` still 0 is a normal end; the error tests see 0 with `halted` set
    // to 1.
    EXPECT_EQ(cpu->Step(), 1);
    EXPECT_EQ(cpu->pc, 10000);
    EXPECT_EQ(cpu->halted, 0);
  }
}

TEST(OperationWord, Word429IsFcvtWithSchemeNine) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("load", C, imm(5)), Instruction{"fcvt", C, {9, 1234}}, op("end")});
  run_headless(*cpu);
  // The load takes 7 bytes, so fcvt starts at 10007. 429 is stored as 173 and 1, and is the
  // highest word that still names an instruction.
  EXPECT_EQ(cpu->memory[10007] | cpu->memory[10008] << 8, 429);
  // The load left 5 in C, so a zero shows that fcvt ran and wrote its register.
  EXPECT_EQ(cpu->int_registers[C], 0);
  EXPECT_EQ(cpu->halted, 0);
}

TEST(OperandTail, PcPointsAtTheNextInstructionAfterEachForm) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("add", A, imm(1)), op("push", imm(2)), op("stack"), op("end")});
  cpu->Initialize();
  // The forms take 7, 6 and 2 bytes: 10000 + 7 = 10007, + 6 = 10013, + 2 = 10015.
  for (int next : {10007, 10013, 10015}) {
    cpu->Step();
    EXPECT_EQ(cpu->pc, next);
  }
  EXPECT_EQ(cpu->halted, 0);
}

// --- Register numbers outside 0..7 ---

struct BadRegisterCase {
  // An index into `instruction_table`, counted from 0, unlike the numbers given to
  // `instruction_info`, which start at 1.
  int instruction;
  int register_byte;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; otherwise a failure prints the raw bytes of the case.
void PrintTo(const BadRegisterCase& c, std::ostream* os) {
  *os << "instruction " << ::testing::PrintToString(c.instruction) << ", register_byte "
      << ::testing::PrintToString(c.register_byte);
}

class BadRegisterByteTest : public ::testing::TestWithParam<BadRegisterCase> {};

TEST_P(BadRegisterByteTest, TheInstructionIsIllegalAndChangesNothing) {
  const InstructionInfo& info = instruction_table[GetParam().instruction];
  SCOPED_TRACE(info.mnemonic);
  auto cpu = headless_machine();
  // The operand is an ordinary memory address, leaving the register byte as the only reason to
  // refuse the instruction.
  load_program(*cpu, {Instruction{info.mnemonic, GetParam().register_byte, mem(20000)}, op("end")});
  cpu->Initialize();
  fill_registers(*cpu);
  Snapshot before(*cpu);
  EXPECT_EQ(cpu->Step(), 0);
  EXPECT_EQ(cpu->halted, 1);
  before.expect_unchanged(*cpu);
}

std::vector<BadRegisterCase> bad_register_cases() {
  std::vector<BadRegisterCase> cases;
  for (int i = 0; i < kInstructionCount; ++i) {
    if (instruction_table[i].form != InstructionForm::kTwoOperand) continue;
    // 8 is the first number past the last register; 127 and -128 are the limits of a signed byte.
    // The negative ones catch a check that only looks at the upper bound.
    for (int byte : {8, 127, -1, -128}) cases.push_back({i, byte});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTwoOperandInstruction, BadRegisterByteTest,
                         ::testing::ValuesIn(bad_register_cases()));

// These calls bypass Step and its decoding, so the operations themselves have to refuse the
// register number.
TEST(BadRegisterByte, DirectCallsReadAndWriteNoRegister) {
  auto cpu = headless_machine();
  fill_registers(*cpu);
  for (int byte : {8, -1, 100, -128}) {
    SCOPED_TRACE(byte);
    Snapshot before(*cpu);
    char r = static_cast<char>(byte);
    cpu->Load(kImmediate, r, 5);
    cpu->Add(kImmediate, r, 5);
    cpu->FLoad(kImmediate, r, 5);
    cpu->Store(kDirect, r, 20000);
    cpu->FStore(kRegisterScheme, r, 1);
    cpu->ShiftL(kImmediate, r, 1);
    cpu->FCvt(kImmediate, r, 1);
    cpu->Cvt(kImmediate, r, 1);
    EXPECT_EQ(cpu->halted, 1);
    EXPECT_EQ(std::memcmp(cpu->int_registers, before.ints, sizeof before.ints), 0);
    EXPECT_EQ(std::memcmp(cpu->float_registers, before.floats, sizeof before.floats), 0);
    EXPECT_EQ(std::memcmp(cpu->memory, before.memory.data(), CPU::kMemorySize), 0);
    // Without this, the flag left by the first byte would satisfy the `halted` check for all the
    // later ones.
    cpu->halted = 0;
  }
}

// --- Instructions at the end of memory ---

struct EdgeCase {
  Instruction instruction;
  int length;
  int a_after;   // register A starts at 3
  int sp_after;  // sp starts at 2000
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.instruction.mnemonic;
}

class EndOfMemoryTest : public ::testing::TestWithParam<EdgeCase> {
 protected:
  // Places the instruction so that it starts at `start`, writing only the bytes that fit.
  std::unique_ptr<CPU> place_at(int start) {
    auto cpu = headless_machine();
    std::vector<unsigned char> bytes = encode(GetParam().instruction);
    for (size_t i = 0; i < bytes.size() && start + static_cast<int>(i) < CPU::kMemorySize; ++i)
      cpu->memory[start + i] = bytes[i];
    // Opens the program range to the whole memory, so that a refusal can only come from the end of
    // memory. Initialize is not called: sp keeps the value the constructor gave it.
    cpu->program_start = 0;
    cpu->program_end = CPU::kLastByteAddress;
    cpu->pc = start;
    return cpu;
  }
};

TEST_P(EndOfMemoryTest, AnInstructionEndingOnTheLastByteExecutes) {
  // A 7-byte add starts at kMemorySize - 7 and its last byte is the last of memory, which leaves
  // pc at kMemorySize.
  auto cpu = place_at(CPU::kMemorySize - GetParam().length);
  cpu->int_registers[A] = 3;
  cpu->Step();
  EXPECT_EQ(cpu->pc, CPU::kMemorySize) << "past the last instruction";
  EXPECT_EQ(cpu->halted, 1) << "a pc beyond the last operation word is an error";
  EXPECT_EQ(cpu->int_registers[A], GetParam().a_after);
  EXPECT_EQ(cpu->sp, GetParam().sp_after);
}

TEST_P(EndOfMemoryTest, AnInstructionRunningPastTheEndIsNotExecuted) {
  // Runs from one byte missing to a single byte left. For length 7 that is six starts; for length
  // 2 just one, where even the operation word is cut in half.
  for (int start = CPU::kMemorySize - GetParam().length + 1; start < CPU::kMemorySize; ++start) {
    SCOPED_TRACE(start);
    auto cpu = place_at(start);
    fill_registers(*cpu);
    Snapshot before(*cpu);
    EXPECT_EQ(cpu->Step(), 0);
    EXPECT_EQ(cpu->halted, 1);
    before.expect_unchanged(*cpu);
  }
}

// add makes 3 + 5 = 8, push moves sp by 4, and stack moves it by 64, sixteen registers of four
// bytes.
INSTANTIATE_TEST_SUITE_P(EveryForm, EndOfMemoryTest,
                         ::testing::Values(EdgeCase{op("add", A, imm(5)), 7, 8, 2000},
                                           EdgeCase{op("push", imm(5)), 6, 3, 2004},
                                           EdgeCase{op("stack"), 2, 3, 2064}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return std::string(info.param.instruction.mnemonic);
                         });

// --- The program range and a halted machine ---

TEST(ProgramRange, APcOutsideTheProgramRaisesAnErrorAndExecutesNothing) {
  // The load fills 10000 to 10006 and end fills 10007 and 10008: one pc lies just before the
  // program, one behind it and one below memory.
  for (int pc : {9999, 10014, -5}) {
    SCOPED_TRACE(pc);
    auto cpu = headless_machine();
    load_program(*cpu, {op("load", A, imm(5)), op("end")});
    cpu->Initialize();
    cpu->pc = pc;
    Snapshot before(*cpu);
    EXPECT_EQ(cpu->Step(), 0);
    EXPECT_EQ(cpu->halted, 1);
    before.expect_unchanged(*cpu);
  }
}

TEST(ProgramRange, ASubroutineBehindTheLastEndIsOutsideTheProgram) {
  auto cpu = headless_machine();
  // 10000 call 10008; 10006 end; 10008 ret -- placed after the program's last instruction
  load_program(*cpu, {jump("call", 10008), op("end")});
  std::vector<unsigned char> ret = encode(op("ret"));
  // Copied in by hand after loading, so the bytes are a valid ret while the program range still
  // ends with `end`.
  std::memcpy(cpu->memory + 10008, ret.data(), ret.size());
  run_headless(*cpu);
  EXPECT_EQ(cpu->halted, 1);
  EXPECT_EQ(cpu->pc, 10008);
  // The call pushed a four-byte return address onto 2000; a ret would have taken it off again.
  EXPECT_EQ(cpu->sp, 2004) << "the ret never ran";
}

TEST(HaltedMachine, AStepExecutesNothing) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("load", A, imm(5)), op("end")});
  cpu->Initialize();
  cpu->halted = 1;
  Snapshot before(*cpu);
  EXPECT_EQ(cpu->Step(), 0);
  before.expect_unchanged(*cpu);
}

TEST(HeadlessErrors, AnErrorHaltsTheMachineWithoutAWindow) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("div", A, imm(0)), op("load", B, imm(1)), op("end")});
  run_headless(*cpu);
  EXPECT_EQ(cpu->halted, 1);
  // Unlike a malformed instruction, which leaves pc on itself, a division by zero is found after
  // pc has moved past the 7 bytes.
  EXPECT_EQ(cpu->pc, 10007) << "the failing instruction completed";
  EXPECT_EQ(cpu->int_registers[B], 0) << "nothing ran after it";
}

TEST(HeadlessControl, ExecuteInitialisesAndResumeClearsTheHaltWithoutADriver) {
  auto cpu = headless_machine();
  load_program(*cpu, {op("load", A, imm(5)), op("end")});
  // Dirties a register and a low memory byte first, so the zeros expected below show that Execute
  // clears both.
  cpu->int_registers[B] = 9;
  cpu->memory[10] = 'x';
  cpu->Execute();
  EXPECT_EQ(cpu->started, 1);
  EXPECT_EQ(cpu->int_registers[B], 0);
  EXPECT_EQ(cpu->memory[10], 0);
  // Execute without a driver only prepares the run: pc still stands on the first instruction.
  EXPECT_EQ(cpu->pc, 10000);
  cpu->Halt();
  cpu->Resume();
  EXPECT_EQ(cpu->halted, 0);
  EXPECT_EQ(continue_headless(*cpu), 2);
  // Also shows that the program's own bytes survived the clearing of memory.
  EXPECT_EQ(cpu->int_registers[A], 5);
}

}  // namespace
