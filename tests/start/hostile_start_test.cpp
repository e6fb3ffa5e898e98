// The window started on paths that are not what they seem: each start-up returns at once with an
// alert that gives the path and the reason, and the window then works with an empty, untitled
// editor.
#include <gtest/gtest.h>
// Xlib, which the toolkit's headers bring in, defines macros that must follow the test framework.
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "HostileFiles.h"
#include "MainWindowParts.h"
#include "PermissionOverride.h"
#include "main/ProgramStart.h"
#include "ui/editor/EditorWindow.h"
#include "ui/main_window/MainWindow.h"

namespace {

class HostileStartTest : public SimulatorTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    char pattern[] = "/tmp/zib_hostile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    SimulatorTest::TearDown();
  }
  std::string folder_;
};

TEST_P(HostileStartTest, AlertsAtOnceAndStartsWithAnEmptyUntitledEditor) {
  const HostileCase& c = GetParam();
  const std::string path = make_hostile_file(c.kind, folder_);
  std::vector<std::string> alerts;
  {
    // Root reads any file: the unreadable one is tried without that power.
    WithoutPermissionOverride as_a_user;
    ModalAnswerer answerer;
    HangWatchdog watchdog("starting the window on " + path, 20);
    std::string argument = path;
    char* argv[] = {const_cast<char*>("zib-cpu"), &argument[0]};
    preload_from_command_line(window, 2, argv);
    pump_events();
    alerts = answerer.messages;
  }
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("'" + path + "':"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[0].find(c.reason + "."), std::string::npos) << alerts[0];

  EXPECT_EQ(window->editor_window()->buffer()->length(), 0);
  EXPECT_EQ(window->editor_window()->file_name(), "");
  EXPECT_FALSE(window->editor_window()->modified());
  EXPECT_FALSE(parts(window).assemble_button->active());

  // The window answers: "Edit" shows the empty, untitled editor, and typing marks it modified.
  click(parts(window).edit_button);
  ASSERT_TRUE(pump_until([&] { return window->editor_window()->shown(); }));
  EXPECT_STREQ(window->editor_window()->label(), "Untitled");
  window->editor_window()->buffer()->insert(0, "end\n");
  pump_events();
  EXPECT_STREQ(window->editor_window()->label(), "Untitled (modified)");
  EXPECT_TRUE(parts(window).assemble_button->active());
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileStartTest, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
