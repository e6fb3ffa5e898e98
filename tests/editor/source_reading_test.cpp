// The editor's colouring and the assembler read a statement alike: the operand the colours show is
// the operand the assembler encodes, and what the assembler warns about or refuses is marked.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "assembler/Assembler.h"
#include "machine/CPU.h"
#include "machine/DecimalText.h"
#include "machine/InstructionSet.h"
#include "ui/editor/SourceStyle.h"

namespace {

struct ReadingCase {
  const char* name;
  std::string line;
  int operand_column;  // where the operand begins in the line
  int scheme;          // the addressing scheme the assembler encodes, or -1: it refuses the line
};

void PrintTo(const ReadingCase& c, std::ostream* out) {
  *out << c.name << " (\"" << c.line << "\")";
}

// The operand's first character is coloured as its addressing scheme reads.
SourceStyle scheme_style(int scheme) {
  switch (scheme) {
    case kImmediate:
    case kLabelAddress:
      return kImmediateStyle;
    case kRegisterScheme:
    case kStackPointerScheme:
      return kRegisterStyle;
    case kLabelScheme:
      return kLabelReferenceStyle;
    default:
      return kAddressStyle;
  }
}

// The line, behind a definition of the label :x and before an end, as the assembler and the
// editor see it.
class SourceReadingTest : public ::testing::TestWithParam<ReadingCase> {
 protected:
  void SetUp() override {
    assembler_.message_sink = [](const char* message, void* context) {
      static_cast<std::vector<std::string>*>(context)->push_back(message);
    };
    assembler_.message_context = &messages_;
    const std::string text = kBefore + GetParam().line + "\nend\n";
    assembled_ = assembler_.Assemble(&cpu_, text).ok();

    std::string styles(text.size(), '?');
    SourcePart part = SourcePart::kData;
    style_source(text.c_str(), static_cast<int>(text.size()), &part, &styles[0]);
    line_styles_ = styles.substr(kBefore.size(), GetParam().line.size());
  }

  bool LineShowsAWarning() const { return line_styles_.find(kWarningStyle) != std::string::npos; }
  // The characters of the line coloured as an immediate operand.
  std::string ImmediateText() const {
    std::string text;
    for (size_t i = 0; i < line_styles_.size(); ++i)
      if (line_styles_[i] == kImmediateStyle) text += GetParam().line[i];
    return text;
  }

  const std::string kBefore = ":x\n";
  CPU cpu_{nullptr};
  Assembler assembler_;
  std::vector<std::string> messages_;
  bool assembled_ = false;
  std::string line_styles_;
};

TEST_P(SourceReadingTest, ColoursShowWhatTheAssemblerReads) {
  const ReadingCase& c = GetParam();
  if (c.scheme < 0) {
    EXPECT_FALSE(assembled_) << "the assembler takes the line";
    EXPECT_TRUE(LineShowsAWarning()) << "a line the assembler refuses is not marked";
    return;
  }
  ASSERT_TRUE(assembled_) << (messages_.empty() ? "" : messages_.front());
  const DecodedInstruction instruction = decode_instruction(cpu_, cpu_.program_start);
  ASSERT_EQ(instruction.scheme, c.scheme);

  // A warning of the assembler is marked in the line, and a marked line has one.
  EXPECT_EQ(LineShowsAWarning(), !assembler_.warnings.empty())
      << (assembler_.warnings.empty() ? "no warning" : assembler_.warnings.front().text);
  const char operand_style = line_styles_[static_cast<size_t>(c.operand_column)];
  if (operand_style != kWarningStyle) {
    EXPECT_EQ(operand_style, scheme_style(c.scheme));
  }

  // The number coloured as the immediate, read as it looks (a float if it holds a dot), is the
  // number in memory; where it is not, the line says so with a warning.
  if (c.scheme == kImmediate) {
    const std::string shown = ImmediateText();
    int looks;
    if (shown.find('.') != std::string::npos) {
      const float number = static_cast<float>(read_decimal_double(shown.c_str() + 1));
      std::memcpy(&looks, &number, sizeof looks);
    } else {
      looks = shown.empty() ? 0 : read_decimal_int(shown.c_str() + 1);
    }
    EXPECT_TRUE(looks == instruction.value || LineShowsAWarning())
        << "coloured \"" << shown << "\" reads " << looks << ", memory holds " << instruction.value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TrickyLines, SourceReadingTest,
    ::testing::Values(ReadingCase{"Integer", "load A #12", 7, kImmediate},
                      ReadingCase{"Float", "fload A #1.5", 8, kImmediate},
                      ReadingCase{"DotLaterOnTheLineMakesAFloat", "load A #1 x.5", 7, kImmediate},
                      ReadingCase{"DotInACommentDoesNot", "load A #1 ; x.5", 7, kImmediate},
                      ReadingCase{"FloatWithoutIntegerPart", "fload A #.5", 8, kImmediate},
                      ReadingCase{"ExponentWithoutDot", "fload A #2e3", 8, kImmediate},
                      ReadingCase{"BlankAfterTheNumberSign", "load A # 7", 7, kImmediate},
                      ReadingCase{"NumberSignWithoutNumber", "load A #x", 7, kImmediate},
                      ReadingCase{"DirectAddress", "load A 100", 7, kDirect},
                      ReadingCase{"DigitsThenLetters", "load A 10x", 7, kDirect},
                      ReadingCase{"Indirect", "load A (100)", 7, kIndirect},
                      ReadingCase{"IndirectWithoutClosing", "load A (12", 7, kIndirect},
                      ReadingCase{"StackPointerInParentheses", "load A (SP)", 7, kIndirect},
                      ReadingCase{"Register", "push B", 5, kRegisterScheme},
                      ReadingCase{"TwoLetterOperand", "push FA", 5, kRegisterScheme},
                      ReadingCase{"RegisterIndirect", "load A (B)", 7, kRegisterIndirect},
                      ReadingCase{"StackPointer", "push SP", 5, kStackPointerScheme},
                      ReadingCase{"StackPointerAndLetters", "push SPX", 5, kStackPointerScheme},
                      ReadingCase{"Label", "jmp :x", 4, kLabelScheme},
                      ReadingCase{"LabelIndirect", "load A (:x)", 7, kLabelIndirect},
                      ReadingCase{"LabelAddress", "push #:x", 5, kLabelAddress},
                      ReadingCase{"LetterBehindTheMnemonic", "loadB #7", 6, kImmediate},
                      ReadingCase{"TwoLetterRegister", "fdiv FA FB", 6, kRegisterScheme},
                      ReadingCase{"SignedPlainNumber", "push -7", 5, -1},
                      ReadingCase{"LowerCaseRegister", "load a #1", 5, -1},
                      ReadingCase{"UnknownMnemonic", "lod A #1", 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
