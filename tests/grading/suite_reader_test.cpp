// Reading suite files: a good suite with every key, and malformed ones, each refused with a
// message that names the file, the place, the case and the key.
#include <gtest/gtest.h>

#include <string>

#include "GradingTestSupport.h"
#include "grading/JsonValue.h"
#include "grading/Suite.h"

namespace {

// Feeds suite files and plain JSON texts to the reader and checks either the values it fills in or
// the exact message it gives. Well-formed suites are compared field by field, with registers
// reached by index, so that A is 0 and H is 7. Malformed ones run through one table, where each
// row expects a false result and a complete message with line, column, case and key. The last
// tests look at files that cannot be read or are too large, and at the JSON parser on its own.
TEST(SuiteReader, ReadsEveryKeyOfTheExampleSuite) {
  Suite suite;
  std::string error;
  ASSERT_TRUE(load_suite(source_path("examples/grading/max_suite.json"), &suite, &error)) << error;
  EXPECT_EQ(suite.title, "The largest number of a list");
  // Stops the test when the count is wrong, since the case at index 5 is read below.
  ASSERT_EQ(suite.cases.size(), 7u);
  // The sum over the suite's cases, the same 9 that the grader's "of 9 points" messages show.
  EXPECT_EQ(suite.MaxPoints(), 9);
  const SuiteCase& kept = suite.cases[5];
  EXPECT_EQ(kept.name, "registers and stack kept");
  EXPECT_EQ(kept.points, 2);
  EXPECT_EQ(kept.max_steps, 10000);
  // The start is optional, so it is checked before it is followed; without the ASSERT an absent
  // one would be dereferenced.
  ASSERT_TRUE(kept.setup.start);
  EXPECT_EQ(kept.setup.start->label, ":max");
  ASSERT_TRUE(kept.setup.registers[0]);
  // A holds a label, kept by name: the reader has no program yet and so cannot turn it into an
  // address.
  EXPECT_EQ(kept.setup.registers[0]->label, ":list");
  // H is given as a plain number, which is stored in the offset.
  EXPECT_EQ(kept.setup.registers[7]->offset, 5555);
  ASSERT_TRUE(kept.expect.registers[3]);
  // "unchanged" is kept as a flag instead of a value, because what the register held before the
  // run is not an expected number written in the suite.
  EXPECT_TRUE(kept.expect.registers[3]->unchanged);
  // For C the expected number sits one level deeper, in value, since an expectation carries the
  // unchanged flag beside it.
  EXPECT_EQ(kept.expect.registers[2]->value.offset, 6);
  ASSERT_TRUE(kept.expect.sp);
  EXPECT_TRUE(kept.expect.sp->unchanged);
  ASSERT_TRUE(kept.expect.ended);
  // Ending by return is accepted here because the case starts at the subroutine :max; the table
  // below has a row where it is refused for want of a start.
  EXPECT_EQ(*kept.expect.ended, CaseEnd::kReturn);
}

TEST(SuiteReader, ReadsACasesDescriptionAndWhetherItIsHidden) {
  Suite suite;
  std::string error;
  // Inside the raw string \n is two characters, so the JSON reader has to decode it. The expected
  // text further down is an ordinary literal with a real line break.
  ASSERT_TRUE(parse_suite(R"({"cases": [
      {"name": "offen", "description": "Größte Zahl\nzweite Zeile", "expect": {"sp": 1}},
      {"name": "verdeckt", "hidden": true, "expect": {"sp": 1}},
      {"name": "sichtbar", "hidden": false, "expect": {"sp": 1}}]})",
                          "s.json", &suite, &error))
      << error;
  EXPECT_EQ(suite.cases[0].description, "Größte Zahl\nzweite Zeile");
  EXPECT_FALSE(suite.cases[0].hidden);
  // A description that is left out reads as empty and is no error.
  EXPECT_EQ(suite.cases[1].description, "");
  // Hidden has to be asked for: the first case, without the key, and the third, with false, both
  // come out visible.
  EXPECT_TRUE(suite.cases[1].hidden);
  EXPECT_FALSE(suite.cases[2].hidden);
}

TEST(SuiteReader, ReadsAddressesWithOffsetsAndFloatsWithTolerances) {
  Suite suite;
  std::string error;
  // One case packs in the keys the example test does not look at: limits, random fill, floats with
  // tolerances, addresses with offsets, screen rows and an error code.
  ASSERT_TRUE(parse_suite(R"({"cases": [{"name": "n", "max_steps": 7,
      "setup": {"float_registers": {"FB": 1.5}, "random_fill": [{"at": 0, "length": 80, "seed": 3}]},
      "expect": {"float_registers": {"FA": {"value": 2.5, "tolerance": 0.01}, "FC": "unchanged"},
                 "memory": [{"at": ":data-4", "floats": [1e3], "tolerance": 0.5},
                            {"at": ":data+12", "ascending": 3}],
                 "screen_rows": {"24": "bottom   "}, "error_code": 3}}]})",
                          "s.json", &suite, &error))
      << error;
  const SuiteCase& one = suite.cases[0];
  EXPECT_EQ(one.max_steps, 7);
  // FB is the second float register, hence index 1; FA and FC below are 0 and 2.
  EXPECT_EQ(*one.setup.float_registers[1], 1.5);
  EXPECT_EQ(one.setup.random_fill[0].length, 80);
  // A float can be expected as an object with its own tolerance, in place of a bare number.
  EXPECT_EQ(one.expect.float_registers[0]->tolerance, 0.01);
  EXPECT_TRUE(one.expect.float_registers[2]->unchanged);
  // The address is printed back from its label and offset, so a lost sign or a wrong offset would
  // show here.
  EXPECT_EQ(address_words(one.expect.memory[0].at), ":data-4");
  // The second argument is added to the offset: 12 + 4 gives :data+16.
  EXPECT_EQ(address_words(one.expect.memory[1].at, 4), ":data+16");
  // For "ascending" the number is how many values to check; it ends up in count and is no value
  // itself.
  EXPECT_EQ(one.expect.memory[1].count, 3);
  // Trailing blanks of an expected row are dropped: "bottom   " becomes "bottom". Row 24 is the
  // last the screen has.
  EXPECT_EQ(one.expect.screen_rows[0], (std::pair<int, std::string>(24, "bottom")));
  // The suite gives only an error code, and the reader concludes from it that the run must end
  // with a machine error.
  EXPECT_EQ(*one.expect.ended, CaseEnd::kMachineError);
  EXPECT_EQ(one.expect.error_code, 3);
}

// One malformed suite and the message it must get. The text is passed to the parser directly, so
// it may hold bytes that are no valid UTF-8.
struct BadSuite {
  std::string name;
  std::string text;
  // Starts with line and column, both counted from 1.
  std::string error;  // the whole message, after "bad.json:"
};

void PrintTo(const BadSuite& c, std::ostream* os) {
  *os << c.name;
}

class BadSuiteTest : public ::testing::TestWithParam<BadSuite> {};

// Expects the whole message, so a change in wording, place or key order of any message has to be
// made in the table as well. The file name is the one handed to parse_suite.
TEST_P(BadSuiteTest, IsRefusedWithItsPlaceCaseAndKey) {
  Suite suite;
  std::string error;
  EXPECT_FALSE(parse_suite(GetParam().text, "bad.json", &suite, &error));
  EXPECT_EQ(error, "bad.json:" + GetParam().error);
}

// A case with this body, named "c", at line 1 column 12 of the document.
std::string one_case(const std::string& body) {
  // The case's opening brace stands at column 11 and the body starts at column 23. The columns in
  // the table follow from that: in "points": "2" the value comes ten characters later, at 33.
  return R"({"cases":[{"name":"c",)" + body + "}]}";
}

// Most places point at the offending value; a repeated member points at its second key, a trailing
// comma at the bracket behind it. Columns count characters, not bytes, so the ü in "Müller" takes
// one column and the value behind it is at 40, not 41. Limits are tried just beyond their edge:
// 256 for a byte, 81 characters in a row, row 25, and a four-byte integer at 1048574, where two
// bytes are left. Nested values fail at the 65th bracket. "0" and "00" name the same row, so they
// count as a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSuiteTest,
    ::testing::Values(
        BadSuite{"empty_file", "", "1:1: the document ends where a value should be"},
        BadSuite{"trailing_comma", "{\"cases\": [1,]}",
                 "1:14: cases: a comma with no element after it (a trailing comma before ']')"},
        BadSuite{"comment", "// suite\n{}", "1:1: expected a value, found '/'"},
        BadSuite{"unterminated_string", "{\"title\": \"x",
                 "1:13: title: the document ends inside a string"},
        BadSuite{"duplicate_key", "{\"title\": \"a\",\n \"title\": \"b\"}",
                 "2:2: the member \"title\" appears twice"},
        BadSuite{"text_after_the_document", "{} {}",
                 "1:4: unexpected text after the end of the document"},
        BadSuite{"too_deep", std::string(100, '[') + std::string(100, ']'),
                 "1:65: [0][0][0][0][0][0][0][0]...: values nested more than 64 deep"},
        BadSuite{"leading_zero", "{\"max_steps\": 012}",
                 "1:16: max_steps: a number may not start with 0"},
        BadSuite{"not_an_object", "[]", "1:1: expected an object, got an array"},
        BadSuite{"no_cases", "{\"title\": \"t\"}",
                 "1:1: cases: missing: a suite needs its list of cases"},
        BadSuite{"no_case_in_the_list", "{\"cases\": []}",
                 "1:11: cases: the list of cases is empty"},
        BadSuite{
            "unknown_suite_key", "{\"cases\": [], \"maxsteps\": 5}",
            "1:27: maxsteps: unknown key (expected title, description, max_steps, time_limit or "
            "cases)"},
        BadSuite{"case_without_name", "{\"cases\": [{\"points\": 1}]}",
                 "1:12: cases[0].name: missing: every case needs a name"},
        BadSuite{"case_without_expect", one_case("\"points\": 1"),
                 "1:11: case \"c\": expect: missing: a case needs results to check"},
        BadSuite{"two_cases_one_name",
                 R"({"cases":[{"name":"c","expect":{"sp":1}},{"name":"c","expect":{"sp":1}}]})",
                 "1:42: case \"c\": name: another case has the same name"},
        BadSuite{"unknown_case_key", one_case(R"("expected": {})"),
                 "1:35: case \"c\": expected: unknown key (expected name, description, hidden, "
                 "points, max_steps, time_limit, setup or expect)"},
        BadSuite{"hidden_as_text", one_case(R"("hidden": "yes", "expect": {"sp": 1})"),
                 "1:33: case \"c\": hidden: expected true or false, got a string"},
        BadSuite{"points_as_text", one_case(R"("points": "2", "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: expected a number, got a string"},
        BadSuite{"negative_points", one_case(R"("points": -1, "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: points cannot be negative"},
        BadSuite{"fractional_step_limit", one_case(R"("max_steps": 2.5, "expect": {"sp": 1})"),
                 "1:36: case \"c\": max_steps: expected a whole number, got 2.5"},
        BadSuite{"nothing_expected", one_case(R"("expect": {})"),
                 "1:33: case \"c\": expect: nothing to check"},
        BadSuite{"unknown_setup_key", one_case(R"("setup": {"stack": 1}, "expect": {"sp": 1})"),
                 "1:42: case \"c\": setup.stack: unknown key (expected registers, "
                 "float_registers, random_fill, memory or start)"},
        BadSuite{"register_i", one_case(R"("setup": {"registers": {"I": 1}}, "expect": {"sp": 1})"),
                 "1:52: case \"c\": setup.registers.I: no such register (they are A to H)"},
        BadSuite{"float_register_without_f",
                 one_case(R"("setup": {"float_registers": {"A": 1}}, "expect": {"sp": 1})"),
                 "1:58: case \"c\": setup.float_registers.A: no such float register (they are FA "
                 "to FH)"},
        BadSuite{"register_too_large",
                 one_case(R"("setup": {"registers": {"A": 4294967296}}, "expect": {"sp": 1})"),
                 "1:52: case \"c\": setup.registers.A: 4294967296 is outside "
                 "-2147483648..4294967295"},
        BadSuite{"register_as_text",
                 one_case(R"("setup": {"registers": {"A": "five"}}, "expect": {"sp": 1})"),
                 "1:52: case \"c\": setup.registers.A: expected a whole number or a label such as "
                 "\":list\", got \"five\""},
        BadSuite{
            "address_not_a_label",
            one_case(R"("setup": {"memory": [{"at": "data", "bytes": [1]}]}, "expect": {"sp": 1})"),
            "1:51: case \"c\": setup.memory[0].at: \"data\" is no address: write a number or a "
            "label such as \":data\" or \":data+8\""},
        BadSuite{"address_with_a_bad_offset",
                 one_case(R"("expect": {"memory": [{"at": ":data+x", "integers": [1]}]})"),
                 "1:52: case \"c\": expect.memory[0].at: \":data+x\" is no address: write a number "
                 "or a label such as \":data\" or \":data+8\""},
        BadSuite{"memory_without_values", one_case(R"("expect": {"memory": [{"at": 0}]})"),
                 "1:45: case \"c\": expect.memory[0]: say what to check: bytes, integers, floats, "
                 "string or ascending"},
        BadSuite{
            "memory_with_two_kinds",
            one_case(
                R"("setup": {"memory": [{"at": 0, "bytes": [1], "string": "a"}]}, "expect": {"sp": 1})"),
            "1:78: case \"c\": setup.memory[0]: give only one of bytes and string"},
        BadSuite{
            "ascending_in_setup",
            one_case(R"("setup": {"memory": [{"at": 0, "ascending": 3}]}, "expect": {"sp": 1})"),
            "1:67: case \"c\": setup.memory[0].ascending: unknown key (expected at, bytes, "
            "integers, floats or string)"},
        BadSuite{"byte_too_large",
                 one_case(R"("expect": {"memory": [{"at": 0, "bytes": [1, 256]}]})"),
                 "1:68: case \"c\": expect.memory[0].bytes[1]: 256 is outside -128..255"},
        BadSuite{"integer_as_text",
                 one_case(R"("expect": {"memory": [{"at": 0, "integers": ["1"]}]})"),
                 "1:68: case \"c\": expect.memory[0].integers[0]: expected a whole number, got a "
                 "string"},
        BadSuite{
            "tolerance_for_integers",
            one_case(R"("expect": {"memory": [{"at": 0, "integers": [1], "tolerance": 1}]})"),
            "1:85: case \"c\": expect.memory[0].tolerance: a tolerance belongs to floats only"},
        BadSuite{"memory_past_the_end",
                 one_case(R"("expect": {"memory": [{"at": 1048574, "integers": [1]}]})"),
                 "1:52: case \"c\": expect.memory[0]: runs past the end of memory (1048576 bytes)"},
        BadSuite{
            "random_fill_without_seed",
            one_case(R"("setup": {"random_fill": [{"at": 0, "length": 4}]}, "expect": {"sp": 1})"),
            "1:49: case \"c\": setup.random_fill[0]: missing seed: a random fill needs at, "
            "length and seed"},
        BadSuite{"unchanged_misspelt", one_case(R"("expect": {"registers": {"D": "unchaged"}})"),
                 "1:53: case \"c\": expect.registers.D: expected a whole number, a label or "
                 "\"unchanged\", got \"unchaged\""},
        BadSuite{
            "float_tolerance_negative",
            one_case(R"("expect": {"float_registers": {"FA": {"value": 1, "tolerance": -1}}})"),
            "1:86: case \"c\": expect.float_registers.FA.tolerance: cannot be negative"},
        BadSuite{"unknown_way_to_end", one_case(R"("expect": {"ended": "halt"})"),
                 "1:43: case \"c\": expect.ended: \"halt\" is no way to end (expected end, exit, "
                 "return, step_limit or machine_error)"},
        BadSuite{"return_without_a_subroutine", one_case(R"("expect": {"ended": "return"})"),
                 "1:43: case \"c\": expect.ended: only a case that starts at a subroutine "
                 "(setup.start) can end by return"},
        BadSuite{"error_code_with_end", one_case(R"("expect": {"ended": "end", "error_code": 3})"),
                 "1:64: case \"c\": expect.error_code: an error code needs ended "
                 "\"machine_error\""},
        BadSuite{"error_code_5", one_case(R"("expect": {"error_code": 5})"),
                 "1:48: case \"c\": expect.error_code: 5 is outside 1..4"},
        BadSuite{"screen_row_25", one_case(R"("expect": {"screen_rows": {"25": "x"}})"),
                 "1:56: case \"c\": expect.screen_rows.25: no such row (rows are 0 to 24)"},
        BadSuite{"screen_and_rows", one_case(R"("expect": {"screen": [], "screen_rows": {}})"),
                 "1:44: case \"c\": expect.screen: give either screen or screen_rows, not both"},
        BadSuite{"byte_order_mark", "\xEF\xBB\xBF{\"cases\": []}",
                 "1:1: the file starts with a byte-order mark (U+FEFF): save it as UTF-8 without "
                 "one"},
        BadSuite{"not_utf8",
                 "{\"title\": \"Gr\xC3\xB6\xC3\x9F"
                 "e\",\n \"cases\": [{\"name\": \"Andr\xE9\"}]}",
                 "2:26: the byte 0xE9 is no UTF-8 text: save the file as UTF-8 (an accented "
                 "letter saved in another encoding looks like this)"},
        BadSuite{"accented_letter_where_a_value_belongs", "{\"cases\": \xC3\xA9}",
                 "1:11: cases: expected a value, found '\xC3\xA9' (U+00E9)"},
        BadSuite{"columns_count_characters",
                 "{\"cases\":[{\"name\":\"M\xC3\xBCller\",\"expected\": {}}]}",
                 "1:40: case \"M\xC3\xBCller\": expected: unknown key (expected name, description, "
                 "hidden, points, max_steps, time_limit, setup or expect)"},
        BadSuite{"trailing_comma_in_a_case", one_case(R"("expect": {"registers": {"A": 1,}})"),
                 "1:55: case \"c\": expect.registers: a comma with no member after it (a trailing "
                 "comma before '}')"},
        BadSuite{"nan_points", one_case(R"("points": NaN, "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: expected a value, found 'N' (JSON has no NaN or "
                 "Infinity)"},
        BadSuite{"deep_nesting_in_a_case",
                 one_case("\"setup\": " + std::string(70, '[') + std::string(70, ']')),
                 "1:93: case \"c\": setup[0][0][0][0][0][0][0]...: values nested more than 64 "
                 "deep"},
        BadSuite{"number_too_large", one_case(R"("points": 1e400, "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: 1e400 is too large for a number"},
        BadSuite{"points_beyond_bounds", one_case(R"("points": 1e308, "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: 1e308 is more than 1,000,000, the most points a case "
                 "can give"},
        BadSuite{"points_too_fine", one_case(R"("points": 0.0001, "expect": {"sp": 1})"),
                 "1:33: case \"c\": points: 0.0001 has more than three decimals"},
        BadSuite{"whole_number_too_large",
                 one_case(R"("max_steps": 99999999999999999999, "expect": {"sp": 1})"),
                 "1:36: case \"c\": max_steps: 99999999999999999999 is outside 1..1000000000000"},
        BadSuite{"whole_number_with_exponent", one_case(R"("max_steps": 1e3, "expect": {"sp": 1})"),
                 "1:36: case \"c\": max_steps: expected a whole number, got 1e3"},
        BadSuite{"float_register_too_large",
                 one_case(R"("setup": {"float_registers": {"FA": 1e39}}, "expect": {"sp": 1})"),
                 "1:59: case \"c\": setup.float_registers.FA: 1e39 is too large for a float "
                 "(about 3.4e38 at most)"},
        BadSuite{"screen_row_twice",
                 one_case(R"("expect": {"screen_rows": {"0": "x", "00": "y"}})"),
                 "1:66: case \"c\": expect.screen_rows.00: row 0 is given twice: a row can be "
                 "expected to hold one text only"},
        BadSuite{
            "screen_text_not_ascii",
            one_case("\"expect\": {\"screen_rows\": {\"3\": \"Gr\xC3\xBC\xC3\x9F"
                     "e\"}}"),
            "1:55: case \"c\": expect.screen_rows.3: character 3 is '\xC3\xBC' (U+00FC), which "
            "the screen never shows: it shows printable ASCII characters only"},
        BadSuite{"screen_text_with_a_tab", one_case(R"("expect": {"screen": ["a\tb"]})"),
                 "1:45: case \"c\": expect.screen[0]: character 2 is a control character (U+0009), "
                 "which the screen never shows: it shows printable ASCII characters only"},
        BadSuite{"screen_row_too_long",
                 one_case("\"expect\": {\"screen\": [\"" + std::string(81, 'x') + "\"]}"),
                 "1:45: case \"c\": expect.screen[0]: a row holds 80 characters, not 81"}),
    [](const ::testing::TestParamInfo<BadSuite>& info) { return info.param.name; });

// The reason behind the path is the system's own text for a file that does not exist, and no line
// or column is given because nothing was read.
TEST(SuiteReader, NamesAFileThatCannotBeRead) {
  Suite suite;
  std::string error;
  EXPECT_FALSE(load_suite("/nonexistent/suite.json", &suite, &error));
  EXPECT_EQ(error, "/nonexistent/suite.json: No such file or directory");
}

TEST(SuiteReader, RefusesAFileTooLargeForASuiteInItsOwnWords) {
  // The 13 characters of the small suite and 5 * 1024 * 1024 blanks make the 5,242,893 bytes of
  // the message; the most allowed is 4 * 1024 * 1024. The list of cases is empty, which would be
  // refused too, so the message also shows that the size is checked first.
  const std::string path =
      write_temp_file("huge.json", "{\"cases\": []}" + std::string(5 * 1024 * 1024, ' '));
  Suite suite;
  std::string error;
  EXPECT_FALSE(load_suite(path, &suite, &error));
  EXPECT_EQ(error, path +
                       ": the suite holds 5,242,893 bytes and a suite file holds at most "
                       "4,194,304");
}

// Members are checked for duplicates in linear time: a suite with tens of thousands of members
// is read at once (a quadratic check took seconds), and a duplicate among them is still found.
TEST(JsonReader, FindsADuplicateAmongManyMembers) {
  // Each round adds one member and ends in a comma and a blank, so the text is left open for one
  // last member that decides whether the document is valid.
  std::string text = "{";
  for (int i = 0; i < 40000; ++i) text += "\"k" + std::to_string(i) + "\": 1, ";
  JsonValue value;
  std::string error;
  ASSERT_TRUE(parse_json(text + "\"end\": 0}", &value, &error)) << error;
  // The 40000 members of the loop and "end".
  EXPECT_EQ(value.members.size(), 40001u);
  // Now the last member repeats the final key of the loop, so the duplicate is found only after
  // all the others have been taken in.
  EXPECT_FALSE(parse_json(text + "\"k39999\": 0}", &value, &error));
  // The text is ASCII on a single line, so the repeated key starts one column past its length.
  EXPECT_EQ(error,
            "1:" + std::to_string(text.size() + 1) + ": the member \"k39999\" appears twice");
}

TEST(JsonReader, DecodesEscapesIntoUtf8) {
  JsonValue value;
  std::string error;
  // A raw string hands the backslashes to the parser as they stand; in an ordinary literal the
  // compiler would decode some of them first.
  ASSERT_TRUE(
      parse_json(R"(["a\"b\\c\/\n\t", "\u00e9\u20ac\ud83d\ude00", -0, 1e2])", &value, &error))
      << error;
  EXPECT_EQ(value.items[0].text, "a\"b\\c/\n\t");
  // The escapes become two, three and four bytes. The last two are a surrogate pair that must be
  // joined: D83D and DE00 give U+1F600, and decoding each half alone would leave invalid UTF-8.
  EXPECT_EQ(value.items[1].text, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A minus sign does not keep a number from being whole, not even in front of 0.
  EXPECT_TRUE(value.items[2].integral);
  // The way a number is written decides: 1e2 is 100 but has an exponent, so it does not count as
  // whole. This is why the suite reader refuses 1e3 for max_steps.
  EXPECT_FALSE(value.items[3].integral);
  EXPECT_EQ(value.items[3].number, 100);
}

}  // namespace
