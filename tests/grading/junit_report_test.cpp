// The JUnit XML report, read back by a small strict XML reader and checked against the common
// JUnit schema: testsuites, testsuite with its required attributes and children in order,
// testcase, failure and error.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "GradingTestSupport.h"
#include "grading/GradeReport.h"
#include "grading/GraderCommandLine.h"
#include "runner/Utf8Text.h"

namespace {

// A node of the tree the reader builds. Children keep their document order, which the schema test
// relies on, while the map loses the order of the attributes. All character data directly inside
// the element runs together in text: "<a>x<b/>y</a>" gives the text "xy" and one child.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<XmlElement> children;
  std::string text;
};

// Well-formed XML 1.0 without DTDs, comments or processing instructions beyond the
// declaration; fails the test on anything else.
class XmlReader {
 public:
  // Keeps a reference, not a copy, so the string must outlive the reader. The tests therefore hold
  // the report in a named variable.
  explicit XmlReader(const std::string& text) : text_(text) {}

  // True only if the whole text is the declaration, one root element and blanks. On false the root
  // may be half filled, so callers assert on the result before looking at it.
  bool Document(XmlElement* root) {
    // The declaration is exactly 38 bytes long and must open the text, with nothing before it. A
    // shorter text compares unequal rather than throwing.
    if (text_.compare(0, 38, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") != 0) return false;
    at_ = 38;
    Blanks();
    if (!Element(root)) return false;
    Blanks();
    // Anything but blanks after the root, such as a second root element, leaves at_ short of the
    // end and fails.
    return at_ == text_.size();
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  // Takes ASCII letters, digits, '-' and '_', so a prefixed name with a colon ends at the colon
  // and the caller then fails on what follows.
  bool Name(std::string* name) {
    const size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '-' || text_[at_] == '_'))
      ++at_;
    *name = text_.substr(start, at_ - start);
    return !name->empty();
  }

  // Reads attribute values (stop is the quote) and element text (stop is '<'), appending the
  // decoded characters to out. It leaves at_ on the stop character, which the caller has to step
  // over itself.
  bool Characters(char stop, std::string* out) {
    while (at_ < text_.size() && text_[at_] != stop) {
      const char c = text_[at_];
      // A raw '<' gets here only inside an attribute value, as element text stops at it. A raw
      // carriage return is refused too: XML parsers turn it into a line feed, so it survives only
      // when written as "&#13;".
      if (c == '<' || (static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\t')) return false;
      if (c != '&') {
        // Only well-formed UTF-8 of the characters XML 1.0 allows.
        const size_t start = at_;
        unsigned code;
        // The decoder moves at_ past the character it read, so start to at_ spans its bytes.
        // Surrogates, U+FFFE and U+FFFF are tested here because XML 1.0 excludes them even where
        // the byte pattern decodes.
        if (!next_code_point(text_, &at_, &code) || (code >= 0xD800 && code <= 0xDFFF) ||
            code == 0xFFFE || code == 0xFFFF)
          return false;
        // Copies the original bytes rather than encoding the code point again, so the tests can
        // compare names byte for byte.
        out->append(text_, start, at_ - start);
        continue;
      }
      const size_t end = text_.find(';', at_);
      if (end == std::string::npos) return false;
      // For "&#10;" at_ is on the '&' and end on the ';', which leaves "#10" to look up. A bare
      // '&' picks up everything to the next ';' and is not found in the table.
      const std::string entity = text_.substr(at_ + 1, end - at_ - 1);
      // The five entities XML predefines and three decimal references for white space. Any other
      // reference fails the document, hexadecimal ones such as "&#xA;" included, so a report that
      // starts using another form needs a new entry here.
      static const std::map<std::string, std::string> kEntities = {
          {"amp", "&"},  {"lt", "<"},   {"gt", ">"},   {"quot", "\""},
          {"apos", "'"}, {"#10", "\n"}, {"#13", "\r"}, {"#9", "\t"}};
      const auto found = kEntities.find(entity);
      if (found == kEntities.end()) return false;
      *out += found->second;
      at_ = end + 1;
    }
    // False when the text ran out before the stop character, so after true the callers may rely on
    // at_ being inside the text.
    return at_ < text_.size();
  }

  // Recursive descent: called with at_ on the '<' of a tag, it returns true with at_ just behind
  // the whole element, children included. Looking at text_[at_] at the very end is defined, since
  // a std::string yields a null character there, and that matches none of the expected characters.
  bool Element(XmlElement* element) {
    if (text_[at_] != '<') return false;
    ++at_;
    if (!Name(&element->name)) return false;
    for (;;) {
      Blanks();
      if (text_.compare(at_, 2, "/>") == 0) {
        at_ += 2;
        return true;
      }
      if (text_[at_] == '>') {
        ++at_;
        break;
      }
      std::string attribute;
      // The equals sign must follow the name directly and be followed by a double quote. Blanks
      // around it or single quotes, which XML would allow, are refused here.
      if (!Name(&attribute) || text_.compare(at_, 2, "=\"") != 0) return false;
      at_ += 2;
      std::string value;
      if (!Characters('"', &value)) return false;
      ++at_;
      // emplace leaves an existing entry alone and reports false, so an attribute given twice
      // makes the document ill-formed, as XML demands.
      if (!element->attributes.emplace(attribute, value).second) return false;
    }
    for (;;) {
      // Called once for each stretch between tags. It appends, so text after a child joins the
      // text before it.
      if (!Characters('<', &element->text)) return false;
      if (text_.compare(at_, 2, "</") == 0) {
        at_ += 2;
        std::string name;
        // The closing name must equal the opening one, which is what catches crossed tags such as
        // "<a><b></a></b>".
        if (!Name(&name) || name != element->name || text_[at_] != '>') return false;
        ++at_;
        return true;
      }
      element->children.emplace_back();
      // The pointer to the new child stays valid during the call, because the recursion adds only
      // to the child's own vector. The next emplace_back here may move it.
      if (!Element(&element->children.back())) return false;
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

// Uses EXPECT, so one run lists all the missing names, and attributes beyond the list are
// accepted. The test's later at() calls throw std::out_of_range for a missing attribute, which
// ends that test.
void expect_attributes(const XmlElement& element, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EXPECT_TRUE(element.attributes.count(name)) << element.name << " lacks " << name;
  }
}

// The match covers the whole text: "0" and "0.013" pass, while "1e-05", ".5", "-1" and a decimal
// comma as in "0,5" do not.
bool is_decimal(const std::string& text) {
  return std::regex_match(text, std::regex("[0-9]+(\\.[0-9]+)?"));
}

TEST(JunitReport, FollowsTheCommonSchema) {
  const std::string path = temp_folder() + "/junit.xml";
  const std::string suite = source_path("examples/grading/max_suite.json");
  const std::string wrong = source_path("examples/grading/wrong.zib");
  const std::string broken = source_path("examples/grading/broken.zib");
  ASSERT_EQ(
      run_grader({"--junit", path, suite, source_path("examples/grading/right.zib"), wrong, broken})
          .status,
      kGradeSomeFailed);
  XmlElement root;
  const std::string text = read_file(path);
  ASSERT_TRUE(XmlReader(text).Document(&root)) << text;

  EXPECT_EQ(root.name, "testsuites");
  EXPECT_EQ(root.attributes["name"], "The largest number of a list");
  // These totals cover all three programs. The loop below checks each testsuite's own counts
  // against its children, but does not add them up to the root's.
  EXPECT_EQ(root.attributes["tests"], "21");
  EXPECT_EQ(root.attributes["failures"], "2");
  EXPECT_EQ(root.attributes["errors"], "7");
  // Fatal on purpose: the checks after the loop index the second and third program.
  ASSERT_EQ(root.children.size(), 3u);
  for (const XmlElement& program : root.children) {
    EXPECT_EQ(program.name, "testsuite");
    expect_attributes(program, {"name", "tests", "failures", "errors", "time", "timestamp",
                                "hostname", "id", "package"});
    // Date and time to the second, with no fraction and no time zone, the shape of
    // "2026-01-01T00:00:00".
    EXPECT_TRUE(
        std::regex_match(program.attributes.at("timestamp"),
                         std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")));
    EXPECT_TRUE(is_decimal(program.attributes.at("time")));
    // properties?, testcase*, system-out, system-err: in this order.
    ASSERT_GE(program.children.size(), 3u);
    EXPECT_EQ(program.children.front().name, "properties");
    EXPECT_EQ(program.children[program.children.size() - 2].name, "system-out");
    EXPECT_EQ(program.children.back().name, "system-err");
    int tests = 0;
    int failures = 0;
    int errors = 0;
    // Skips properties at the front and the two output elements at the back: with ten children i
    // runs from 1 to 7. Adding 2 on the left avoids a subtraction that could wrap below zero in
    // size_t.
    for (size_t i = 1; i + 2 < program.children.size(); ++i) {
      const XmlElement& test = program.children[i];
      EXPECT_EQ(test.name, "testcase");
      expect_attributes(test, {"name", "classname", "time"});
      EXPECT_EQ(test.attributes.at("classname"), program.attributes.at("name"));
      EXPECT_TRUE(is_decimal(test.attributes.at("time")));
      ++tests;
      // Counts outcomes, not testcases, so a testcase holding two failures would add two and
      // disagree with an attribute that counts it once.
      for (const XmlElement& outcome : test.children) {
        EXPECT_TRUE(outcome.name == "failure" || outcome.name == "error") << outcome.name;
        expect_attributes(outcome, {"message", "type"});
        (outcome.name == "failure" ? failures : errors) += 1;
      }
    }
    EXPECT_EQ(std::to_string(tests), program.attributes.at("tests"));
    EXPECT_EQ(std::to_string(failures), program.attributes.at("failures"));
    EXPECT_EQ(std::to_string(errors), program.attributes.at("errors"));
  }
  // Programs come in command line order, so index 1 is wrong.zib. Properties takes child 0, which
  // makes child 4 the fourth testcase. Reordering the cases of max_suite.json moves it.
  const XmlElement& failed = root.children[1].children[4];
  EXPECT_EQ(failed.attributes.at("name"), "only negative numbers");
  ASSERT_EQ(failed.children.size(), 1u);
  EXPECT_EQ(failed.children[0].attributes.at("message"), "register C: expected -3, got 0");
  // The text repeats the message, then says how the run ended and gives a command to replay the
  // case. The quotes around suite path and case name matter because the name contains blanks.
  EXPECT_EQ(failed.children[0].text,
            "register C: expected -3, got 0\nThe run ended: return from the subroutine.\n"
            "Replay: zib-cpu --setup '" +
                suite + ":only negative numbers' " + wrong);
  // A program that is broken gets an error rather than a failure, already at its first testcase.
  EXPECT_EQ(root.children[2].children[1].children[0].name, "error");
}

// Markup in names and messages, control characters and broken UTF-8 never break the document.
TEST(JunitReport, EscapesWhatWouldBreakTheDocument) {
  Suite suite;
  suite.path = "s.json";
  suite.cases.push_back(SuiteCase());
  suite.cases[0].name = "<a & \"b\">";
  ProgramGrade grade;
  // Two kinds of bad byte: 0x01 is valid UTF-8 that XML does not allow, and 0xFF never occurs in
  // UTF-8. Each comes back as a single U+FFFD.
  grade.path = "odd\x01name\xff.zib";
  CaseOutcome outcome;
  outcome.name = suite.cases[0].name;
  outcome.failure = "string at :s: expected \"<\", got \"&\"";
  outcome.ended = "end instruction";
  grade.cases.push_back(outcome);
  // The grade is built by hand and the time and host are passed in, so no program runs and the
  // result does not depend on the machine.
  const std::string text = grade_junit(suite, {grade}, "2026-01-01T00:00:00", "host");
  XmlElement root;
  ASSERT_TRUE(XmlReader(text).Document(&root)) << text;
  EXPECT_EQ(root.children[0].attributes["name"], "odd\xEF\xBF\xBDname\xEF\xBF\xBD.zib");
  // The reader has undone the escaping, so getting the original back shows that nothing was lost
  // or escaped twice.
  EXPECT_EQ(root.children[0].children[1].attributes["name"], "<a & \"b\">");
  EXPECT_EQ(root.children[0].children[1].children[0].attributes["message"], outcome.failure);
}

// The text goes in as the case name and read_back is what the reader must return. The field called
// name only labels the test, and gtest needs such labels to be unique.
struct XmlNameCase {
  std::string name;
  std::string text;
  std::string read_back;
};

// gtest finds this through the type's namespace, so it has to stay beside the struct. A failure
// then shows the label instead of a dump of the struct.
void PrintTo(const XmlNameCase& c, std::ostream* out) {
  *out << c.name;
}

class JunitNameTest : public ::testing::TestWithParam<XmlNameCase> {};

// A case name holding what XML does not allow (a suite may write "\uFFFE", a valid JSON escape)
// reaches the report as U+FFFD; what XML allows comes back as it was.
TEST_P(JunitNameTest, KeepsTheDocumentWellFormed) {
  Suite suite;
  suite.path = "s.json";
  suite.cases.push_back(SuiteCase());
  suite.cases[0].name = GetParam().text;
  ProgramGrade grade;
  grade.path = "p.zib";
  CaseOutcome outcome;
  outcome.name = GetParam().text;
  // A passed case, so the name is tested in a testcase that needs no failure message.
  outcome.passed = true;
  grade.cases.push_back(outcome);
  const std::string text = grade_junit(suite, {grade}, "2026-01-01T00:00:00", "host");
  XmlElement root;
  ASSERT_TRUE(XmlReader(text).Document(&root)) << text;
  EXPECT_EQ(root.children[0].children[1].attributes["name"], GetParam().read_back);
}

// U+FFFD in UTF-8, the mark that stands in for what cannot be written.
const std::string kMark = "\xEF\xBF\xBD";

// A broken sequence gives one mark per byte: the surrogate ED A0 80 gives three, the overlong form
// C0 BC of '<' two, and F4 90 80 80, which would be U+110000, four. U+FFFE and U+FFFF are
// well-formed, so their three bytes become one mark. Literals are split where the next letter is a
// hexadecimal digit: "\x9F" followed by "e" would otherwise read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Names, JunitNameTest,
    ::testing::Values(XmlNameCase{"Accented",
                                  "Gr\xC3\xB6\xC3\x9F"
                                  "e pr\xC3\xBC"
                                  "fen",
                                  "Gr\xC3\xB6\xC3\x9F"
                                  "e pr\xC3\xBC"
                                  "fen"},
                      XmlNameCase{"Emoji", "ok \xF0\x9F\x98\x80", "ok \xF0\x9F\x98\x80"},
                      XmlNameCase{"NoncharacterFFFE", "a\xEF\xBF\xBE", "a" + kMark},
                      XmlNameCase{"NoncharacterFFFF", "a\xEF\xBF\xBF", "a" + kMark},
                      XmlNameCase{"EncodedSurrogate", "a\xED\xA0\x80", "a" + kMark + kMark + kMark},
                      XmlNameCase{"Overlong", "a\xC0\xBC", "a" + kMark + kMark},
                      XmlNameCase{"AboveLastCodePoint", "a\xF4\x90\x80\x80",
                                  "a" + kMark + kMark + kMark + kMark},
                      XmlNameCase{"ControlCharacter",
                                  "a\x01"
                                  "b",
                                  "a" + kMark + "b"},
                      XmlNameCase{"TabAndLineBreaksKept", "a\tb\r\nc", "a\tb\r\nc"}),
    [](const ::testing::TestParamInfo<XmlNameCase>& info) { return info.param.name; });

}  // namespace
