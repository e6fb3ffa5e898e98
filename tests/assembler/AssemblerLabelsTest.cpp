/*
 * Assembles short sources that define and use labels, then reads back operand bytes, the label
 * table and the source map to check what each reference became. A resolved operand holds the
 * label's address; an unresolved one keeps a token computed from the position of the reference's
 * colon in the text. Expected addresses count from 10000, with two bytes for an instruction
 * without operands, six for one operand and seven for two.
 */
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "assembler/AddressingScheme.h"

namespace {

int position_of(const std::string& text, const std::string& part) {
  return static_cast<int>(text.find(part));
}

TEST_F(AssemblerTest, LabelsUsedBeforeTheirDefinitionAreResolvedInEveryForm) {
  const std::string text =
      "jmp :skip\n"       // 10000, one operand, label
      "load A (:skip)\n"  // 10006, two operands, label indirect
      "push #:skip\n"     // 10013, one operand, label address
      "fstore B :data\n"  // 10019, two operands, label
      "call (:skip)\n"    // 10026
      "add C #:data\n"    // 10032
      ":skip\n"           // 10039
      "end\n"
      ":data";  // 10041
  ASSERT_EQ(Assemble(text), 0);
  EXPECT_TRUE(messages.empty());
  // Opcodes are stored low byte first, so 294 becomes 38, 1. The operand starts two bytes into a
  // one-operand instruction and three into a two-operand one, whose third byte is the register: 0
  // for A, 1 for B, 2 for C.
  EXPECT_EQ(Bytes(10000, 2), (std::vector<int>{294 % 256, 294 / 256}));
  EXPECT_EQ(Int(10002), 10039);
  EXPECT_EQ(Bytes(10006, 3), (std::vector<int>{16, 0, 0}));
  EXPECT_EQ(Int(10009), 10039);
  EXPECT_EQ(Bytes(10013, 2), (std::vector<int>{217, 0}));
  EXPECT_EQ(Int(10015), 10039);
  EXPECT_EQ(Bytes(10019, 3), (std::vector<int>{64, 0, 1}));
  EXPECT_EQ(Int(10022), 10041);
  EXPECT_EQ(Bytes(10026, 2), (std::vector<int>{50, 1}));
  EXPECT_EQ(Int(10028), 10039);
  EXPECT_EQ(Bytes(10032, 3), (std::vector<int>{77, 0, 2}));
  EXPECT_EQ(Int(10035), 10041);
  EXPECT_EQ(LabelAt(10039), ":skip");
  EXPECT_EQ(LabelAt(10041), ":data");
}

TEST_F(AssemblerTest, NameDefinedTwiceResolvesToItsFirstDefinition) {
  ASSERT_EQ(Assemble(":x\n#B 1\n:x\n#B 2\nload A #:x\nend"), 0);
  EXPECT_EQ(Int(10005), 10000);
  EXPECT_EQ(LabelAt(10000), ":x");
  EXPECT_EQ(LabelAt(10001), ":x");
  // The source map still records the second definition for 10001, although references go to the
  // first.
  EXPECT_EQ(assembler->source_map[10001].label, position_of(assembler->source_copy, ":x\n#B 2"));
}

TEST_F(AssemblerTest, NamesCompareExactlyWithColonsAndUnderscores) {
  // A name ends at a blank or a semicolon. Both definitions share address 10000, since a label
  // takes up no memory.
  ASSERT_EQ(Assemble(":a_b:c9 ignored\n:Loop\njmp :a_b:c9;x\njmp :Loop\njmp :loop\nend"), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(std::string(assembler->labels[0].name), ":a_b:c9");
  EXPECT_EQ(Int(10002), 10000);
  EXPECT_EQ(Int(10008), 10000);
  const std::string source = assembler->source_copy;
  EXPECT_EQ(Int(10014), unfilled_label_operand(position_of(source, ":loop"))) << "case matters";
}

TEST_F(AssemblerTest, UndefinedLabelKeepsItsTokenWithoutAMessage) {
  ASSERT_EQ(Assemble("jmp :nowhere\nend"), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Int(10002), unfilled_label_operand(4));
}

TEST_F(AssemblerTest, LabelReferencesBehindTheFirstEndStayUnresolved) {
  const std::string text = ":top\njmp :top\nend\njmp :top\nend";
  ASSERT_EQ(Assemble(text), 0);
  EXPECT_EQ(Int(10002), 10000);
  EXPECT_EQ(Int(10010), unfilled_label_operand(static_cast<int>(text.rfind(":top"))));
  // The first end is at 10006, yet program_end is the last one: 10008 plus six bytes for the
  // second jump.
  EXPECT_EQ(cpu->program_end, 10014);
}

TEST_F(AssemblerTest, OrdinaryNumberEqualToAReferenceTokenIsNeverPatched) {
  // The ":" of ":x" in the first line is at position 4.
  const int token = unfilled_label_operand(4);
  // Resolving by searching memory for the token would overwrite these two plain numbers as well;
  // only the jump's operand may change.
  const std::string text =
      "jmp :x\nload B #" + std::to_string(token) + "\npush #" + std::to_string(token) + "\n:x\nend";
  ASSERT_EQ(Assemble(text), 0);
  EXPECT_EQ(Int(10002), 10019);
  EXPECT_EQ(Int(10009), token);
  EXPECT_EQ(Int(10015), token);
}

TEST_F(AssemblerTest, LabelTableKeepsNamesAndAddressesInDefinitionOrder) {
  ASSERT_EQ(Assemble(":one\n#I 1\n:two\nend"), 0);
  EXPECT_EQ(assembler->label_count, 2);
  EXPECT_EQ(std::string(assembler->labels[0].name), ":one");
  EXPECT_EQ(assembler->labels[0].address, 10000);
  EXPECT_EQ(std::string(assembler->labels[1].name), ":two");
  EXPECT_EQ(assembler->labels[1].address, 10004);
  // A second assembly starts with empty tables.
  ASSERT_EQ(Assemble("end"), 0);
  EXPECT_EQ(assembler->label_count, 0);
  EXPECT_EQ(assembler->reference_count, 0);
}

}  // namespace
