// The editor's colouring rules: which style each character of the source gets, and that
// restyling only what a change can affect gives the same styles as styling the whole text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "EditorFixture.h"
#include "ui/editor/SourceStyle.h"
#include "ui/editor/SourceStyler.h"

namespace {

// Expected styles written one character per source character: ' ' plain, 'm' mnemonic,
// 'r' register, 'L' label definition, 'l' label reference, 'i' immediate, 'a' address,
// 'd' directive, 's' string, 'c' comment or ignored text, '!' warning.
std::string letters(const std::string& expected) {
  // Gives one style character per letter, so the result is as long as the table entry. A letter
  // the switch does not know falls to the default and counts as plain, just like a blank.
  std::string styles;
  for (char c : expected) {
    switch (c) {
      case 'm':
        styles += kMnemonicStyle;
        break;
      case 'r':
        styles += kRegisterStyle;
        break;
      case 'L':
        styles += kLabelDefinitionStyle;
        break;
      case 'l':
        styles += kLabelReferenceStyle;
        break;
      case 'i':
        styles += kImmediateStyle;
        break;
      case 'a':
        styles += kAddressStyle;
        break;
      case 'd':
        styles += kDirectiveStyle;
        break;
      case 's':
        styles += kStringStyle;
        break;
      case 'c':
        styles += kCommentStyle;
        break;
      case '!':
        styles += kWarningStyle;
        break;
      default:
        styles += kPlainStyle;
        break;
    }
  }
  return styles;
}

// Styles a whole text in one call that starts in the data part. A character that is never written
// keeps its '?'. An empty text is allowed: &styles[0] is then the string's terminating zero and
// the length passed is 0.
std::string style_all(const std::string& text) {
  std::string styles(text.size(), '?');
  SourcePart part = SourcePart::kData;
  // The length goes along with the pointer because the text may hold a zero byte, as the row
  // ZeroByteInTheText does; a length taken from the terminator would stop behind "end".
  style_source(text.c_str(), static_cast<int>(text.size()), &part, &styles[0]);
  return styles;
}

struct StyleCase {
  const char* name;
  std::string text;
  std::string expected;
};

// A failing case is printed by its name.
void PrintTo(const StyleCase& c, std::ostream* out) {
  *out << c.name;
}

class SourceStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SourceStyleTest, EachCharacterGetsTheStyleOfWhatTheAssemblerReadsThere) {
  const StyleCase& c = GetParam();
  ASSERT_EQ(c.text.size(), c.expected.size()) << "the table row itself is malformed";
  EXPECT_EQ(style_all(c.text), letters(c.expected)) << c.text;
}

// The longest name the assembler takes: 255 characters with its colon.
const std::string kLongLabel = ":" + std::string(254, 'x');

// Styles after a mistake depend on the mistake: in "lod A #1" the unknown word gets three warnings
// and the rest stays plain, while in "load A #5 x.y" the later point turns all six characters from
// the # on into warnings. The zero-byte row passes the length 5 because a string made from the
// bare literal would end at the zero. Row names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Snippets, SourceStyleTest,
    ::testing::Values(
        StyleCase{"MnemonicRegisterImmediate", "load A #5", "mmmm r ii"},
        StyleCase{"FloatImmediateWithExponent", "fload B #-2.5e3", "mmmmm r iiiiiii"},
        StyleCase{"NoBlanksNeeded", "push#5", "mmmmii"},
        StyleCase{"LongestMnemonicWins", "bload A 5", "mmmmm r a"},
        StyleCase{"DirectAddress", "load A 100", "mmmm r aaa"},
        StyleCase{"IndirectAddress", "load A (100)", "mmmm r aaaaa"},
        StyleCase{"RegisterIndirect", "load A (B)", "mmmm r ara"},
        StyleCase{"RegisterIndirectWithoutParenthesis", "load A (B", "mmmm r ar"},
        StyleCase{"LabelIndirect", "load A (:tab)", "mmmm r alllla"},
        StyleCase{"LabelAddress", "push #:tab", "mmmm illll"},
        StyleCase{"LabelReference", "jmp :loop", "mmm lllll"},
        StyleCase{"StackPointer", "push SP", "mmmm rr"},
        StyleCase{"LabelDefinition", ":loop", "LLLLL"},
        StyleCase{"LabelDefinitionWithComment", ":loop ; top", "LLLLLcccccc"},
        StyleCase{"StatementBehindALabelIsIgnored", ":go load A #1", "LLLcccccccccc"},
        StyleCase{"CommentLine", "  ; note", "  cccccc"},
        StyleCase{"WordsBehindTheOperandAreIgnored", "load A #5 five", "mmmm r iic!!!!"},
        StyleCase{"RestOfRetIsIgnored", "ret now", "mmmcccc"},
        StyleCase{"EndThenComment", "end ; done", "mmm cccccc"},
        StyleCase{"EndSwallowsOneCharacter", "end;x", "mmmc!"},
        StyleCase{"StringDirective", ".Hi there;x", "dsssssssscc"},
        StyleCase{"ByteDirective", "#B 300", "ddiiii"},
        StyleCase{"FloatDirective", "#F -1.5", "ddiiiii"},
        StyleCase{"ReserveDirective", "#( 16 ; room", "ddiiiccccccc"},
        StyleCase{"CrLfLines", "load A #1\r\nend", "mmmm r ii  mmm"},
        StyleCase{"PointLaterOnTheLineMakesAFloat", "load A #5 x.y", "mmmm r !!!!!!"},
        StyleCase{"PointInACommentChangesNothing", "load A #5 ; x.y", "mmmm r iicccccc"},
        StyleCase{"LetterBehindTheMnemonic", "loadB #7", "mmmm! ii"},
        StyleCase{"LetterBehindEnd", "endx", "mmm!"},
        StyleCase{"LettersBehindRet", "return", "mmm!!!"},
        StyleCase{"TwoLetterRegister", "fdiv FA FB", "mmmm !!c!!"},
        StyleCase{"TwoLetterOperand", "push FA", "mmmm !!"},
        StyleCase{"TwoLetterRegisterInParentheses", "load A (FA)", "mmmm r !!!!"},
        StyleCase{"LabelBehindTheFirstEnd", "end\njmp :x\nend", "mmm mmm !! mmm"},
        StyleCase{"LabelAddressBehindTheFirstEndOnItsLine", "end load A #:x", "mmm mmmm r i!!"},
        StyleCase{"UnknownMnemonic", "lod A #1", "!!!     "},
        StyleCase{"UpperCaseMnemonic", "LOAD A #1", "!!!!     "},
        StyleCase{"LowerCaseRegister", "load a #1", "mmmm !   "},
        StyleCase{"RegisterOutsideAToH", "load X #1", "mmmm !   "},
        StyleCase{"LowerCaseRegisterOperand", "push b", "mmmm !"},
        StyleCase{"SignedPlainNumber", "push -7", "mmmm !!"},
        StyleCase{"StackPointerInParentheses", "load A (SP)", "mmmm r !!!!"},
        StyleCase{"ImmediateWithoutNumber", "load A #x", "mmmm r !!"},
        StyleCase{"CommaAfterRegister", "load A,#5", "mmmm r!!!"},
        StyleCase{"SOtherThanSP", "push SX", "mmmm !!"},
        StyleCase{"DirectiveWithoutNumber", "#I", "!!"},
        StyleCase{"UnknownConstantDirective", "#Q 1", "!!  "},
        StyleCase{"DirectiveInTheCodePart", "end\n#I 5\n.x", "mmm !!   !!"},
        StyleCase{"DataBeforeCode", ".ab\n#I 5\nend", "dss ddii mmm"},
        StyleCase{"LongestLabelName", kLongLabel, std::string(255, 'L')},
        StyleCase{"LabelNameTooLong", kLongLabel + "x", std::string(256, '!')},
        StyleCase{"ZeroByteInTheText", std::string("end\0x", 5), "mmm !"}),
    [](const auto& info) { return std::string(info.param.name); });

// The example programs all assemble: not one character of them is a warning.
TEST(SourceStyleExamplesTest, ExampleProgramsShowNoWarning) {
  int examples = 0;
  for (const std::string& name : list_folder(ZIB_SOURCE_DIR "/examples")) {
    // The length check comes first: for a name under four characters name.size() - 4 would wrap
    // round and substr would throw.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".zib") continue;
    ++examples;
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZIB_SOURCE_DIR "/examples/") + name);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened reads as empty, and an empty text has no warnings, so it
    // would pass unnoticed.
    ASSERT_FALSE(text.str().empty());
    std::string styles = style_all(text.str());
    size_t warning = styles.find(kWarningStyle);
    EXPECT_EQ(warning, std::string::npos)
        << "at: " << text.str().substr(warning == std::string::npos ? 0 : warning, 40);
  }
  // The loop checks nothing when the folder yields no .zib files; this lower bound turns that into
  // a failure.
  EXPECT_GE(examples, 10);
}

// A source text and its styles in strings, changed as the editor's buffers are.
class StringSource : public StyledSource {
 public:
  // text_ is declared before styles_ and so is initialised first, which lets styles_ take its size
  // from the text already moved in.
  explicit StringSource(std::string text) : text_(std::move(text)), styles_(text_.size(), '?') {}

  // Replaces the same range in both strings, so an index means the same character in each.
  // Inserted characters get '?', which shows up in the comparison if restyling misses them. The
  // styler is not told: the caller must follow with Restyle, giving the same position and lengths.
  void Change(int position, int deleted, const std::string& inserted) {
    text_.replace(position, deleted, inserted);
    styles_.replace(position, deleted, std::string(inserted.size(), '?'));
  }
  const std::string& text() const { return text_; }
  const std::string& styles() const { return styles_; }

  int Length() const override { return static_cast<int>(text_.size()); }
  int LineStart(int position) const override {
    // Searches from the character before position, so a line feed belongs to the line it ends: in
    // "ab\ncd" positions 0 to 2 give 0 and position 3 gives 3. Position 0 is handled apart because
    // position - 1 would become the largest size_t and search the whole text.
    size_t feed = position == 0 ? std::string::npos : text_.rfind('\n', position - 1);
    return feed == std::string::npos ? 0 : static_cast<int>(feed) + 1;
  }
  int NextLineStart(int position) const override {
    size_t feed = text_.find('\n', position);
    return feed == std::string::npos ? Length() : static_cast<int>(feed) + 1;
  }
  std::string Text(int start, int end) const override { return text_.substr(start, end - start); }
  void SetStyles(int start, const std::string& styles) override {
    styles_.replace(start, styles.size(), styles);
  }

 private:
  std::string text_;
  std::string styles_;
};

const char kProgram[] =
    "; a program\n"
    ".Hello\n"
    "#I 5\n"
    ":data\n"
    "#B 1\n"
    "        load A #1\n"
    ":loop   add A (B)\n"
    "        jmp :loop\n"
    ".late\n"
    "        end\n";

struct ChangeCase {
  const char* name;
  int line;  // the change is at this line's start plus column
  int column;
  int deleted;
  std::string inserted;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class IncrementalStyleTest : public ::testing::TestWithParam<ChangeCase> {};

int line_position(const std::string& text, int line) {
  int position = 0;
  for (int i = 0; i < line; ++i) position = static_cast<int>(text.find('\n', position)) + 1;
  return position;
}

TEST_P(IncrementalStyleTest, RestylingTheChangeGivesTheStylesOfAFullRestyle) {
  const ChangeCase& c = GetParam();
  StringSource source(kProgram);
  SourceStyler styler;
  styler.RestyleAll(source);
  int position = line_position(source.text(), c.line) + c.column;
  source.Change(position, c.deleted, c.inserted);
  styler.Restyle(source, position, static_cast<int>(c.inserted.size()), c.deleted);
  // The expected styles come from a fresh full pass over the changed text, so this proves that the
  // two ways agree, not that the rules are right.
  EXPECT_EQ(source.styles(), style_all(source.text())) << source.text();

  // The styler's idea of where the code part begins stays right for the next change.
  source.Change(0, 0, "\n");
  // The feed at the very start moves all later characters by one, so a position the styler
  // remembers has to move along with them.
  styler.Restyle(source, 0, 1, 0);
  EXPECT_EQ(source.styles(), style_all(source.text())) << source.text();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IncrementalStyleTest,
    ::testing::Values(ChangeCase{"TypeInsideAMnemonic", 5, 10, 0, "x"},
                      ChangeCase{"DeleteACharacter", 5, 8, 1, ""},
                      ChangeCase{"InstructionBeforeTheDataEndsTheDataPart", 1, 0, 0, "end\n"},
                      ChangeCase{"DeleteTheFirstInstruction", 5, 0, 18, ""},
                      ChangeCase{"CommentOutTheFirstInstruction", 5, 0, 0, ";"},
                      ChangeCase{"SplitALine", 6, 8, 0, "\n"},
                      ChangeCase{"JoinTwoLines", 5, 17, 1, ""},
                      ChangeCase{"ReplaceAcrossLines", 2, 2, 20, "x\nstack\n"},
                      ChangeCase{"PasteSeveralLines", 7, 0, 0, "push #1\n.text\n#I 7\n"},
                      ChangeCase{"TypeAtTheEnd", 10, 0, 0, "ret"},
                      ChangeCase{"DeleteEverything", 0, 0, sizeof kProgram - 1, ""},
                      ChangeCase{"UnknownConstantStartsTheCodePartMidLine", 2, 1, 1, "Q"},
                      ChangeCase{"EndBeforeALabelOperandLeavesItUnfilled", 7, 0, 0, "end\n"},
                      ChangeCase{"DeleteTheOnlyEnd", 9, 8, 3, ""},
                      ChangeCase{"EndTypedBehindTheEnd", 9, 11, 0, "\nend\njmp :loop"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncrementalStyleRandomTest, ManySmallChangesKeepTheStylesOfAFullRestyle) {
  const std::string pieces[] = {"load", " A",  " #5",    "\n",   ";", ":x", ".s", "#I 3",
                                "end",  "(B)", "jmp :x", "\r\n", " ", "q",  "#",  "."};
  // The fixed seed repeats the same edits in every run, so the step at which a failure occurs can
  // be reached again.
  std::mt19937 random(1234);
  StringSource source(kProgram);
  SourceStyler styler;
  styler.RestyleAll(source);
  for (int step = 0; step < 2000; ++step) {
    // The + 1 lets an edit fall behind the last character and keeps the divisor above 0 when the
    // text is empty.
    int position = static_cast<int>(random() % (source.text().size() + 1));
    int room = static_cast<int>(source.text().size()) - position;
    // About one step in three deletes, at most 12 characters and never past the end: with 5
    // characters left the draw is from 0 to 5. A larger number would tell Restyle of more
    // characters than Change removed.
    int deleted = random() % 3 == 0 ? static_cast<int>(random() % (std::min(room, 12) + 1)) : 0;
    std::string inserted = random() % 4 == 0 ? "" : pieces[random() % std::size(pieces)];
    source.Change(position, deleted, inserted);
    styler.Restyle(source, position, static_cast<int>(inserted.size()), deleted);
    // Each step builds on the styles of the one before, so the test stops at the first difference.
    ASSERT_EQ(source.styles(), style_all(source.text())) << "after step " << step << " on:\n"
                                                         << source.text();
  }
}

}  // namespace
