// Saving: a failed save keeps the text modified and the old file whole; a good save replaces the
// file in one step, keeping its permissions and a link that points to it.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Text_Buffer.H>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "EditorFixture.h"
#include "ui/editor/EditorWindow.h"

namespace {

constexpr const char* kOld = "; the old program\nend\n";

class SaveTest : public EditorTest {
 protected:
  // Opens prog.zib holding kOld and replaces its text by a longer one, not yet saved.
  void OpenAndChange(const std::string& name = "prog.zib") {
    write_file(Path(name), kOld);
    ModalAnswerer answerer({"OK"}, {Path(name)});
    Pick("&File/&Open File...");
    ASSERT_EQ(filename, Path(name));
    textbuf->text(new_text.c_str());
    ASSERT_EQ(changed, 1);
  }

  std::string new_text = std::string(20000, ';') + "\nend\n";
};

TEST_F(SaveTest, FailedSaveKeepsTheTextModifiedSoNewStillAsks) {
  OpenAndChange();
  {
    ModalAnswerer answerer;
    save_file(const_cast<char*>("/dev/full"));
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_NE(
        answerer.messages[0].find("Error writing to file '/dev/full':\nNo space left on device."),
        std::string::npos)
        << answerer.messages[0];
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Title(), "prog.zib (modified)");
  EXPECT_EQ(filename, Path("prog.zib"));
  // A device is written in place, never replaced by a file.
  struct stat info;
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  ModalAnswerer asks({"Cancel"});
  Pick("&File/&New File");
  ASSERT_EQ(asks.messages.size(), 1u);
  EXPECT_NE(asks.messages[0].find("The current file has not been saved."), std::string::npos);
  EXPECT_EQ(Text(), new_text);
}

// A write that fails half way (here the file-size limit, as a full disk would) leaves the
// previous file exactly as it was and no temporary file behind.
TEST_F(SaveTest, FailedWriteLeavesTheOldFileWhole) {
  OpenAndChange();
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ModalAnswerer answerer;
  Pick("&File/&Save File");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].find("Error writing to file '" + Path("prog.zib") +
                                      "':\nFile too large."),
            std::string::npos)
      << answerer.messages[0];
  EXPECT_EQ(read_file(Path("prog.zib")), kOld);
  EXPECT_EQ(list_folder(dir), std::vector<std::string>{"prog.zib"});
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Title(), "prog.zib (modified)");
}

TEST_F(SaveTest, SaveReplacesTheFileKeepingItsPermissions) {
  OpenAndChange();
  ASSERT_EQ(chmod(Path("prog.zib").c_str(), 0640), 0);
  Pick("&File/&Save File");
  EXPECT_EQ(read_file(Path("prog.zib")), new_text);
  struct stat info;
  ASSERT_EQ(stat(Path("prog.zib").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(list_folder(dir), std::vector<std::string>{"prog.zib"});
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Title(), "prog.zib");
}

TEST_F(SaveTest, SaveThroughALinkKeepsTheLink) {
  write_file(Path("prog.zib"), kOld);
  ASSERT_EQ(symlink("prog.zib", Path("link.zib").c_str()), 0);
  OpenAndChange("link.zib");
  Pick("&File/&Save File");
  struct stat info;
  ASSERT_EQ(lstat(Path("link.zib").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(read_file(Path("prog.zib")), new_text);
  std::vector<std::string> names = list_folder(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.zib", "prog.zib"}));
}

TEST_F(SaveTest, SaveToAPipeNobodyReadsFailsAtOnce) {
  OpenAndChange();
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
  ModalAnswerer answerer;
  save_file(&Path("pipe")[0]);
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].find("Error writing to file '" + Path("pipe") + "'"),
            std::string::npos);
  EXPECT_EQ(changed, 1);
  struct stat info;
  ASSERT_EQ(stat(Path("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SaveTest, SaveIntoAMissingFolderReportsTheSystemError) {
  Type("end\n");
  ModalAnswerer answerer({"OK", "Close"}, {Path("none/prog.zib")});
  Pick("&File/Save File &As...");
  EXPECT_TRUE(any_contains(answerer.messages, "Error writing to file '" + Path("none/prog.zib") +
                                                  "':\nNo such file or directory."));
  EXPECT_EQ(filename, std::string());
  EXPECT_EQ(Title(), "Untitled (modified)");
}

}  // namespace
