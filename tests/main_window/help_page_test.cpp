// The help page lists the machine's checks from the machine's own table of checks.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Help_Dialog.H>
#include <unistd.h>

#include <climits>
#include <string>

#include "GuiTestSupport.h"
#include "machine/MachineCheck.h"
#include "ui/main_window/HelpPage.h"
#include "ui/main_window/MainWindow.h"

namespace {

// The simulator started in the folder that holds the help page.
class HelpPageTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(ZIB_SOURCE_DIR "/data"), 0);
    ASSERT_NE(load_help_page(window->help_dialog), nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_), 0);
    SimulatorTest::TearDown();
  }
  char previous_[PATH_MAX] = "";
};

TEST_F(HelpPageTest, WhenSomethingGoesWrongListsEveryCheckWithItsCause) {
  const char* shown = window->help_dialog->value();
  ASSERT_NE(shown, nullptr);
  const std::string page = shown;
  const size_t section = page.find("When something goes wrong</font>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_EQ(page.find("<!-- machine checks -->"), std::string::npos);
  for (const MachineCheckInfo& info : machine_checks) {
    const std::string row = "<tr><td>" + machine_check_pattern(info, "<i>", "</i>") + "</td><td>" +
                            std::to_string(info.code) + "</td><td>" + info.cause + "</td></tr>";
    EXPECT_NE(page.find(row, section), std::string::npos) << row;
  }
  EXPECT_NE(page.find("Memory read outside memory: address <i>n</i>"), std::string::npos);
  EXPECT_NE(page.find("Program counter outside the program (<i>first</i>..<i>last</i>)"),
            std::string::npos);
}

}  // namespace
