// Files that are not tidy text, and paths longer than any fixed field: each opens, saves and
// assembles without harm, and a path is always used whole. (A file holding a zero byte is no
// text and is refused; see the file commands' tests.)
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Text_Buffer.H>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"

namespace {

struct BadFile {
  const char* name;
  std::string bytes;
  bool saved_unchanged;  // saving writes back exactly the bytes that were opened
  // Text of an alert that opening shows, or "" for none.
  const char* open_alert = "";
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class BadInputTest : public EditorTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadInputTest, OpensSavesAndAssemblesWithoutHarm) {
  const BadFile& c = GetParam();
  std::string path = Path("input.zib");
  write_file(path, c.bytes);
  {
    ModalAnswerer answerer({"OK", "Close"}, {path});
    Pick("&File/&Open File...");
    ASSERT_FALSE(answerer.messages.empty());
    if (*c.open_alert) {
      EXPECT_TRUE(any_contains(answerer.messages, c.open_alert));
    } else {
      EXPECT_EQ(answerer.messages.size(), 1u) << answerer.messages.back();
    }
  }
  EXPECT_EQ(editor->file_name(), path);
  EXPECT_EQ(Title(), "input.zib");
  std::string opened = Text();

  std::string copy = Path("copy.zib");
  {
    ModalAnswerer answerer({"OK"}, {copy});
    Pick("&File/Save File &As...");
    EXPECT_EQ(answerer.messages.size(), 1u) << "no alert";
  }
  EXPECT_EQ(read_file(copy), opened);
  if (c.saved_unchanged) {
    EXPECT_EQ(read_file(copy), c.bytes);
  }
  EXPECT_FALSE(editor->modified());

  ModalAnswerer closes_alerts;
  Pick("&Assemble/Assemble...");
  EXPECT_EQ(editor->file_name(), copy.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadFile{"VeryLongLine", ";" + std::string(300000, 'x') + "\nend\n", true},
        BadFile{"NoFinalNewline", "load A #1\nend", true},
        BadFile{"CrLfLineEnds", "load A #1\r\nbstore A 0\r\nend\r\n", true},
        // The toolkit's buffer holds UTF-8: it converts the 8-bit characters and says so.
        BadFile{"EightBitCharacters", ".caf\xe9 \xff\x80\nload A #1\nend\n", false,
                "UTF-8 transcoding"},
        BadFile{"Empty", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A path of exactly `length` characters below the test's folder, its folders created.
std::string long_path(const std::string& dir, size_t length, const std::string& name) {
  std::string path = dir;
  while (path.size() + 1 + 60 + 1 + name.size() <= length) {
    path += "/" + std::string(60, 'd');
    mkdir(path.c_str(), 0755);
  }
  std::string filler(length - path.size() - 1 - name.size(), 'f');
  return path + "/" + filler + name;
}

TEST_F(EditorTest, APathOf300CharactersIsOpenedAndSavedWhole) {
  std::string path = long_path(dir, 300, "prog.zib");
  ASSERT_EQ(path.size(), 300u);
  write_file(path, "end\n");
  {
    ModalAnswerer answerer({"OK"}, {path});
    Pick("&File/&Open File...");
  }
  EXPECT_EQ(editor->file_name(), path);
  EXPECT_EQ(Text(), "end\n");

  Type("; more\n");
  Pick("&File/&Save File");
  EXPECT_EQ(read_file(path), "; more\nend\n");
  EXPECT_FALSE(editor->modified());

  std::string other = long_path(dir, 300, "other.zib");
  ASSERT_EQ(other.size(), 300u);
  {
    ModalAnswerer answerer({"OK"}, {other});
    Pick("&File/Save File &As...");
  }
  EXPECT_EQ(read_file(other), "; more\nend\n");
  EXPECT_EQ(editor->file_name(), other);

  ModalAnswerer closes_alerts;
  Pick("&Assemble/Assemble...");
  EXPECT_TRUE(closes_alerts.messages.empty());
}

// The system refuses such a path; the alert says so, with the path shortened in the middle so
// that the reason stays in view.
TEST_F(EditorTest, APathTooLongForTheSystemIsReportedNotCut) {
  std::string path = dir + "/" + std::string(5000, 'p') + ".zib";
  Type("end\n");
  struct Attempt {
    const char* item;
    std::vector<std::string> answers;
  };
  // The failed save leaves the text modified, so the open asks first.
  const Attempt attempts[] = {{"&File/Save File &As...", {"OK", "Close"}},
                              {"&File/&Open File...", {"Discard", "OK", "Close"}}};
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.item);
    ModalAnswerer answerer(attempt.answers, {path});
    Pick(attempt.item);
    EXPECT_TRUE(any_contains(answerer.messages, "File name too long."));
    EXPECT_TRUE(any_contains(answerer.messages, "file '" + dir + "/pppp"));
    EXPECT_EQ(editor->file_name(), std::string());
    EXPECT_FALSE(file_exists(path));
  }
}

}  // namespace
