// Loading a source file named on the command line into the editor's text at start.
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

class PreloadTest : public SimulatorTest {
 public:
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

  std::string editor_title() {
    const char* label = window->editor_window()->label();
    return label ? label : "";
  }

  std::string loaded_text() {
    char* text = window->editor_window()->buffer()->text();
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

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(PreloadTest, AProgramOpensAsTheDocumentUnmodifiedUnderItsName) {
  const std::string source = "; hello\nload A #1\nend\n";
  const std::string path = write_file(source);
  EXPECT_TRUE(preload({path}).empty());
  EXPECT_EQ(loaded_text(), source);
  EXPECT_FALSE(window->editor_window()->modified());
  EXPECT_EQ(window->editor_window()->file_name(), path);
  EXPECT_EQ(editor_title(), path.substr(path.rfind('/') + 1));
  // The main window names it too, whether the editor is shown or not.
  EXPECT_EQ(std::string(window->label()), path.substr(path.rfind('/') + 1) + " - Zib CPU");
  EXPECT_TRUE(parts(window).assemble_button->active());
  EXPECT_FALSE(parts(window).execute_button->active());
}

TEST_F(PreloadTest, EmptyFileLoadsNothingYetEnablesAssemble) {
  const std::string path = write_file("");
  EXPECT_TRUE(preload({path}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_FALSE(window->editor_window()->modified());
  EXPECT_EQ(window->editor_window()->file_name(), path);
  EXPECT_TRUE(parts(window).assemble_button->active());
}

TEST_F(PreloadTest, TextOneShorterThanTheLimitLoadsWholeWithoutAlert) {
  const std::string source = text_of_length(999998);
  EXPECT_TRUE(preload({write_file(source)}).empty());
  EXPECT_EQ(loaded_text().size(), 999998u);
  EXPECT_TRUE(loaded_text() == source);
}

// A cut text must never become the document that Save writes back over the whole file, so
// nothing of a longer file is loaded, and the alert says why.
TEST_F(PreloadTest, TextAtTheLimitIsNotLoadedAndTheAlertSaysWhy) {
  const std::string path = write_file(text_of_length(999999));
  std::vector<std::string> alerts = preload({path});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rfind(kTooLong, 0), 0u) << alerts[0];
  EXPECT_TRUE(contains(alerts[0], "'" + path +
                                      "': Too long: it holds 999,999 characters and a "
                                      "program holds at most 999,998.\nNothing of it was loaded."))
      << alerts[0];
  EXPECT_EQ(loaded_text().size(), 0u);
  EXPECT_EQ(window->editor_window()->file_name(), "");
  EXPECT_EQ(editor_title(), "Untitled");
  EXPECT_FALSE(parts(window).assemble_button->active());
}

TEST_F(PreloadTest, FarTooLongFileAlertsOnlyOnce) {
  std::vector<std::string> alerts = preload({write_file(text_of_length(1500000))});
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(loaded_text().size(), 0u);
}

TEST_F(PreloadTest, LongLineLoadsUnchanged) {
  const std::string source = std::string(600, 'a') + "\nend\n";
  EXPECT_TRUE(preload({write_file(source)}).empty());
  EXPECT_EQ(loaded_text(), source);
}

struct UnopenableCase {
  const char* name;
  std::string path;
  std::string alert;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
  *os << c.name;
}

class PreloadUnopenableTest : public PreloadTest,
                              public ::testing::WithParamInterface<UnopenableCase> {};

// The path and the system's reason, and the window as it starts without a file.
TEST_P(PreloadUnopenableTest, AlertsWithThePathAndTheReasonAndStartsEmpty) {
  const UnopenableCase& c = GetParam();
  std::vector<std::string> alerts = preload({c.path});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], c.alert);
  EXPECT_EQ(loaded_text(), "");
  EXPECT_EQ(window->editor_window()->file_name(), "");
  EXPECT_EQ(editor_title(), "Untitled");
  EXPECT_FALSE(parts(window).assemble_button->active());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PreloadUnopenableTest,
    ::testing::Values(UnopenableCase{"Missing", "/nonexistent/zib/prog.zib",
                                     "Error reading from file '/nonexistent/zib/prog.zib':\n"
                                     "No such file or directory."},
                      UnopenableCase{
                          "Directory", "/tmp",
                          "Error reading from file '/tmp':\nNot a regular file (a directory)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero byte would cut the text short, and Save would then write the rest of the file away.
TEST_F(PreloadTest, AFileWithAZeroByteIsRefused) {
  const std::string path = write_file(std::string("load A #1\n\0end\n", 15));
  std::vector<std::string> alerts = preload({path});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0],
            "Error reading from file '" + path + "':\nNot a text file (byte 10 is a zero byte).");
  EXPECT_EQ(loaded_text(), "");
  EXPECT_EQ(window->editor_window()->file_name(), "");
}

TEST_F(PreloadTest, TheProgramIsFoundAmongTheOptions) {
  const std::string program = write_file("end\n");
  EXPECT_TRUE(preload({"--zoom", "150", program, "--setup=suite.json:one"}).empty());
  EXPECT_EQ(loaded_text(), "end\n");
  EXPECT_EQ(window->editor_window()->file_name(), program);
}

// The simulator ends with a usage error before its window on such a command line; the window
// never takes one of the files named there.
TEST_F(PreloadTest, ACommandLineTheSimulatorRefusesOpensNothing) {
  const std::string first = write_file("end\n");
  const std::string second = write_file("load A #2\nend\n");
  EXPECT_TRUE(preload({first, second}).empty());
  EXPECT_TRUE(preload({first, "--whatever"}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_EQ(editor_title(), "Untitled");
}

TEST_F(PreloadTest, NoArgumentStartsWithAnEmptySource) {
  EXPECT_TRUE(preload({}).empty());
  EXPECT_EQ(loaded_text(), "");
  EXPECT_EQ(editor_title(), "Untitled");
  EXPECT_FALSE(parts(window).assemble_button->active());
}
