// The classic assembler killers: huge names, lines and texts, full tables, and placements that
// run into the end of memory. Nothing may be written outside memory, a table or the source map,
// reading never stalls, and the user is told.
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "assembler/AddressingScheme.h"

namespace {

// Follows an error that stops reading before an end was found; errors behind an end come without
// it.
const char* const kNoEnd = "Error: No end instruction found.";

// The jumps come first, so all references are forward, and they take the labels in rotation. Each
// label is followed by a two-byte ret, which gives it an address of its own. Counting i from 0,
// label i stands on line references + 2 + 2 * i. With any references, labels must be above zero
// because of the remainder.
std::string labels_and_jumps(int labels, int references) {
  std::string text;
  for (int i = 0; i < references; ++i) text += "jmp :l" + std::to_string(i % labels) + "\n";
  text += "end\n";
  for (int i = 0; i < labels; ++i) text += ":l" + std::to_string(i) + "\nret\n";
  return text;
}

TEST_F(AssemblerTest, MillionCharacterLabelDefinitionIsReported) {
  EXPECT_EQ(Assemble("ret\n\n:" + std::string(1000000, 'a') + "\nend"), 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Error: Label name too long (at most 255 characters) on line 3", kNoEnd}));
  EXPECT_EQ(assembler->label_count, 0);
}

TEST_F(AssemblerTest, MillionCharacterLabelReferenceIsReported) {
  EXPECT_EQ(Assemble("load A (:" + std::string(1000000, 'b') + ")\nend"), 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Error: Label name too long (at most 255 characters) on line 1", kNoEnd}));
  EXPECT_EQ(assembler->reference_count, 0);
  EXPECT_EQ(cpu->memory[10000], 0) << "nothing of the instruction is written";
}

TEST_F(AssemblerTest, LabelNameOf255CharactersIsTheLongestAllowed) {
  // The colon counts towards the limit, so 254 letters make the full 255 and one more character is
  // refused.
  const std::string longest = ":" + std::string(254, 'n');
  ASSERT_EQ(Assemble("jmp " + longest + "\n" + longest + "\nend"), 0);
  EXPECT_EQ(Int(10002), 10006);
  EXPECT_EQ(std::string(assembler->labels[0].name), longest);
  EXPECT_EQ(Assemble(longest + "x\nend"), 1);
  EXPECT_EQ(messages.front(), "Error: Label name too long (at most 255 characters) on line 1");
}

TEST_F(AssemblerTest, OneMegabyteLines) {
  const std::string junk(1 << 20, 'z');
  // Junk behind a complete operand is skipped. The missing-end message does not appear, because
  // end itself was read before the error.
  ASSERT_EQ(Assemble("; " + junk + "\nload A #5 " + junk + "\nend " + junk.substr(1) + "\n"), 1);
  // The text behind "end" is read as a statement of its own.
  ASSERT_EQ(messages.size(), 1u);
  // The fixed part is 44 characters long, which leaves six of the quoted letters in the first 50.
  EXPECT_EQ(messages[0].substr(0, 50), "Error: Illegal instruction error on line 3: zzzzzz");
  EXPECT_EQ(Bytes(10000, 7), (std::vector<int>{10, 0, 0, 5, 0, 0, 0}));

  // The sink only adds to the list, so it is emptied before the next assembly is checked.
  messages.clear();
  ASSERT_EQ(Assemble("ret " + junk + " 1.5\nend ; " + junk), 0);
  EXPECT_TRUE(messages.empty());

  // The string has 1048576 characters, as many as the whole memory has bytes, so it cannot fit
  // from 10000 on.
  EXPECT_EQ(Assemble("." + junk + "\nend"), 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Error: Out of range memory address: 10000", kNoEnd}));
}

TEST_F(AssemblerTest, TenMegabyteSource) {
  std::string text;
  text.reserve(10u << 20);
  const std::string padding(80, ' ');
  for (int i = 0; text.size() < (10u << 20); ++i)
    text += "add B #" + std::to_string(i) + padding + "; long comments make a long text\n";
  text += "end\n";
  ASSERT_EQ(Assemble(text), 0);
  EXPECT_TRUE(messages.empty());
  // Each add takes seven bytes and program_end is the address of end, so the quotient is the
  // number of adds. The last add must then hold the last value of i, which is one less.
  int instructions = (cpu->program_end - 10000) / 7;
  EXPECT_GT(instructions, 80000);
  EXPECT_EQ(Int(10000 + 7 * (instructions - 1) + 3), instructions - 1);
}

TEST_F(AssemblerTest, FullTablesAreUsable) {
  ASSERT_EQ(Assemble(labels_and_jumps(Assembler::kMaxLabels, Assembler::kMaxReferences)), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(assembler->label_count, 1024);
  EXPECT_EQ(assembler->reference_count, 1024);
  // The labels start behind 1024 six-byte jumps and the two-byte end: 10000 + 6144 + 2 = 16146.
  // The last jump goes to 16146 + 2046 = 18192.
  const int labels_start = 10000 + 6 * 1024 + 2;
  EXPECT_EQ(Int(10002), labels_start);
  EXPECT_EQ(Int(10000 + 6 * 1023 + 2), labels_start + 2 * 1023);
}

TEST_F(AssemblerTest, The1025thLabelIsReported) {
  EXPECT_EQ(Assemble(labels_and_jumps(1025, 1)), 1);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Error: Too many labels (at most 1024) on line 2051"}));
  EXPECT_EQ(assembler->label_count, 1024);
  EXPECT_EQ(Int(10002), 10008) << "the labels before are resolved";
}

TEST_F(AssemblerTest, The1025thReferenceIsReported) {
  EXPECT_EQ(Assemble(labels_and_jumps(1, 1025)), 1);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Error: Too many label references (at most 1024) on line 1025", kNoEnd}));
  EXPECT_EQ(assembler->reference_count, 1024);
  // The refused jump would have started at 16144; its six bytes stay zero.
  EXPECT_EQ(Bytes(10000 + 6 * 1024, 6), (std::vector<int>(6, 0)));
}

// Placements at the end of memory: the reserved area ends the given number of bytes before it.
struct EndOfMemoryCase {
  const char* name;
  int room;              // bytes left between the reservation and the end of memory
  const char* source;    // what follows the reservation
  // The address where the item that does not fit would start, not the first byte past the end.
  int reported_address;  // -1: no message, the assembly succeeds
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const EndOfMemoryCase& c, std::ostream* os) {
  *os << c.name;
}

class EndOfMemory : public AssemblerTest, public ::testing::WithParamInterface<EndOfMemoryCase> {};

TEST_P(EndOfMemory, NeverPlacesAnythingOutsideMemory) {
  // The reservation starts at 10000, so the source behind it begins exactly room bytes before the
  // end of memory.
  const int reserve = CPU::kMemorySize - 10000 - GetParam().room;
  int result = Assemble("#( " + std::to_string(reserve) + "\n" + GetParam().source);
  if (GetParam().reported_address < 0) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages.empty());
  } else {
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0],
              "Error: Out of range memory address: " + std::to_string(GetParam().reported_address));
  }
  EXPECT_LE(assembler->next_address, CPU::kMemorySize);
}

constexpr int kEnd = CPU::kMemorySize;

// With six bytes left, a seven-byte load is reported at kEnd - 6, its start. A string needs a byte
// for its zero, so .ab takes three. HugeReservation uses the largest int, which would overflow if
// added to the address. A comment takes no bytes, yet one at kEnd is reported even behind an end
// that fitted.
INSTANTIATE_TEST_SUITE_P(
    Placements, EndOfMemory,
    ::testing::Values(EndOfMemoryCase{"EndInTheLastTwoBytes", 2, "end", -1},
                      EndOfMemoryCase{"EndOneByteShort", 1, "end", kEnd - 1},
                      EndOfMemoryCase{"RetOneByteShort", 1, "ret\nend", kEnd - 1},
                      EndOfMemoryCase{"StackAtTheEnd", 0, "stack\nend", kEnd},
                      EndOfMemoryCase{"TwoOperandOneByteShort", 6, "load A #1\nend", kEnd - 6},
                      EndOfMemoryCase{"OneOperandOneByteShort", 5, "jmp 1\nend", kEnd - 5},
                      EndOfMemoryCase{"ByteAtTheEnd", 0, "#B 1\nend", kEnd},
                      EndOfMemoryCase{"ByteBehindTheLastByte", 1, "#B 1\n#B 2\nend", kEnd},
                      EndOfMemoryCase{"IntegerThreeBytesLeft", 3, "#I 1\nend", kEnd - 3},
                      EndOfMemoryCase{"FloatThreeBytesLeft", 3, "#F 1\nend", kEnd - 3},
                      EndOfMemoryCase{"StringWithoutRoomForItsZero", 2, ".ab\nend", kEnd - 2},
                      EndOfMemoryCase{"ReservationPastTheEnd", 4, "#( 5\nend", kEnd - 4},
                      EndOfMemoryCase{"HugeReservation", 4, "#( 2147483647\nend", kEnd - 4},
                      EndOfMemoryCase{"CommentAtTheEnd", 0, "; last words\nend", kEnd},
                      EndOfMemoryCase{"LabelAtTheEnd", 0, ":last\nend", kEnd},
                      EndOfMemoryCase{"CommentBehindEndAtTheEnd", 2, "end\n; after", kEnd}),
    [](const ::testing::TestParamInfo<EndOfMemoryCase>& info) { return info.param.name; });

TEST_F(AssemblerTest, InstructionThatDoesNotFitLeavesOnlyItsMapEntry) {
  const int reserve = CPU::kMemorySize - 10000 - 6;
  EXPECT_EQ(Assemble("#( " + std::to_string(reserve) + "\nload A #-1\nend"), 1);
  // An operand of -1 would fill its four bytes with 255 and the opcode is not zero either, so even
  // a partly written instruction would show up here.
  for (int a = kEnd - 6; a < kEnd; ++a) EXPECT_EQ(cpu->memory[a], 0) << a;
  EXPECT_EQ(LineAt(kEnd - 6), "load A #-1");
}

TEST_F(AssemblerTest, EndInTheLastTwoBytesIsTheProgram) {
  // 10000 + 1038574 leaves exactly two bytes. The comment has the same address as end, and the map
  // must name the line of end.
  ASSERT_EQ(Assemble("#( 1038574\n; ends here\nend"), 0);
  EXPECT_EQ(cpu->program_start, kEnd - 2);
  EXPECT_EQ(cpu->program_end, kEnd - 2);
  EXPECT_EQ(Bytes(kEnd - 2, 2), (std::vector<int>{64, 1}));
  EXPECT_EQ(LineAt(kEnd - 2), "end");
}

}  // namespace
