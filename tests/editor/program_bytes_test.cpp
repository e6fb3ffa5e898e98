// One reading of a program's bytes: the window and zibrun assemble exactly the same memory from
// the same file, whatever its encoding; a byte-order mark is read past and written back only where
// there was one; and an Open that fails leaves the open document as it was.
#include <gtest/gtest.h>
// Xlib, which the toolkit's headers bring in, defines macros that must follow the test framework.
#include <FL/Fl_Text_Buffer.H>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "HostileFiles.h"
#include "machine/CPU.h"
#include "runner/HeadlessRunner.h"
#include "runner/SourceFile.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

struct BytesCase {
  const char* name;
  std::string bytes;
  std::string text;  // the first string's bytes in memory, from address 10000
};

void PrintTo(const BytesCase& c, std::ostream* out) {
  *out << c.name;
}

// A string, then a label whose address every later instruction depends on.
std::string program(const std::string& text, const std::string& line_end = "\n") {
  return ":text" + line_end + "." + text + line_end + ":after" + line_end + "load A #:after" +
         line_end + "end" + line_end;
}

class ProgramBytesTest : public EditorTest, public ::testing::WithParamInterface<BytesCase> {
 protected:
  std::vector<unsigned char> WindowMemory(const std::string& path) {
    ModalAnswerer answerer({"OK"}, {path});
    Pick("&File/&Open File...");
    EXPECT_EQ(editor->file_name(), path);
    ModalAnswerer no_alert;
    Pick("&Assemble/Assemble...");
    EXPECT_EQ(no_alert.messages, std::vector<std::string>{});
    return std::vector<unsigned char>(window->machine()->memory,
                                      window->machine()->memory + CPU::kMemorySize);
  }
};

TEST_P(ProgramBytesTest, WindowAndRunnerAssembleTheSameMemory) {
  const std::string path = Path("program.zib");
  write_file(path, GetParam().bytes);

  const SourceFileResult file = read_source_file(path);
  ASSERT_TRUE(file.ok) << file.problem;
  HeadlessRunner runner;
  ASSERT_TRUE(runner.Assemble(file.text));
  const std::vector<unsigned char> from_runner(runner.cpu().memory,
                                               runner.cpu().memory + CPU::kMemorySize);
  const std::vector<unsigned char> from_window = WindowMemory(path);

  EXPECT_TRUE(from_window == from_runner);
  EXPECT_EQ(window->machine()->program_start, runner.cpu().program_start);
  const std::string& text = GetParam().text;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&from_runner[10000]), text.size() + 1),
            text + std::string(1, '\0'));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramBytesTest,
    ::testing::Values(
        BytesCase{"Utf8", program("caf\xC3\xA9"), "caf\xC3\xA9"},
        BytesCase{"Latin1", program("caf\xE9"), "caf\xC3\xA9"},
        BytesCase{"CodePage1252Quotes", program("\x93hi\x94 \x80"),
                  "\xE2\x80\x9Chi\xE2\x80\x9D \xE2\x82\xAC"},
        BytesCase{"MixedUtf8AndLatin1", program("\xC3\xA9t\xE9"), "\xC3\xA9t\xC3\xA9"},
        BytesCase{"StrayContinuationByte", program("a\xBF"), "a\xC2\xBF"},
        BytesCase{"OverlongSlash", program("\xC0\xAF"), "\xC3\x80\xC2\xAF"},
        BytesCase{"EncodedSurrogate", program("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        BytesCase{"SequenceCutByALineEnd", program("\xE2\x82"), "\xC3\xA2\xE2\x80\x9A"},
        BytesCase{"CarriageReturnsOnly", program("caf\xE9", "\r"), "caf\xC3\xA9"},
        BytesCase{"ByteOrderMark", "\xEF\xBB\xBF" + program("caf\xC3\xA9"), "caf\xC3\xA9"}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

struct MarkCase {
  const char* name;
  std::string prefix;  // before the program text in the file
};

void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

class ByteOrderMarkSaveTest : public EditorTest, public ::testing::WithParamInterface<MarkCase> {};

// The mark is no character of the program: the editor does not show it, and Save puts it back
// only in a file that had one.
TEST_P(ByteOrderMarkSaveTest, SaveKeepsTheFilesOwnMarkOnly) {
  const std::string path = Path("marked.zib");
  write_file(path, GetParam().prefix + "end\n");
  {
    ModalAnswerer answerer({"OK"}, {path});
    Pick("&File/&Open File...");
  }
  ASSERT_EQ(Text(), "end\n");
  editor->buffer()->insert(0, "; sum\n");
  Pick("&File/&Save File");
  EXPECT_EQ(read_file(path), GetParam().prefix + "; sum\nend\n");
}

INSTANTIATE_TEST_SUITE_P(Files, ByteOrderMarkSaveTest,
                         ::testing::Values(MarkCase{"WithMark", "\xEF\xBB\xBF"},
                                           MarkCase{"WithoutMark", ""}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                           return std::string(info.param.name);
                         });

class FailedOpenTest : public EditorTest, public ::testing::WithParamInterface<HostileCase> {};

// A saved document is open; Open names something that cannot be read: the alert says why, and
// the document stays: its text, its name, and Save still writing to it.
TEST_P(FailedOpenTest, KeepsTheOpenDocument) {
  const std::string saved = Path("saved.zib");
  write_file(saved, "; mine\nend\n");
  {
    ModalAnswerer answerer({"OK"}, {saved});
    Pick("&File/&Open File...");
  }
  ASSERT_EQ(editor->file_name(), saved);
  const std::string hostile = make_hostile_file(GetParam().kind, dir);
  std::vector<std::string> alerts;
  {
    HangWatchdog watchdog("opening " + hostile, 20);
    ModalAnswerer answerer({"OK"}, {hostile});
    Pick("&File/&Open File...");
    alerts = answerer.messages;
  }
  ASSERT_FALSE(alerts.empty());
  EXPECT_TRUE(any_contains(alerts, GetParam().reason)) << alerts.back();
  EXPECT_EQ(Text(), "; mine\nend\n");
  EXPECT_EQ(editor->file_name(), saved);
  EXPECT_EQ(Title(), "saved.zib");
  editor->buffer()->insert(0, ";\n");
  Pick("&File/&Save File");
  EXPECT_EQ(read_file(saved), ";\n; mine\nend\n");
}

std::vector<HostileCase> openable_as_root_cases() {
  // Root reads the unreadable file, so it is left out here.
  std::vector<HostileCase> cases;
  for (const HostileCase& c : hostile_cases())
    if (c.kind != Hostile::kUnreadable) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedOpenTest, ::testing::ValuesIn(openable_as_root_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
