// An alert about a very long path fits the screen: the path is shortened in the middle and broken
// into lines, so the alert's button stays within reach and the system's reason in view.
#include <gtest/gtest.h>
// Xlib, which the toolkit's headers bring in, defines macros that must follow the test framework.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"

namespace {

// The width of the widest line of an alert's text, in the alert's font.
int widest_line(const std::string& message) {
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  std::istringstream lines(message);
  int widest = 0;
  for (std::string line; std::getline(lines, line);) {
    const int width = static_cast<int>(fl_width(line.c_str()));
    if (width > widest) widest = width;
  }
  return widest;
}

TEST_F(EditorTest, AnAlertAboutAFiveThousandCharacterPathFitsTheScreen) {
  const std::string path = dir + "/" + std::string(5000, 'p') + ".zib";
  Type("end\n");
  std::vector<std::string> alerts;
  {
    ModalAnswerer answerer({"OK", "Close"}, {path});
    Pick("&File/Save File &As...");
    alerts = answerer.messages;
  }
  ASSERT_FALSE(alerts.empty());
  const std::string& alert = alerts.back();
  EXPECT_NE(alert.find("File name too long."), std::string::npos) << alert;
  EXPECT_NE(alert.find("file '" + dir + "/pppp"), std::string::npos) << alert;
  EXPECT_LT(widest_line(alert), Fl::w()) << alert;
  EXPECT_LE(widest_line(alert), 1200) << alert;
}

}  // namespace
