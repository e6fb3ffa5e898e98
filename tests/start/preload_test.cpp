// Loading a source file named on the command line into the editor's text at start.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GuiTestSupport.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

class PreloadTest : public SimulatorTest {
 protected:
  void TearDown() override {
    for (const std::string& path : files_) std::remove(path.c_str());
    SimulatorTest::TearDown();
  }

  std::string write_file(const std::string& content) {
    char path[] = "/tmp/zib_preload_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }

  // Preloads through the command line and returns the alerts it showed.
  std::vector<std::string> preload(std::vector<std::string> arguments) {
    ModalAnswerer answerer;
    std::vector<char*> argv = {const_cast<char*>("zib-cpu")};
    for (std::string& a : arguments) argv.push_back(a.data());
    preload_from_command_line(window, static_cast<int>(argv.size()), argv.data());
    pump_events();
    return answerer.messages;
  }

  std::string loaded_text() {
    char* text = textbuf->text();
    std::string result(text);
    free(text);
    return result;
  }

 private:
  std::vector<std::string> files_;
};

constexpr const char* kTooLong = "Zib source program is too long to be loaded.";

// Lines of 99 characters plus a newline: each line is one chunk.
std::string text_of_length(size_t length) {
  std::string text;
  while (text.size() < length) text += (text.size() % 100 == 99) ? '\n' : 'x';
  return text;
}

}  // namespace

TEST_F(PreloadTest, SmallProgramLoadsWholeMarksTheTextChangedAndEnablesAssemble) {
  const std::string source = "; hello\nload A #1\nend\n";
  EXPECT_TRUE(preload({write_file(source)}).empty());
  EXPECT_EQ(loaded_text(), source);
  EXPECT_EQ(changed, 1);
  EXPECT_STREQ(filename, "");
  EXPECT_TRUE(window->assemble_button->active());
  EXPECT_FALSE(window->execute_button->active());
}

TEST_F(PreloadTest, EmptyFileLoadsNothingYetEnablesAssemble) {
  EXPECT_TRUE(preload({write_file("")}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(window->assemble_button->active());
}

TEST_F(PreloadTest, TextOneShorterThanTheLimitLoadsWholeWithoutAlert) {
  const std::string source = text_of_length(999998);
  EXPECT_TRUE(preload({write_file(source)}).empty());
  EXPECT_EQ(loaded_text().size(), 999998u);
  EXPECT_EQ(loaded_text(), source);
}

TEST_F(PreloadTest, TextAtTheLimitIsCutAtTheLastChunkThatFitWithOneAlert) {
  const std::string source = text_of_length(999999);
  std::vector<std::string> alerts = preload({write_file(source)});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], kTooLong);
  // The last chunk (characters 999,900 to 999,998) no longer fits; everything before it loads.
  EXPECT_EQ(loaded_text(), source.substr(0, 999900));
  EXPECT_TRUE(window->assemble_button->active());
}

TEST_F(PreloadTest, FarTooLongFileAlertsOnlyOnce) {
  std::vector<std::string> alerts = preload({write_file(text_of_length(1500000))});
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_LT(loaded_text().size(), 999999u);
}

TEST_F(PreloadTest, LongLineArrivesInChunksAndLoadsUnchanged) {
  const std::string source = std::string(600, 'a') + "\nend\n";
  EXPECT_TRUE(preload({write_file(source)}).empty());
  EXPECT_EQ(loaded_text(), source);
}

TEST_F(PreloadTest, MissingPathLoadsNothingSilentlyAndLeavesAssembleInactive) {
  EXPECT_TRUE(preload({"/nonexistent/zib/prog.zib"}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_FALSE(window->assemble_button->active());
}

TEST_F(PreloadTest, DirectoryLoadsNothingAndNeverCrashes) {
  EXPECT_TRUE(preload({"/tmp"}).empty());
  EXPECT_EQ(loaded_text(), "");
}

TEST_F(PreloadTest, BinaryFileLoadsWithoutCrash) {
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  EXPECT_TRUE(preload({write_file(binary)}).empty());
  EXPECT_TRUE(window->assemble_button->active());
  EXPECT_LE(loaded_text().size(), binary.size());
}

TEST_F(PreloadTest, OnlyTheFirstArgumentIsLookedAt) {
  const std::string first = write_file("end\n");
  const std::string second = write_file("load A #2\nend\n");
  EXPECT_TRUE(preload({first, second, "--whatever"}).empty());
  EXPECT_EQ(loaded_text(), "end\n");
}

TEST_F(PreloadTest, NoArgumentStartsWithAnEmptySource) {
  EXPECT_TRUE(preload({}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_FALSE(window->assemble_button->active());
}
