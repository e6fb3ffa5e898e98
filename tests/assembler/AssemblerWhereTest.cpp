// Where the assembler stopped, for every message, and the undefined labels it warns of.
#include <string>
#include <vector>

#include "AssemblerFixture.h"
#include "assembler/UndefinedLabelWarnings.h"

namespace {

// The line number and the position are recorded separately by the assembler, so a case states
// both: line checks the one, text the other.
struct WhereCase {
  std::string name;
  std::string source;
  std::string message;  // the first message
  int line;             // where the assembler stopped
  // Empty if the assembler stopped at the very end of a line.
  std::string text;     // the text from the stop to the end of its line
};

void PrintTo(const WhereCase& c, std::ostream* os) {
  *os << c.name;
}

class AssemblerWhereTest : public AssemblerTest, public ::testing::WithParamInterface<WhereCase> {};

TEST_P(AssemblerWhereTest, EveryMessageKnowsItsLine) {
  const WhereCase& c = GetParam();
  EXPECT_EQ(Assemble(c.source), 1);
  ASSERT_FALSE(assembler->messages.empty());
  // The assembler's own list must have one entry for each message sent to the sink, or an alert
  // would have no place in the source.
  ASSERT_EQ(assembler->messages.size(), messages.size());
  const AssemblerMessage& first = assembler->messages.front();
  EXPECT_EQ(first.text, c.message);
  EXPECT_EQ(first.text, messages.front());  // the alert text is unchanged
  EXPECT_EQ(first.line, c.line);
  // The position is an offset into source_copy, so it can be looked up only until the next
  // assembly replaces that text.
  EXPECT_EQ(TextAt(first.position), c.text);
}

// The stop is where reading had got to, not always the start of the statement. A stray comma is
// found behind the register, and a missing operand at the end of the line, hence the empty text.
// Without an end, the stop is the last operand read and not the blank lines behind it. In
// out_of_memory the load starts at 10000 + 1038570 = 1048570 with six bytes left for seven, and is
// refused once its register has been read.
INSTANTIATE_TEST_SUITE_P(
    Messages, AssemblerWhereTest,
    ::testing::Values(WhereCase{"illegal_instruction", "load A #1\nlaod B #2\nend\n",
                                "Error: Illegal instruction error on line 2: laod B #2.", 2,
                                "laod B #2"},
                      WhereCase{"stray_comma", "load A #1\n\n  add A, #1\nend\n",
                                "Error: Illegal addressing scheme.", 3, ", #1"},
                      WhereCase{"missing_operand", "; count\njmp\nend\n",
                                "Error: Illegal addressing scheme.", 2, ""},
                      WhereCase{"lower_case_register", "load A #1\nload b #2\nend\n",
                                "Error: Illegal register number", 2, "b #2"},
                      WhereCase{"illegal_constant", "#X 5\nload A #1\nend\n",
                                "Error: Illegal constant instruction error.", 1, "#X 5"},
                      WhereCase{"no_end", "load A #1\nadd A #2\n\n\n",
                                "Error: No end instruction found.", 2, "2"},
                      WhereCase{"out_of_memory", "#( 1038570\nload A #1\nend\n",
                                "Error: Out of range memory address: 1048570", 2, "#1"}),
    [](const ::testing::TestParamInfo<WhereCase>& info) { return info.param.name; });

TEST_F(AssemblerTest, TheFollowingNoEndMessageStopsWhereTheErrorDid) {
  EXPECT_EQ(Assemble("load A #1\nadd A, #1\nload B #2\nend\n"), 1);
  ASSERT_EQ(assembler->messages.size(), 2u);
  EXPECT_EQ(assembler->messages[1].text, "Error: No end instruction found.");
  EXPECT_EQ(assembler->messages[1].line, 2);
}

TEST_F(AssemblerTest, ASuccessfulAssemblyHasNoMessages) {
  ASSERT_EQ(Assemble("laod A #1\nend\n"), 1);
  // The assembler's list is emptied by the new assembly. The fixture's list is not, and still
  // holds the messages of the first one.
  ASSERT_EQ(Assemble("load A #1\nend\n"), 0);
  EXPECT_TRUE(assembler->messages.empty());
}

// --- Undefined labels ---

TEST_F(AssemblerTest, AnUndefinedLabelIsAWarningNotAnError) {
  ASSERT_EQ(Assemble(":loop\nadd A #1\ncmp A #3\niflt :lop\nend\n"), 0);
  // The result is 0 and nothing goes to the sink; the label is found only in undefined_labels.
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(assembler->undefined_labels.size(), 1u);
  EXPECT_EQ(undefined_label_warning(assembler->undefined_labels[0]),
            "Warning: label :lop is not defined (line 4)");
  EXPECT_EQ(TextAt(assembler->undefined_labels[0].position), ":lop");
}

TEST_F(AssemblerTest, EveryFormOfLabelOperandIsChecked) {
  // Covers the plain, indirect and address forms. :x is defined and must not appear, while :y and
  // :z are listed in the order of the text.
  ASSERT_EQ(Assemble(":x\n#I 1\nload A :x\nload A (:y)\nload A #:z\ncall :x\nend\n"), 0);
  std::vector<std::string> names;
  for (const UndefinedLabel& label : assembler->undefined_labels) names.push_back(label.name);
  EXPECT_EQ(names, (std::vector<std::string>{":y", ":z"}));
}

TEST_F(AssemblerTest, DefinedLabelsGiveNoWarning) {
  // The jump to :end is a forward reference, so the check has to wait until all definitions are
  // known.
  ASSERT_EQ(Assemble(":data\n#I 5\n:start\nload A :data\njmp :end\n:end\nend\n"), 0);
  EXPECT_TRUE(assembler->undefined_labels.empty());
  EXPECT_EQ(warnings_alert(assembler->warnings), "");
}

struct AlertCase {
  std::string name;
  // The number of undefined labels, each used by a jump on its own line.
  int count;
  std::string expected_end;  // the alert's last line
  // All lines of the alert, including the one that counts the rest.
  int lines;
};

void PrintTo(const AlertCase& c, std::ostream* os) {
  *os << c.name;
}

class UndefinedLabelsAlertTest : public AssemblerTest,
                                 public ::testing::WithParamInterface<AlertCase> {};

TEST_P(UndefinedLabelsAlertTest, ListsTheFirstTenThenCountsTheRest) {
  const AlertCase& c = GetParam();
  std::string source;
  // Counting from 1 makes the number in each name equal to its line.
  for (int i = 1; i <= c.count; ++i) source += "jmp :missing" + std::to_string(i) + "\n";
  ASSERT_EQ(Assemble(source + "end\n"), 0);
  const std::string alert = warnings_alert(assembler->warnings);
  // rfind with position 0 can match only at the start, so this tests the prefix without searching
  // the whole alert.
  EXPECT_EQ(alert.rfind("Warning: label :missing1 is not defined (line 1)", 0), 0u) << alert;
  // For a single line rfind finds no line feed, and npos + 1 wraps round to 0, which takes the
  // whole alert.
  EXPECT_EQ(alert.substr(alert.rfind('\n') + 1), c.expected_end);
  // Line feeds only separate lines, so there is one more line than line feeds; one at the end
  // would make the count too high.
  EXPECT_EQ(1 + std::count(alert.begin(), alert.end(), '\n'), c.lines);
}

// Ten labels still fit without a counting line. Eleven give ten lines and one that counts 1 in the
// singular; 25 also give eleven lines, with 25 - 10 = 15 in the plural.
INSTANTIATE_TEST_SUITE_P(
    Counts, UndefinedLabelsAlertTest,
    ::testing::Values(AlertCase{"one", 1, "Warning: label :missing1 is not defined (line 1)", 1},
                      AlertCase{"ten", 10, "Warning: label :missing10 is not defined (line 10)",
                                10},
                      AlertCase{"eleven", 11, "... and 1 more undefined label", 11},
                      AlertCase{"twenty_five", 25, "... and 15 more undefined labels", 11}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return info.param.name; });

}  // namespace
