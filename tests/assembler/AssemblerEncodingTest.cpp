/*
 * Checks the bytes, addresses, source map and messages that come out of short assembler texts.
 * Data is placed from address 10000 and the code follows directly, closed here by "end", the bytes
 * 64 and 1. Two tables run single instructions and data directives through one test each, with
 * "end" added behind them. The other tests cover errors and what one assembly leaves for the next:
 * memory, map entries, registers and program bounds.
 */
#include <cstring>
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "assembler/AddressingScheme.h"

namespace {

TEST_F(AssemblerTest, WorkedExampleByteForByte) {
  ASSERT_EQ(Assemble(":msg\n.Hi\nload A #:msg\nend"), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Bytes(10000, 3), (std::vector<int>{72, 105, 0}));
  EXPECT_EQ(cpu->program_start, 10003);
  EXPECT_EQ(cpu->pc, 10003);
  // The opcode comes low byte first, then the register, then the label's address in four bytes: 16
  // + 39 * 256 = 10000.
  EXPECT_EQ(Bytes(10003, 7), (std::vector<int>{17, 0, 0, 16, 39, 0, 0}));
  EXPECT_EQ(Bytes(10010, 2), (std::vector<int>{64, 1}));
  // Points at the "end" instruction itself, not behind it.
  EXPECT_EQ(cpu->program_end, 10010);
  EXPECT_EQ(LabelAt(10000), ":msg");
  EXPECT_EQ(LineAt(10003), "load A #:msg");
  EXPECT_EQ(LineAt(10010), "end");
  // An address that holds only data has a label entry but no line.
  EXPECT_EQ(LineAt(10000), "<none>");
}

TEST_F(AssemblerTest, EndAloneIsAProgram) {
  ASSERT_EQ(Assemble("end"), 0);
  EXPECT_EQ(cpu->program_start, 10000);
  EXPECT_EQ(cpu->pc, 10000);
  EXPECT_EQ(cpu->program_end, 10000);
  EXPECT_EQ(Bytes(10000, 3), (std::vector<int>{64, 1, 0}));
}

// One instruction, then "end": the instruction's bytes at 10000.
struct InstructionCase {
  const char* source;
  std::vector<int> bytes;
};

void PrintTo(const InstructionCase& c, std::ostream* os) {
  *os << "source " << ::testing::PrintToString(c.source) << ", bytes "
      << ::testing::PrintToString(c.bytes);
}

// AssemblerTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class InstructionEncoding : public AssemblerTest,
                            public ::testing::WithParamInterface<InstructionCase> {};

TEST_P(InstructionEncoding, WritesTheMachineCode) {
  ASSERT_EQ(Assemble(std::string(GetParam().source) + "\nend"), 0);
  EXPECT_TRUE(messages.empty());
  int length = static_cast<int>(GetParam().bytes.size());
  EXPECT_EQ(Bytes(10000, length), GetParam().bytes);
  // Finding "end" here proves the instruction's length: a byte too many or too few would shift it.
  EXPECT_EQ(Bytes(10000 + length, 2), (std::vector<int>{64, 1})) << "end right behind";
  EXPECT_EQ(LineAt(10000), GetParam().source);
}

// With an operand, the opcode's last decimal digit is the addressing scheme: "load A 300" is 13,
// scheme 3, and "fcvt H F" is 166 + 256 = 422, scheme 2. One-operand forms such as push have no
// register byte and take 6 bytes. The "." in "#5 point." makes the operand 5.0f, while one behind
// ";" has no effect.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, InstructionEncoding,
    ::testing::Values(InstructionCase{"add A #5", {70, 0, 0, 5, 0, 0, 0}},
                      InstructionCase{"load H #-1", {10, 0, 7, 255, 255, 255, 255}},
                      InstructionCase{"load A (12)", {11, 0, 0, 12, 0, 0, 0}},
                      InstructionCase{"load A B", {12, 0, 0, 1, 0, 0, 0}},
                      InstructionCase{"load A 300", {13, 0, 0, 44, 1, 0, 0}},
                      InstructionCase{"load A (C)", {15, 0, 0, 2, 0, 0, 0}},
                      InstructionCase{"load A SP", {18, 0, 0, 18, 0, 0, 0}},
                      InstructionCase{"load A (SP)", {11, 0, 0, 0, 0, 0, 0}},
                      InstructionCase{"fload B #1.5", {30, 0, 1, 0, 0, 192, 63}},
                      InstructionCase{"load A #5 ; 1.5", {10, 0, 0, 5, 0, 0, 0}},
                      InstructionCase{"load A #5 point.", {10, 0, 0, 0, 0, 160, 64}},
                      InstructionCase{"fcvt H F", {166, 1, 7, 5, 0, 0, 0}},
                      InstructionCase{"mod\tC\t7 whatever follows", {147, 1, 2, 7, 0, 0, 0}},
                      InstructionCase{"loadA#5", {10, 0, 0, 5, 0, 0, 0}},
                      InstructionCase{"push #7", {210, 0, 7, 0, 0, 0}},
                      InstructionCase{"pop C", {242, 0, 2, 0, 0, 0}},
                      InstructionCase{"fpush (D)", {235, 0, 3, 0, 0, 0}},
                      InstructionCase{"bpop SP", {2, 1, 18, 0, 0, 0}},
                      InstructionCase{"jmp 10000", {37, 1, 16, 39, 0, 0}},
                      InstructionCase{"ret", {54, 1}},
                      InstructionCase{"ret anything at all", {54, 1}},
                      InstructionCase{"stack", {14, 1}}, InstructionCase{"rest ; saved", {24, 1}},
                      InstructionCase{"exit", {74, 1}}));

// The data part, then "end": the bytes placed from 10000 and where the code begins.
struct DataCase {
  const char* source;
  std::vector<int> bytes;
  // Also the expected program_end, since "end" is the only instruction in each case.
  int program_start;
};

void PrintTo(const DataCase& c, std::ostream* os) {
  *os << "source " << ::testing::PrintToString(c.source) << ", bytes "
      << ::testing::PrintToString(c.bytes) << ", program_start "
      << ::testing::PrintToString(c.program_start);
}

class DataDirective : public AssemblerTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataDirective, PlacesItsBytes) {
  ASSERT_EQ(Assemble(std::string(GetParam().source) + "\nend"), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Bytes(10000, static_cast<int>(GetParam().bytes.size())), GetParam().bytes);
  EXPECT_EQ(cpu->program_start, GetParam().program_start);
  EXPECT_EQ(cpu->pc, GetParam().program_start);
  EXPECT_EQ(cpu->program_end, GetParam().program_start);
  EXPECT_EQ(Bytes(GetParam().program_start, 2), (std::vector<int>{64, 1}));
}

// Numbers are stored low byte first: 160 + 134 * 256 + 65536 = 100000. "#B" keeps the lowest byte,
// so 300 gives 300 - 256 = 44. Text keeps its blanks up to the ";" and gets a closing zero. "#("
// reserves that many zero bytes, and none for 0 or less.
INSTANTIATE_TEST_SUITE_P(
    EveryDirective, DataDirective,
    ::testing::Values(
        DataCase{".Hi", {72, 105, 0}, 10003}, DataCase{".", {0}, 10001},
        DataCase{". a\tb ;c", {32, 97, 9, 98, 32, 0}, 10006},
        DataCase{".x\r\n.y", {120, 0, 121, 0}, 10004}, DataCase{"#B 300", {44}, 10001},
        DataCase{"#B -1", {255}, 10001}, DataCase{"#B\t7 and more", {7}, 10001},
        DataCase{"#B", {0}, 10001}, DataCase{"#I 100000", {160, 134, 1, 0}, 10004},
        DataCase{"#I -2", {254, 255, 255, 255}, 10004}, DataCase{"#I 5.9", {5, 0, 0, 0}, 10004},
        DataCase{"#F 1.5", {0, 0, 192, 63}, 10004}, DataCase{"#F -2", {0, 0, 0, 192}, 10004},
        DataCase{"#( 0", {}, 10000}, DataCase{"#( -5", {}, 10000},
        DataCase{"#( 3\n#B 9", {0, 0, 0, 9}, 10004}, DataCase{"; notes\n:here\n#B 1", {1}, 10001}));

TEST_F(AssemblerTest, DataDirectiveInTheCodePartIsAnIllegalInstruction) {
  // The first instruction ends the data part. The refused line stops the assembly, so the "end"
  // below it is not seen and a second message follows.
  EXPECT_EQ(Assemble("ret\n.Hi\nend"), 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Error: Illegal instruction error on line 2: .Hi.",
                                                "Error: No end instruction found."}));
}

TEST_F(AssemblerTest, StatementBehindALabelIsIgnored) {
  // The label takes up its whole line, so "end" lands at 10000 as if the load were not there.
  ASSERT_EQ(Assemble(":x load A #1\nend"), 0);
  EXPECT_EQ(Bytes(10000, 2), (std::vector<int>{64, 1}));
  EXPECT_EQ(cpu->program_end, 10000);
}

TEST_F(AssemblerTest, StatementBehindEndOnItsLineIsAssembled) {
  ASSERT_EQ(Assemble("end ret\nexit ;done\nstack"), 0);
  // Four instructions of two bytes each: end at 10000, ret at 10002, exit at 10004 and stack at
  // 10006.
  EXPECT_EQ(Bytes(10000, 8), (std::vector<int>{64, 1, 54, 1, 74, 1, 14, 1}));
  EXPECT_EQ(cpu->program_end, 10006) << "the last stack, rest, exit or end";
  EXPECT_EQ(LineAt(10002), "ret");
}

TEST_F(AssemblerTest, EndSwallowsOnlyTheCharacterBehindIt) {
  // The ";" is lost with "end", so the word behind it is read as a statement. Only one message
  // comes, because "end" was found.
  EXPECT_EQ(Assemble("end;comment"), 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Error: Illegal instruction error on line 1: comment."}));
}

TEST_F(AssemblerTest, RegistersAndRunStateAreLeftAlone) {
  // Register 3 is D, which the text loads: assembling must write the instruction without carrying
  // it out.
  cpu->int_registers[3] = 77;
  cpu->sp = 2345;
  cpu->compare = 2;
  cpu->halted = 1;
  ASSERT_EQ(Assemble("load D #1\nend"), 0);
  EXPECT_EQ(cpu->int_registers[3], 77);
  EXPECT_EQ(cpu->sp, 2345);
  EXPECT_EQ(cpu->compare, 2);
  EXPECT_EQ(cpu->halted, 1);
}

TEST_F(AssemblerTest, CommentLinesInTheSourceMap) {
  ASSERT_EQ(Assemble("load A #1\n; between\nload B #2\nend\n; after"), 0);
  EXPECT_EQ(LineAt(10000), "load A #1");
  // The comment and the second load both belong to 10007, as the first load takes 7 bytes; the
  // later entry wins.
  EXPECT_EQ(LineAt(10007), "load B #2") << "the instruction replaces the comment's entry";
  EXPECT_EQ(LineAt(10014), "end");
  EXPECT_EQ(LineAt(10016), "; after");
  // Only an instruction's first byte has an entry, not the six behind it.
  for (int a = 10001; a < 10007; ++a) EXPECT_EQ(LineAt(a), "<none>") << a;
}

TEST_F(AssemblerTest, LaterLabelAtAnAddressReplacesTheMapEntry) {
  ASSERT_EQ(Assemble(":a\n:b\nend\n:tail"), 0);
  EXPECT_EQ(LabelAt(10000), ":b");
  EXPECT_EQ(LabelAt(10002), ":tail");
  // The replaced label is gone only from the map; it still counts as a label.
  EXPECT_EQ(assembler->label_count, 3);
}

TEST_F(AssemblerTest, SameTextTwiceGivesTheSameMemoryAndMap) {
  // Mixes data, text, comments and a jump to a label defined further down, so an address filled in
  // later is compared as well.
  const std::string text = ":d\n#I 7\n.str\nload A :d\n; c\njmp :x\n:x\nend\n; tail";
  ASSERT_EQ(Assemble(text), 0);
  // Copied, since the second assembly writes to the same memory and map.
  std::vector<unsigned char> memory(cpu->memory, cpu->memory + CPU::kMemorySize);
  std::vector<SourceMapEntry> map;
  for (int a = 0; a < CPU::kMemorySize; ++a) map.push_back(assembler->source_map[a]);
  // A stray byte far from the program; the comparison fails unless the second assembly clears it.
  cpu->memory[500000] = 9;
  ASSERT_EQ(Assemble(text), 0);
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), cpu->memory));
  for (int a = 0; a < CPU::kMemorySize; ++a) {
    ASSERT_EQ(map[a].line, assembler->source_map[a].line) << a;
    ASSERT_EQ(map[a].label, assembler->source_map[a].label) << a;
  }
}

// Each assembly clears only the stretch of the map the one before it wrote; nothing of a longer
// or a failed earlier program may survive in a shorter one's map.
TEST_F(AssemblerTest, ShorterProgramAfterLongerOnesKeepsNoOldMapEntries) {
  // Reserving 1038000 bytes from 10000 puts the label and "end" at 1048000, so entries lie far
  // apart in the map.
  ASSERT_EQ(Assemble(":far\n#( 1038000\n; near the end\n:last\nend\n; after"), 0);
  ASSERT_EQ(LineAt(1048000), "end");
  ASSERT_EQ(LabelAt(1048000), ":last");
  // This one fails for lack of an "end", after leaving entries from 30000 to 30007.
  EXPECT_EQ(Assemble("#( 20000\n; here\nload A #1\n; stops here"), 1);
  ASSERT_EQ(LineAt(30007), "; stops here");
  ASSERT_EQ(Assemble("; short\nend"), 0);
  for (int a = 0; a < CPU::kMemorySize; ++a) {
    // The one address where the short program has an entry of its own, checked after the loop.
    if (a == CPU::kProgramOrigin) continue;
    ASSERT_EQ(assembler->source_map[a].line, SourceMapEntry::kNone) << a;
    ASSERT_EQ(assembler->source_map[a].label, SourceMapEntry::kNone) << a;
  }
  EXPECT_EQ(LineAt(CPU::kProgramOrigin), "end");
}

TEST_F(AssemblerTest, EmptyTextClearsMemoryAndKeepsTheProgramBounds) {
  ASSERT_EQ(Assemble("#B 5\nend"), 0);
  cpu->memory[100] = 1;
  // The assembly fails but has already cleared the memory; the bounds still come from the program
  // before, whose single data byte put the code at 10001.
  EXPECT_EQ(Assemble(""), 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Error: No end instruction found."}));
  EXPECT_EQ(cpu->memory[100], 0);
  EXPECT_EQ(cpu->memory[10000], 0);
  EXPECT_EQ(cpu->program_start, 10001);
  EXPECT_EQ(cpu->pc, 10001);
  EXPECT_EQ(cpu->program_end, 10001);
}

TEST_F(AssemblerTest, BlankLinesAndBlanksAtTheEndAreFree) {
  for (const char* text : {"end", "end\n", "end\n\n\n", "end\r\n", "\n\t end \t\r\n  \n"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The rounds share one fixture, so messages of an earlier text must not count against the
    // next.
    messages.clear();
    EXPECT_EQ(Assemble(text), 0);
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(AssemblerTest, OnlyItsOwnCopyOfTheTextIsAssembled) {
  ASSERT_EQ(Assemble("#B 5\nend"), 0);
  char other[] = "end";
  // The text is accepted only through the assembler's own source_copy; another buffer is refused
  // before memory is cleared, even with valid text in it.
  EXPECT_EQ(assembler->Assemble(cpu.get(), other), 1);
  EXPECT_EQ(cpu->memory[10000], 5) << "nothing changed";
  // A null machine is refused the same way, with an error result and no message.
  EXPECT_EQ(assembler->Assemble(nullptr, assembler->source_copy), 1);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
