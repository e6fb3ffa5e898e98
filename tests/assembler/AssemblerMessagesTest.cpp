/*
 * Assembles mostly faulty sources and compares the full list of messages, in order, and the result
 * with what is expected. An error that stops reading before an end was seen adds the missing-end
 * message; one behind an end stands alone, and both give 1. An illegal constant is reported
 * without stopping, so the result can still be 0. Further tests check what stays in memory after a
 * failure and where a long quoted statement is cut.
 */
#include <ostream>
#include <string>
#include <vector>

#include "AssemblerFixture.h"

namespace {

const char* const kNoEnd = "Error: No end instruction found.";

struct MessageCase {
  const char* name;
  const char* source;
  // The complete list in order, so an additional message fails the case too.
  std::vector<std::string> messages;
  // The return value of Assemble, which must also be left in assembler->error.
  int result;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

class AssemblerMessages : public AssemblerTest,
                          public ::testing::WithParamInterface<MessageCase> {};

TEST_P(AssemblerMessages, AlertsInTurnAndResult) {
  EXPECT_EQ(Assemble(GetParam().source), GetParam().result);
  // The plain name is the fixture's list, filled by the sink; the parameter has a member of the
  // same name with the expected texts.
  EXPECT_EQ(messages, GetParam().messages);
  EXPECT_EQ(assembler->error, GetParam().result);
}

// The quote in an illegal instruction message ends before a comment and the blanks in front of it.
// A carriage return and line feed together count as one line. For ##B 5 reading goes on at #B 5,
// which is valid data, so the result is 0. For #b 5 it goes on at b 5, an illegal instruction, so
// two more messages follow. A # as the very last character is treated as an instruction instead.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, AssemblerMessages,
    ::testing::Values(
        MessageCase{
            "LowerCaseRegister", "load a #1\nend", {"Error: Illegal register number", kNoEnd}, 1},
        MessageCase{"MissingRegister", "add\nend", {"Error: Illegal register number", kNoEnd}, 1},
        MessageCase{"PlainNegativeNumber",
                    "load A -7\nend",
                    {"Error: Illegal addressing scheme.", kNoEnd},
                    1},
        MessageCase{
            "MissingOperand", "load A\nend", {"Error: Illegal addressing scheme.", kNoEnd}, 1},
        MessageCase{
            "MissingOneOperand", "push   \nend", {"Error: Illegal addressing scheme.", kNoEnd}, 1},
        MessageCase{"CommaAfterRegister",
                    "load A, #1\nend",
                    {"Error: Illegal addressing scheme.", kNoEnd},
                    1},
        MessageCase{"UpperCaseMnemonic",
                    "LOAD A #1\nend",
                    {"Error: Illegal instruction error on line 1: LOAD A #1.", kNoEnd},
                    1},
        MessageCase{"IllegalLine3EndLine9",
                    "ret\n\nfoo bar ; x\n\n\n\n\n\nend",
                    {"Error: Illegal instruction error on line 3: foo bar.", kNoEnd},
                    1},
        MessageCase{"CommentAfterTabsIsLeftOut",
                    "ret\nbld C (A)\t\t; C := the character at A.\nend",
                    {"Error: Illegal instruction error on line 2: bld C (A).", kNoEnd},
                    1},
        MessageCase{"LineNumbersCountLineFeeds",
                    "ret\r\n\r\nbad\r\nend",
                    {"Error: Illegal instruction error on line 3: bad.", kNoEnd},
                    1},
        MessageCase{"IllegalBehindEnd",
                    "end\nbogus",
                    {"Error: Illegal instruction error on line 2: bogus."},
                    1},
        MessageCase{"EmptyText", "", {kNoEnd}, 1},
        MessageCase{"OnlyBlanks", " \n\t\r\n", {kNoEnd}, 1},
        MessageCase{"NoEnd", "load A #1\nret", {kNoEnd}, 1},
        MessageCase{"DataOnly", ".text\n#I 4", {kNoEnd}, 1},
        // An illegal constant is no error: reading goes on behind the "#".
        MessageCase{"HashAlone", "#\nend", {"Error: Illegal constant instruction error."}, 0},
        MessageCase{"HashHashB", "##B 5\nend", {"Error: Illegal constant instruction error."}, 0},
        MessageCase{"HashLowerB",
                    "#b 5\nend",
                    {"Error: Illegal constant instruction error.",
                     "Error: Illegal instruction error on line 1: b 5.", kNoEnd},
                    1},
        MessageCase{
            "HashAtTheEnd", "end\n#", {"Error: Illegal instruction error on line 2: #."}, 1}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST_F(AssemblerTest, IllegalBehindEndStillResolvesLabelsBeforeIt) {
  EXPECT_EQ(Assemble("jmp :x\n:x\nend\nbogus"), 1);
  // Reaching an end is enough for labels to be resolved, even with a result of 1. The jump takes
  // 10000 to 10005, so :x is 10006.
  EXPECT_EQ(Int(10002), 10006);
}

TEST_F(AssemblerTest, IllegalConstantKeepsTheDataThatFollows) {
  ASSERT_EQ(Assemble("##B 5\nend"), 0);
  EXPECT_EQ(cpu->memory[10000], 5);
  // The data byte takes 10000, so the first instruction, here end, is at 10001.
  EXPECT_EQ(cpu->program_start, 10001);
}

TEST_F(AssemblerTest, IllegalInstructionQuotesAtMost256Characters) {
  const std::string statement(300, 'x');
  EXPECT_EQ(Assemble("ret\n" + statement + "\nend"), 1);
  ASSERT_EQ(messages.size(), 2u);
  // The closing full stop is added to the 256 quoted characters and does not count among them.
  EXPECT_EQ(messages[0],
            "Error: Illegal instruction error on line 2: " + statement.substr(0, 256) + ".");
}

struct LongQuoteCase {
  const char* name;
  // Longer than 256 bytes in UTF-8 in each case below, so that the quote has to be cut.
  std::string statement;
  std::string quoted;
};

void PrintTo(const LongQuoteCase& c, std::ostream* out) {
  *out << c.name;
}

class LongQuoteTest : public AssemblerTest, public ::testing::WithParamInterface<LongQuoteCase> {};

// A statement cut short in its quote loses whole characters only, so the message reads as text
// in an alert, a terminal and a student's feedback file alike.
TEST_P(LongQuoteTest, CutsTheQuoteBetweenCharacters) {
  EXPECT_EQ(Assemble("ret\n" + GetParam().statement + "\nend"), 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: Illegal instruction error on line 2: " + GetParam().quoted + ".");
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The limit of 256 counts bytes, and a character that would cross it is dropped whole. 128
// two-byte characters fill it exactly. Behind an x only 127 fit, giving 255 bytes, since one more
// would make 257. 85 three-byte characters also give 255, and xy with 63 four-byte characters
// gives 254.
INSTANTIATE_TEST_SUITE_P(
    Statements, LongQuoteTest,
    ::testing::Values(LongQuoteCase{"TwoByteCharactersEndingAtTheLimit", repeated("\u00e9", 200),
                                    repeated("\u00e9", 128)},
                      LongQuoteCase{"TwoByteCharacterAcrossTheLimit", "x" + repeated("\u00e9", 200),
                                    "x" + repeated("\u00e9", 127)},
                      LongQuoteCase{"ThreeByteCharacterAcrossTheLimit", repeated("\u2122", 100),
                                    repeated("\u2122", 85)},
                      LongQuoteCase{"FourByteCharacterAcrossTheLimit",
                                    "xy" + repeated("\U0001F600", 80),
                                    "xy" + repeated("\U0001F600", 63)}),
    [](const ::testing::TestParamInfo<LongQuoteCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(AssemblerTest, FailedInstructionWritesNothingButKeepsWhatCameBefore) {
  EXPECT_EQ(Assemble("#B 7\nload A #1\nload A -1\nend"), 1);
  EXPECT_EQ(cpu->memory[10000], 7);
  EXPECT_EQ(Bytes(10001, 7), (std::vector<int>{10, 0, 0, 1, 0, 0, 0}));
  // The failed load would have taken 10008 to 10014. Its map entry is kept all the same, so the
  // address still leads to the faulty line.
  EXPECT_EQ(Bytes(10008, 7), (std::vector<int>(7, 0)));
  // The first load sets the start of the program, although no end was ever reached.
  EXPECT_EQ(cpu->program_start, 10001);
  EXPECT_EQ(LineAt(10008), "load A -1");
}

}  // namespace
