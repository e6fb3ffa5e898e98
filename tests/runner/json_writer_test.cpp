// The one JSON writer of the runner and the grader: text as UTF-8 with bytes that are no UTF-8
// marked, numbers exact, and the layout every report shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "RunnerTestSupport.h"
#include "grading/JsonValue.h"
#include "runner/JsonWriter.h"
#include "runner/RunnerCommandLine.h"
#include "runner/Utf8Text.h"

namespace {

// Checks how values become JSON text, from single values up to a whole report. Tables drive
// json_string and json_number, and written strings also go through parse_json, so that writer and
// reader have to agree. JsonWriter is then driven call by call, with a Key before each value or
// container inside an object and an End for each Begin, and its Text is compared whole. The last
// test goes through zibrun, from source file to parsed report.
const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD

struct TextCase {
  std::string name;
  std::string text;
  std::string written;  // between the quotes
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class JsonTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextTest, WritesTheTextAsUtf8) {
  const TextCase& c = GetParam();
  const std::string written = json_string(c.text);
  EXPECT_EQ(written, "\"" + c.written + "\"");
  // The strict reader takes every string back, as UTF-8.
  JsonValue value;
  std::string error;
  ASSERT_TRUE(parse_json(written, &value, &error)) << error;
  // The value is not compared with c.text, because invalid bytes have become marks by now; npos
  // means that no invalid byte is left.
  EXPECT_EQ(first_invalid_utf8(value.text), std::string::npos);
}

// Each byte of an invalid sequence gets its own mark: the cut-off E2 82 gives two, the encoded
// surrogate ED A0 80 three. Text with a zero byte needs its length given, or the string would end
// at the zero. Literals are split where a hex digit follows an escape, since "\x9Fe" would be read
// as one escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonTextTest,
    ::testing::Values(
        TextCase{"Plain", "count.zib", "count.zib"},
        TextCase{"AccentedName", "J\xC3\xBCrgen M\xC3\xBCller.zib",
                 "J\xC3\xBCrgen M\xC3\xBCller.zib"},
        TextCase{"GermanSentence",
                 "Gr\xC3\xB6\xC3\x9F"
                 "e pr\xC3\xBC"
                 "fen",
                 "Gr\xC3\xB6\xC3\x9F"
                 "e pr\xC3\xBC"
                 "fen"},
        TextCase{"ChineseAndEmoji", "\xE5\xAD\xA6\xE7\x94\x9F \xF0\x9F\x98\x80",
                 "\xE5\xAD\xA6\xE7\x94\x9F \xF0\x9F\x98\x80"},
        TextCase{"NoncharacterPassesAsItIs", "\xEF\xBF\xBE", "\xEF\xBF\xBE"},
        TextCase{"QuotesAndBackslash", "say \"hi\" \\ now", "say \\\"hi\\\" \\\\ now"},
        TextCase{"ControlCharacters", std::string("a\tb\nc\rd\x01\x1f\x7f", 10),
                 "a\\tb\\nc\\rd\\u0001\\u001f\\u007f"},
        TextCase{"ZeroByte", std::string("a\0b", 3), "a\\u0000b"},
        TextCase{"Latin1Byte", "Andr\xE9.zib", "Andr" + kMark + ".zib"},
        TextCase{"StrayContinuation", "a\x80z", "a" + kMark + "z"},
        TextCase{"CutOffSequence", "a\xE2\x82", "a" + kMark + kMark},
        TextCase{"Overlong", "\xC0\xAF", kMark + kMark},
        TextCase{"EncodedSurrogate", "\xED\xA0\x80", kMark + kMark + kMark},
        TextCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", kMark + kMark + kMark + kMark}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

struct NumberCase {
  std::string name;
  double value;
  std::string written;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.name;
}

class JsonNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, WritesTheNumberExactly) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(json_number(c.value), c.written);
  // Infinity and NaN are written as null, which strtod cannot turn back into them.
  if (std::isfinite(c.value)) {
    EXPECT_EQ(std::strtod(c.written.c_str(), nullptr), c.value);
  }
}

// The digits have to be enough to read the same double back: a stream's default of six would turn
// 1234567 into 1.23457e+06. Nor may there be needless ones, as in 0.10000000000000001 for 0.1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonNumberTest,
    ::testing::Values(NumberCase{"Whole", 9, "9"}, NumberCase{"Zero", 0, "0"},
                      NumberCase{"Half", 2.5, "2.5"}, NumberCase{"Tenth", 0.1, "0.1"},
                      NumberCase{"Negative", -0.25, "-0.25"},
                      NumberCase{"SevenDigits", 1234567, "1234567"},
                      NumberCase{"ManyDecimals", 1234567.125, "1234567.125"},
                      NumberCase{"Third", 1.0 / 3, "0.3333333333333333"},
                      NumberCase{"Huge", 1e308, "1e+308"},
                      NumberCase{"Infinite", std::numeric_limits<double>::infinity(), "null"},
                      NumberCase{"NotANumber", std::nan(""), "null"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(JsonWriter, LaysOutLinesAndOneLineContainers) {
  using Layout = JsonWriter::Layout;
  JsonWriter json;
  json.BeginObject();
  json.Key("name");
  json.String("M\xC3\xBCller");
  json.Key("points");
  json.Number(1.5);
  json.Key("empty");
  json.BeginArray();
  // Closed without an item, the array stays on its key's line as [], whereas "cases", begun the
  // same way, breaks into lines.
  json.EndArray();
  json.Key("cases");
  json.BeginArray();
  json.BeginObject(Layout::kOneLine);
  json.Key("passed");
  json.Bool(true);
  json.Key("list");
  json.BeginArray(Layout::kLines);  // inside a one-line container it stays on the line
  json.Integer(1);
  json.Integer(-2);
  json.EndArray();
  json.Key("failure");
  // Empty text becomes null here, where String would write a pair of quotes.
  json.StringOrNull("");
  json.EndObject();
  json.EndArray();
  json.Key("float");
  // Has to be written with a float's precision: 0.1f widened to double would come out as
  // 0.10000000149011612.
  json.Float(0.1f);
  json.Key("overflow");
  // An infinite float becomes the string "inf", while json_number writes null for an infinite
  // double.
  json.Float(std::numeric_limits<float>::infinity());
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\n"
            "  \"name\": \"M\xC3\xBCller\",\n"
            "  \"points\": 1.5,\n"
            "  \"empty\": [],\n"
            "  \"cases\": [\n"
            "    {\"passed\": true, \"list\": [1, -2], \"failure\": null}\n"
            "  ],\n"
            "  \"float\": 0.1,\n"
            "  \"overflow\": \"inf\"\n"
            "}\n");
}

// An assembler message that quotes the source keeps its accented letters in zibrun's JSON.
TEST(JsonWriter, ZibrunKeepsAccentedSourceTextInItsMessages) {
  const std::string path = write_temp_file("J\xC3\xBCrgen M\xC3\xBCller.zib",
                                           "l\xC3\xB6"
                                           "ad A #1\nend\n");
  const RunnerOutput result = run_runner({"--json", path});
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(result.out, &report, &error)) << error << "\n" << result.out;
  // Has to hold before items[0] is read below.
  ASSERT_EQ(report.Find("messages")->items.size(), 2u) << result.out;
  EXPECT_EQ(report.Find("messages")->items[0].text,
            "Error: Illegal instruction error on line 1: l\xC3\xB6"
            "ad A #1.");
}

}  // namespace
