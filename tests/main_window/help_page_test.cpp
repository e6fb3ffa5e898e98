// The help page lists the machine's checks from the machine's own table of checks, in the page
// the build writes, in the checked-in page and in the help window alike; every entry of its
// contents leads to a section, and its table of keys names the keys the tooltips name.
#include <gtest/gtest.h>
// Xlib, which the toolkit and X headers bring in, defines macros that must follow the
// test framework.
#include <FL/Fl_Button.H>
#include <FL/Fl_Repeat_Button.H>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "ScratchFolder.h"
#include "SlipPrograms.h"
#include "display/HelpPageChecks.h"
#include "machine/MachineCheck.h"
#include "ui/main_window/HelpPage.h"
#include "ui/main_window/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/SourceView.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The table row the page gives a check.
std::string check_row(const MachineCheckInfo& info) {
  return "<tr><td>" + machine_check_pattern(info, "<i>", "</i>") + "</td><td>" +
         std::to_string(info.code) + "</td><td>" + info.cause + "</td></tr>";
}

// The simulator started in the folder that holds the help page.
class HelpPageTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(ZIB_SOURCE_DIR "/data"), 0);
    ASSERT_NE(load_help_page(parts(window).help_window), nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_), 0);
    SimulatorTest::TearDown();
  }
  std::string Page() const { return parts(window).help_window->Page(); }
  char previous_[PATH_MAX] = "";
};

TEST_F(HelpPageTest, WhenSomethingGoesWrongListsEveryCheckWithItsCause) {
  const std::string page = Page();
  const size_t section = page.find("When something goes wrong</font>");
  ASSERT_NE(section, std::string::npos);
  for (const MachineCheckInfo& info : machine_checks) {
    const std::string row = check_row(info);
    EXPECT_NE(page.find(row, section), std::string::npos) << row;
  }
  EXPECT_NE(page.find("Memory read outside memory: address <i>n</i>"), std::string::npos);
  EXPECT_NE(page.find("Program counter outside the program (<i>first</i>..<i>last</i>)"),
            std::string::npos);
}

// The help page's table of warnings gives each slip's warning in the assembler's own words. The
// source text a warning quotes is the student's, not the message's: the table quotes one example
// of it ("x"), and any quote matches it.
TEST_F(HelpPageTest, AssemblerMessagesShowEverySlipsWarning) {
  const std::regex quoted("\"[^\"]*\"");
  const std::string page =
      std::regex_replace(std::regex_replace(Page(), std::regex("\\s+"), " "), quoted, "\"...\"");
  const size_t section = page.find("<h3>Assembler messages</h3>");
  ASSERT_NE(section, std::string::npos);
  const size_t section_end = page.find("<h2>", section);
  for (const SlipProgram& slip : slip_programs()) {
    const std::string warning = std::regex_replace(slip.warnings.front(), quoted, "\"...\"");
    const std::string row =
        "<tr><td>" + std::regex_replace(warning, std::regex("\\(line \\d+\\)"), "(line <i>n</i>)") +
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

void PrintTo(const KeyedControl& c, std::ostream* os) {
  *os << c.name;
}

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
        KeyedControl{"Execute", [](MainWindow* m) { return parts(m).execute_button; },
                     "<b>Execute</b>"},
        KeyedControl{"Stop", [](MainWindow* m) { return parts(m).stop_button; }, "<b>Stop</b>"},
        KeyedControl{"Resume", [](MainWindow* m) { return parts(m).resume_button; },
                     "<b>Resume</b>"},
        KeyedControl{"Step", [](MainWindow* m) { return parts(m).step_button; }, "<b>Step</b>"},
        KeyedControl{"Reset", [](MainWindow* m) { return parts(m).reset_button; }, "<b>Reset</b>"},
        KeyedControl{"Back", [](MainWindow* m) { return parts(m).back_button; }, "<b>Back</b>"},
        KeyedControl{"Assemble", [](MainWindow* m) { return parts(m).assemble_button; },
                     "<b>Assemble</b>"},
        KeyedControl{"Listing", [](MainWindow* m) { return parts(m).source_view; },
                     "<b>breakpoint</b>"}),
    [](const ::testing::TestParamInfo<KeyedControl>& info) { return info.param.name; });

// The help window shows the page the build writes, whether it found the checked-in page or the
// built one.
TEST_F(HelpPageTest, TheHelpWindowShowsTheBuiltPage) {
  const std::string built = read_file(ZIB_BUILT_HELP_PAGE);
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(Page(), built) << "found in " << ZIB_SOURCE_DIR "/data";
  ASSERT_EQ(chdir(std::filesystem::path(ZIB_BUILT_HELP_PAGE).parent_path().c_str()), 0);
  ASSERT_NE(load_help_page(parts(window).help_window), nullptr);
  EXPECT_EQ(Page(), built) << "found beside the built page";
  EXPECT_STREQ(parts(window).help_window->label(), "Zib CPU Help");
}

// The page the build writes, installs and puts beside the program: its table holds a row for
// every check, in the machine's words, and nothing else.
TEST(BuiltHelpPageTest, ListsEveryCheckInTheMachinesWords) {
  const std::string page = read_file(ZIB_BUILT_HELP_PAGE);
  const size_t start = page.find(kMachineChecksStart);
  const size_t end = page.find(kMachineChecksEnd);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string table = page.substr(start, end - start);
  for (const MachineCheckInfo& info : machine_checks) {
    EXPECT_NE(table.find(check_row(info)), std::string::npos) << check_row(info);
    EXPECT_NE(table.find(info.words), std::string::npos) << info.words;
  }
  const std::regex row("<tr>");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(table.begin(), table.end(), row), std::sregex_iterator()),
      kMachineCheckCount);
}

// The README links the checked-in page as the list of every check: it must be the built page.
TEST(BuiltHelpPageTest, TheCheckedInPageIsTheBuiltPage) {
  EXPECT_TRUE(read_file(ZIB_SOURCE_DIR "/data/zib_cpu_help.html") == read_file(ZIB_BUILT_HELP_PAGE))
      << "data/zib_cpu_help.html is behind the machine's checks; bring it up to date with\n  "
      << ZIB_WRITE_HELP_PAGE << " data/zib_cpu_help.html data/zib_cpu_help.html";
}

// Filling the table of checks into a page.
struct FillCase {
  const char* name;
  const char* page;
  bool filled;  // else the page is refused and left as it was
};
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.name;
}

class FillChecksTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillChecksTest, RowsStandBetweenTheMarkers) {
  const FillCase& c = GetParam();
  bool ok = !c.filled;
  const std::string result = with_machine_checks(c.page, &ok);
  EXPECT_EQ(ok, c.filled);
  if (!c.filled) {
    EXPECT_EQ(result, c.page);
    return;
  }
  const std::string expected = std::string("<table>\n") + kMachineChecksStart + "\n" +
                               machine_check_rows() + kMachineChecksEnd + "\n</table>\n";
  EXPECT_EQ(result, expected);
  EXPECT_EQ(with_machine_checks(result), result) << "filling a filled page changes nothing";
}

const FillCase kFillCases[] = {
    {"EmptyTable", "<table>\n<!-- machine checks -->\n<!-- end of machine checks -->\n</table>\n",
     true},
    {"OutdatedRows",
     "<table>\n<!-- machine checks -->\n<tr><td>Old words</td><td>1</td><td>x</td></tr>\n"
     "<!-- end of machine checks -->\n</table>\n",
     true},
    {"NoEndMarker", "<table>\n<!-- machine checks -->\n</table>\n", false},
    {"EndBeforeStart", "<!-- end of machine checks -->\n<!-- machine checks -->\n", false},
    {"NoMarkers", "<table>\n</table>\n", false},
};

INSTANTIATE_TEST_SUITE_P(Pages, FillChecksTest, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                           return std::string(info.param.name);
                         });

// The build's page writer fails, writing nothing, for a page whose table it cannot find: the
// build stops instead of shipping a page without its checks.
class WritePageTest : public ::testing::Test {
 protected:
  // Runs the writer on a page with the given text; its exit status.
  int Write(const std::string& text) {
    std::ofstream(folder_ / "page.html", std::ios::binary) << text;
    const std::string command = std::string("'") + ZIB_WRITE_HELP_PAGE + "' '" +
                                (folder_ / "page.html").string() + "' '" + Finished() +
                                "' 2> /dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Finished() const { return (folder_ / "finished.html").string(); }
  ScratchFolder scratch_{"zib-help"};
  std::filesystem::path folder_ = scratch_.path();
};

TEST_F(WritePageTest, APageWithTheTableIsWrittenFilled) {
  const std::string page = kFillCases[0].page;
  EXPECT_EQ(Write(page), 0);
  EXPECT_EQ(read_file(Finished()), with_machine_checks(page));
}

TEST_F(WritePageTest, APageWithoutTheTableIsRefused) {
  EXPECT_NE(Write("<table>\n<!-- machine checks -->\n</table>\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(Finished()));
}

}  // namespace
