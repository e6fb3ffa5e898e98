// A file's bytes become the editor's UTF-8 text exactly as the toolkit's own file reading makes
// them: the same characters, and the same notice when something was converted.
#include <gtest/gtest.h>
// Xlib, which the toolkit's headers bring in, defines macros that must follow the test framework.
#include <FL/Fl_Text_Buffer.H>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "assembler/ProgramFile.h"

namespace {

struct BytesCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const BytesCase& c, std::ostream* os) {
  *os << c.name;
}

// What the toolkit's file reading puts into a buffer for these bytes, and whether it converted.
std::string toolkit_text(const std::string& bytes, bool* converted) {
  char path[] = "/tmp/zib_eight_bit_XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  Fl_Text_Buffer buffer;
  buffer.transcoding_warning_action = nullptr;
  buffer.insertfile(path, 0);
  unlink(path);
  *converted = buffer.input_file_was_transcoded != 0;
  char* text = buffer.text();
  std::string result(text);
  std::free(text);
  return result;
}

class EightBitTextTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(EightBitTextTest, MatchesTheToolkitsOwnReading) {
  bool toolkit_converted = false;
  const std::string expected = toolkit_text(GetParam().bytes, &toolkit_converted);
  bool converted = false;
  EXPECT_EQ(utf8_from_file_text(GetParam().bytes, &converted), expected);
  EXPECT_EQ(converted, toolkit_converted);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EightBitTextTest,
    ::testing::Values(BytesCase{"Ascii", "load A #1\r\nend\n"},
                      BytesCase{"Utf8", "; caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\nend\n"},
                      BytesCase{"Latin1", "; caf\xe9 \xff\nend\n"},
                      // 0x80..0x9F are printable in code page 1252: the euro sign, curly quotes.
                      BytesCase{"CodePage1252", "; \x80 \x93quoted\x94 \x9f\n"},
                      BytesCase{"StrayContinuationBytes", "\xbf\xbf;\x80\x80\n"},
                      BytesCase{"SequenceCutByANewline", "; \xe2\x82\nend\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The toolkit drops a multi-byte sequence cut short by the end of the file; here its bytes stay,
// each as its code page 1252 character, so that saving loses nothing more than the conversion.
TEST(EightBitText, ASequenceCutByTheEndOfTheFileKeepsItsBytes) {
  bool converted = false;
  EXPECT_EQ(utf8_from_file_text("end\n\xe2\x82", &converted), "end\n\xc3\xa2\xe2\x80\x9a");
  EXPECT_TRUE(converted);
}

// The toolkit reads in chunks of 128 KiB and loses what follows a converted character at the end
// of a chunk; the whole file is converted here at once, so nothing is lost.
TEST(EightBitText, AConversionAtTheToolkitsChunkSizeLosesNothing) {
  const std::string bytes = std::string(131070, ';') + "\xc3\xa9\xe9\n";
  bool converted = false;
  EXPECT_EQ(utf8_from_file_text(bytes, &converted),
            std::string(131070, ';') + "\xc3\xa9\xc3\xa9\n");
  EXPECT_TRUE(converted);
}

}  // namespace
