// The help page lists the machine's checks from the machine's own table of checks, every entry of
// its contents leads to a section, and its table of keys names the keys the tooltips name.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Button.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Repeat_Button.H>
#include <unistd.h>

#include <climits>
#include <functional>
#include <regex>
#include <string>

#include "GuiTestSupport.h"
#include "SlipPrograms.h"
#include "machine/MachineCheck.h"
#include "ui/main_window/HelpPage.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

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
  std::string Page() const {
    const char* shown = window->help_dialog->value();
    return shown ? shown : "";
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

// The help page's table of warnings gives each slip's warning in the assembler's own words.
TEST_F(HelpPageTest, AssemblerMessagesShowEverySlipsWarning) {
  const std::string page = std::regex_replace(Page(), std::regex("\\s+"), " ");
  const size_t section = page.find("<h3>Assembler messages</h3>");
  ASSERT_NE(section, std::string::npos);
  const size_t section_end = page.find("<h2>", section);
  for (const SlipProgram& slip : slip_programs()) {
    const std::string row = "<tr><td>" +
                            std::regex_replace(slip.warnings.front(), std::regex("\\(line \\d+\\)"),
                                               "(line <i>n</i>)") +
                            "</td>";
    const size_t found = page.find(row, section);
    EXPECT_LT(found, section_end) << row;
  }
}

TEST_F(HelpPageTest, EveryEntryOfTheContentsLeadsToASection) {
  const std::string page = Page();
  const size_t end = page.find("</ol>");
  ASSERT_NE(end, std::string::npos);
  const std::string contents = page.substr(0, end);
  const std::regex link("<a href=\"#([a-z]+)\">");
  int entries = 0;
  for (std::sregex_iterator it(contents.begin(), contents.end(), link), last; it != last; ++it) {
    ++entries;
    const std::string section = "<h2><a name=\"" + (*it)[1].str() + "\">";
    EXPECT_NE(page.find(section), std::string::npos) << (*it)[1].str();
  }
  EXPECT_EQ(entries, 12);
  EXPECT_NE(contents.find("<a href=\"#debugging\">Debugging</a>"), std::string::npos);
}

// A control whose tooltip names keys, and the word that the help's row of each key holds.
struct KeyedControl {
  const char* name;
  std::function<Fl_Widget*(MainWindow*)> widget;
  const char* word;
};

class HelpKeysTest : public HelpPageTest, public ::testing::WithParamInterface<KeyedControl> {};

TEST_P(HelpKeysTest, TheTableOfKeysNamesEachKeyOfTheTooltip) {
  const KeyedControl& control = GetParam();
  const char* tip = control.widget(window)->tooltip();
  ASSERT_NE(tip, nullptr);
  const std::string tooltip = tip;
  const std::string page = Page();
  const size_t table = page.find("<a name=\"keys\">");
  ASSERT_NE(table, std::string::npos);
  const std::regex key("(Ctrl\\+)?(Shift\\+)?F[0-9]+");
  int keys = 0;
  for (std::sregex_iterator it(tooltip.begin(), tooltip.end(), key), last; it != last; ++it) {
    ++keys;
    const size_t row = page.find("<tr><td><b>" + it->str() + "</b></td>", table);
    ASSERT_NE(row, std::string::npos) << it->str();
    const std::string text = page.substr(row, page.find("</tr>", row) - row);
    EXPECT_NE(text.find(control.word), std::string::npos) << it->str() << ": " << text;
  }
  EXPECT_GT(keys, 0) << tooltip;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HelpKeysTest,
    ::testing::Values(
        KeyedControl{"Execute", [](MainWindow* m) { return m->execute_button; }, "<b>Execute</b>"},
        KeyedControl{"Stop", [](MainWindow* m) { return m->stop_button; }, "<b>Stop</b>"},
        KeyedControl{"Resume", [](MainWindow* m) { return m->resume_button; }, "<b>Resume</b>"},
        KeyedControl{"Step", [](MainWindow* m) { return m->step_button; }, "<b>Step</b>"},
        KeyedControl{"Reset", [](MainWindow* m) { return m->reset_button; }, "<b>Reset</b>"},
        KeyedControl{"Back", [](MainWindow* m) { return m->back_button; }, "<b>Back</b>"},
        KeyedControl{"Assemble", [](MainWindow* m) { return m->assemble_button; },
                     "<b>Assemble</b>"},
        KeyedControl{"Listing", [](MainWindow* m) { return m->source_view; }, "<b>breakpoint</b>"}),
    [](const ::testing::TestParamInfo<KeyedControl>& info) { return info.param.name; });

}  // namespace
