// Slips that assemble into something other than they look: each is warned of on its line, and
// the program still means exactly what it always meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "SlipPrograms.h"
#include "assembler/AddressingScheme.h"
#include "assembler/UndefinedLabelWarnings.h"

namespace {

// Reduces warnings to their texts, in order, so that a whole list can be compared at once and a
// failure prints readable strings.
std::vector<std::string> texts(const std::vector<AssemblerWarning>& warnings) {
  std::vector<std::string> result;
  for (const AssemblerWarning& warning : warnings) result.push_back(warning.text);
  return result;
}

class SlipWarningTest : public AssemblerTest, public ::testing::WithParamInterface<SlipProgram> {
 protected:
  // The program's memory from its origin to its last instruction.
  std::vector<int> Program() const {
    // program_end is the address of the last end, so its two bytes are added to include it.
    return Bytes(CPU::kProgramOrigin, cpu->program_end + 2 - CPU::kProgramOrigin);
  }
};

TEST_P(SlipWarningTest, IsWarnedOfOnItsLineAndAssemblesAsItIsRead) {
  const SlipProgram& c = GetParam();
  ASSERT_EQ(Assemble(c.source), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(texts(assembler->warnings), c.warnings);
  // With an empty read_as only the warnings are checked.
  if (c.read_as.empty()) return;
  // Bytes returns a copy, which is needed because the next Assemble writes to the same memory.
  const std::vector<int> slipped = Program();
  const int start = cpu->program_start;
  ASSERT_EQ(Assemble(c.read_as), 0);
  // The second source must give no warning and still produce the same bytes and start address as
  // the slip.
  EXPECT_TRUE(assembler->warnings.empty()) << assembler->warnings.front().text;
  EXPECT_EQ(Program(), slipped);
  EXPECT_EQ(cpu->program_start, start);
}

INSTANTIATE_TEST_SUITE_P(Slips, SlipWarningTest, ::testing::ValuesIn(slip_programs()),
                         [](const ::testing::TestParamInfo<SlipProgram>& info) {
                           return slip_program_name(info.param);
                         });

TEST_F(AssemblerTest, ALabelBehindTheFirstEndKeepsItsPlaceholder) {
  const std::string source = "end\nload A #:text\n:text\nend\n";
  ASSERT_EQ(Assemble(source), 0);
  // The first end takes 10000 and 10001, so the load starts at 10002 and its operand three bytes
  // later. The label is defined, but the reference lies behind the first end and keeps its token.
  EXPECT_EQ(Int(10002 + 3), unfilled_label_operand(static_cast<int>(source.find(":text"))));
  ASSERT_EQ(assembler->labels_behind_end.size(), 1u);
  EXPECT_EQ(assembler->labels_behind_end[0].name, ":text");
  EXPECT_EQ(assembler->labels_behind_end[0].line, 2);
}

TEST_F(AssemblerTest, WarningsFollowTheTextAndTheAlertCountsTheRest) {
  // Twelve lines give one warning each. That a label is undefined can be known only once the whole
  // text is read, yet its warning comes first, because the list follows the lines.
  std::string source = "jmp :nowhere\nloadB #1\n";
  for (int i = 0; i < 10; ++i) source += "push #x\n";
  ASSERT_EQ(Assemble(source + "end\n"), 0);
  ASSERT_EQ(assembler->warnings.size(), 12u);
  EXPECT_EQ(assembler->warnings[0].text, "Warning: label :nowhere is not defined (line 1)");
  EXPECT_EQ(assembler->warnings[1].line, 2);
  EXPECT_EQ(assembler->warnings[11].line, 12);
  const std::string alert = warnings_alert(assembler->warnings);
  // The alert lists ten warnings, so twelve leave two to count. The text behind the last line feed
  // is its last line.
  EXPECT_EQ(alert.substr(alert.rfind('\n') + 1), "... and 2 more warnings");
}

TEST_F(AssemblerTest, CommentsBlanksAndDotsInCommentsAreNoSlips) {
  ASSERT_EQ(Assemble("load A #1   ; x.5 and more\nfload B #2.5\tx\nload C (B)\t\n"
                     "push SP ; top\nload D (:t)\n:t\nret ; back\nend ; done\n"),
            0);
  // Only the x behind #2.5 lacks a semicolon. The x.5 lies within a comment, and the tab behind
  // (B) is just a blank.
  EXPECT_EQ(texts(assembler->warnings),
            (std::vector<std::string>{
                "Warning: \"x\" behind the operand #2.5 is ignored (line 2): write comments "
                "behind a ;"}));
}

// Every program shipped with the simulator assembles without a single warning.
TEST_F(AssemblerTest, ExampleProgramsAssembleWithoutWarnings) {
  // Counts the successes for the check behind the loop, without which a directory holding no
  // programs would pass.
  int assembled = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(ZIB_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".zib") continue;
    // Adds the path to any failure in this round, as the checks themselves do not name the
    // program.
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    if (Assemble(text.str()) != 0) {
      // The one solution that is broken on purpose.
      EXPECT_EQ(entry.path().filename(), "broken.zib");
      continue;
    }
    ++assembled;
    EXPECT_EQ(texts(assembler->warnings), std::vector<std::string>());
  }
  EXPECT_GE(assembled, 12);
}

}  // namespace
