// What the runner shows for graders beyond the run's result: memory dumps, the symbol table, the
// assembler's messages on success, the float registers' bit patterns and the screen's raw bytes.
#include <gtest/gtest.h>

#include <string>

#include "RunnerTestSupport.h"
#include "grading/JsonValue.h"
#include "runner/RunReport.h"

namespace {

// Assembled from address 10000: 42 fills 10000 to 10003, -3 fills 10004 to 10007, and "Hi" begins
// at :text, 10008. The run then stores 32, 7 and 65 at addresses 0, 2 and 3, leaving address 1
// zero, and loads 1.5 into a float register. The expected dumps, bits and addresses below all come
// from this layout, so a change here moves them.
const char kData[] =
    ":data\n#I 42\n#I -3\n:text\n.Hi\n"
    "load A #32\nbstore A 0\nload A #7\nbstore A 2\nload A #65\nbstore A 3\n"
    "fload A #1.5\nend\n";

// The text after the report's last standard line.
std::string after_report(const std::string& out) {
  // Takes the first "ended: " and cuts behind the end of its line. Without that marker, or without
  // a newline after it, find gives npos, npos + 1 wraps to 0 and the whole output comes back, so a
  // comparison then fails with everything on show.
  const size_t ended = out.find("ended: ");
  return out.substr(out.find('\n', ended) + 1);
}

TEST(RunDetails, DumpsMemoryInHexAndDecimalAtLabelsAndNumbers) {
  const std::string program = write_temp_file("data.zib", kData);
  // Three spellings of one option: the value as the next argument, joined with "=", and the short
  // form. The dumps must come out in the order they were asked for.
  const RunnerOutput output =
      run_runner({"--dump", ":data:8", "--dump=:text+1:2", "-d", "0:4", program});
  ASSERT_EQ(output.status, kStatusEnded) << output.err;
  // -3 is 0xfffffffd and is stored low byte first, hence fd ff ff ff. :text+1 is 10009, the "i" of
  // "Hi", 0x69 or 105.
  EXPECT_EQ(after_report(output.out),
            "memory at :data (10000), 8 bytes:\n"
            "   10000  2a 00 00 00 fd ff ff ff    42   0   0   0 253 255 255 255\n"
            "memory at :text+1 (10009), 2 bytes:\n"
            "   10009  69 00                     105   0\n"
            "memory at 0, 4 bytes:\n"
            "       0  20 00 07 41                32   0   7  65\n");
}

TEST(RunDetails, DumpsAtLabelsWithColonsInTheirNames) {
  // The length stands behind the last colon: ":a:b:2" is two bytes at the label :a:b.
  const std::string program = write_temp_file("colons.zib", ":a\n#B 1\n:a:b\n#B 2\n#B 3\nend\n");
  const RunnerOutput output = run_runner({"--dump", ":a:b:2", "--dump=:a:b+1:1", program});
  ASSERT_EQ(output.status, kStatusEnded) << output.err;
  // The decimals keep their column when a line is short: eight hex bytes take 23 characters, then
  // come three blanks and numbers three wide. Two bytes take 5, so 18 + 3 + 2 = 23 blanks stand
  // before the "2"; one byte takes 2, which makes 21 + 3 + 2 = 26.
  EXPECT_EQ(after_report(output.out),
            "memory at :a:b (10001), 2 bytes:\n"
            "   10001  02 03" +
                std::string(23, ' ') +
                "2   3\n"
                "memory at :a:b+1 (10002), 1 byte:\n"
                "   10002  03" +
                std::string(26, ' ') + "3\n");
}

TEST(RunDetails, ListsTheSymbolsInTheOrderTheProgramDefinesThem) {
  const RunnerOutput output =
      run_runner({"--symbols", write_temp_file("symbols.zib", ":b\n#I 1\n:a\nload A #1\nend\n")});
  EXPECT_EQ(after_report(output.out),
            "symbols:\n"
            "  :b                       10000\n"
            "  :a                       10004\n");
}

TEST(RunDetails, JsonHoldsMessagesBitsScreenBytesDumpsAndSymbols) {
  // A stray "#" is refused with a message, but the program still assembles and runs.
  const std::string program = write_temp_file("json.zib", std::string("#; stray\n") + kData);
  const RunnerOutput output = run_runner({"--json", "-s", "-d", ":data+4:4", "-d", "7:1", program});
  ASSERT_EQ(output.status, kStatusEnded) << output.err;
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(output.out, &report, &error)) << error << "\n" << output.out;
  const JsonValue& messages = *report.Find("messages");
  // Fatal on a wrong count, because the next line reads items[0].
  ASSERT_EQ(messages.items.size(), 1u);
  EXPECT_EQ(messages.items[0].text, "Error: Illegal constant instruction error.");
  // 1.5 as an IEEE single has sign 0, exponent 127 and the top fraction bit set, which gives
  // 0x3fc00000. FH is never loaded and still appears, with all eight digits.
  EXPECT_EQ(report.Find("float_register_bits")->Find("FA")->text, "0x3fc00000");
  EXPECT_EQ(report.Find("float_register_bits")->Find("FH")->text, "0x00000000");
  // A space, a zero byte and an unprintable byte stay apart, though the screen lines show the
  // first two as blanks.
  const JsonValue& screen_bytes = *report.Find("screen_bytes");
  // 25 rows of 80 bytes make the 2000 bytes of screen memory. The first row is four written bytes,
  // 8 hex digits, followed by 76 zero bytes, 152 digits.
  ASSERT_EQ(screen_bytes.items.size(), 25u);
  EXPECT_EQ(screen_bytes.items[0].text, "20000741" + std::string(152, '0'));
  EXPECT_EQ(report.Find("screen")->items[0].text, "  .A");
  const JsonValue& memory = *report.Find("memory");
  ASSERT_EQ(memory.items.size(), 2u);
  // A dump asked for by label keeps the text of the request in "at", with the resolved number in
  // "address"; one asked for by number, as 7 below, has an integer in "at".
  EXPECT_EQ(memory.items[0].Find("at")->text, ":data+4");
  EXPECT_EQ(memory.items[0].Find("address")->integer, 10004);
  EXPECT_EQ(memory.items[0].Find("hex")->text, "fdffffff");
  EXPECT_EQ(memory.items[0].Find("bytes")->items[0].integer, 253);
  EXPECT_EQ(memory.items[1].Find("at")->integer, 7);
  const JsonValue& symbols = *report.Find("symbols");
  ASSERT_EQ(symbols.items.size(), 2u);
  EXPECT_EQ(symbols.items[1].Find("label")->text, ":text");
  EXPECT_EQ(symbols.items[1].Find("address")->integer, 10008);
}

// The messages are an empty array when there are none, while a dump or symbol list that was not
// requested is left out altogether, so Find answers nullptr for it.
TEST(RunDetails, JsonWithoutDumpsOrSymbolsHasNeither) {
  const RunnerOutput output = run_runner({"--json", write_temp_file("plain.zib", "end\n")});
  JsonValue report;
  std::string error;
  ASSERT_TRUE(parse_json(output.out, &report, &error)) << error;
  EXPECT_EQ(report.Find("messages")->items.size(), 0u);
  EXPECT_EQ(report.Find("memory"), nullptr);
  EXPECT_EQ(report.Find("symbols"), nullptr);
}

// The err field is the complaint alone: the test adds the "zibrun: " in front and the newline
// behind.
struct DumpProblem {
  std::string name;
  std::string dump;
  std::string err;
};

void PrintTo(const DumpProblem& c, std::ostream* os) {
  *os << c.name;
}

class DumpProblemTest : public ::testing::TestWithParam<DumpProblem> {};

TEST_P(DumpProblemTest, IsACommandLineError) {
  const RunnerOutput output =
      run_runner({"--dump", GetParam().dump, write_temp_file("dump.zib", kData)});
  EXPECT_EQ(output.status, kStatusUsage);
  EXPECT_EQ(output.out, "");
  // Searches instead of comparing, so other text may surround the message, but the newline fixes
  // where the message ends.
  EXPECT_NE(output.err.find("zibrun: " + GetParam().err + "\n"), std::string::npos) << output.err;
}

// A range ends at address + length - 1: 1048570 + 8 - 1 = 1048577, past the last byte 1048575. A
// bare negative address is refused for its form, whereas :data-10001 is well formed and fails only
// once :data is known to be 10000, giving -1. The case names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Dumps, DumpProblemTest,
    ::testing::Values(
        DumpProblem{"no_length", ":data",
                    "--dump :data: write ADDRESS:LENGTH, e.g. 10000:16 or :data+8:4"},
        DumpProblem{"zero_length", "10000:0",
                    "--dump 10000:0: the length must be a number of bytes from 1 to 65536"},
        DumpProblem{"negative_address", "-4:4",
                    "--dump -4:4: the address must be a number or a label such as :data or "
                    ":data+8"},
        DumpProblem{"label_undefined", ":nothing+4:4",
                    "--dump :nothing+4:4: the program defines no label :nothing"},
        DumpProblem{"outside_memory", "1048570:8",
                    "--dump 1048570:8: 1048570..1048577 lies outside memory (0..1048575)"},
        DumpProblem{"label_before_memory", ":data-10001:1",
                    "--dump :data-10001:1: -1..-1 lies outside memory (0..1048575)"}),
    [](const ::testing::TestParamInfo<DumpProblem>& info) { return info.param.name; });

}  // namespace
