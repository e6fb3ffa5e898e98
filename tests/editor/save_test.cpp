// Saving: a failed save keeps the text modified and the old file whole; a good save replaces the
// file in one step, keeping its permissions and a link that points to it.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Text_Buffer.H>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include "EditorFixture.h"
#include "PermissionOverride.h"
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
    ASSERT_EQ(editor->file_name(), Path(name));
    editor->buffer()->text(new_text.c_str());
    ASSERT_TRUE(editor->modified());
  }

  std::string new_text = std::string(20000, ';') + "\nend\n";
};

TEST_F(SaveTest, FailedSaveKeepsTheTextModifiedSoNewStillAsks) {
  OpenAndChange();
  {
    ModalAnswerer answerer;
    editor->SaveFile("/dev/full");
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_NE(
        answerer.messages[0].find("Error writing to file '/dev/full':\nNo space left on device."),
        std::string::npos)
        << answerer.messages[0];
  }
  EXPECT_TRUE(editor->modified());
  EXPECT_EQ(Title(), "prog.zib (modified)");
  EXPECT_EQ(editor->file_name(), Path("prog.zib"));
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
  EXPECT_TRUE(editor->modified());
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
  EXPECT_FALSE(editor->modified());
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
  editor->SaveFile(Path("pipe"));
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].find("Error writing to file '" + Path("pipe") + "'"),
            std::string::npos);
  EXPECT_TRUE(editor->modified());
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
  EXPECT_EQ(editor->file_name(), std::string());
  EXPECT_EQ(Title(), "Untitled (modified)");
}

// A folder the user may not write, holding a file they may: no file can be made beside it, so the
// file is overwritten in place, with its old text copied to the cache folder meanwhile.
class ReadOnlyFolderSaveTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    const char* cache = std::getenv("XDG_CACHE_HOME");
    had_cache_ = cache != nullptr;
    if (cache) old_cache_ = cache;
    setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    mkdir(Path("locked").c_str(), 0755);
    OpenAndChange("locked/prog.zib");
    chmod(Path("locked").c_str(), 0555);
  }
  void TearDown() override {
    chmod(Path("locked").c_str(), 0755);
    if (had_cache_) {
      setenv("XDG_CACHE_HOME", old_cache_.c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    SaveTest::TearDown();
  }

  // Whether the folder really refuses a new file, as it does to the user saving.
  bool FolderRefusesNewFiles() {
    const int fd = open(Path("locked/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return true;
    close(fd);
    unlink(Path("locked/probe").c_str());
    return false;
  }

  std::string Copies() const { return Path("cache") + "/zib-cpu"; }

 private:
  bool had_cache_ = false;
  std::string old_cache_;
};

TEST_F(ReadOnlyFolderSaveTest, SavesInPlaceAndLeavesNoCopyBehind) {
  {
    // Root may write anywhere: the save is made without that power, as a user makes it.
    WithoutPermissionOverride as_a_user;
    ASSERT_TRUE(FolderRefusesNewFiles());
    ModalAnswerer answerer;
    Pick("&File/&Save File");
    EXPECT_TRUE(answerer.messages.empty()) << answerer.messages[0];
  }
  EXPECT_EQ(read_file(Path("locked/prog.zib")), new_text);
  EXPECT_EQ(list_folder(Path("locked")), std::vector<std::string>{"prog.zib"});
  EXPECT_EQ(list_folder(Copies()), std::vector<std::string>{});
  EXPECT_FALSE(editor->modified());
  EXPECT_EQ(Title(), "prog.zib");
}

// The write in place fails half way (here the file-size limit, as a full disk would), which left
// the file a mix of new and old text: the old text is written back from the copy, so the file is
// as it was, no copy is left behind, and the alert says the save failed.
TEST_F(ReadOnlyFolderSaveTest, AFailedWriteInPlaceGivesTheFileItsTextBack) {
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> messages;
  {
    WithoutPermissionOverride as_a_user;
    ASSERT_TRUE(FolderRefusesNewFiles());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ModalAnswerer answerer;
    Pick("&File/&Save File");
    setrlimit(RLIMIT_FSIZE, &old_limit);
    messages = answerer.messages;
  }
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(read_file(Path("locked/prog.zib")), kOld);
  EXPECT_EQ(list_folder(Copies()), std::vector<std::string>{});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Error writing to file '" + Path("locked/prog.zib") + "':\nFile too large.");
  EXPECT_TRUE(editor->modified());
  EXPECT_EQ(Title(), "prog.zib (modified)");
}

}  // namespace
