// The zoom the program starts with: the --zoom option, ZIB_ZOOM, the remembered choice, and
// otherwise the largest step at which the window fits the screen; never a step past the screen.
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "ScratchFolder.h"
#include "main/ProgramStart.h"
#include "main/SimulatorCommandLine.h"
#include "main/ZoomStart.h"
#include "ui/main_window/MainWindow.h"
#include "ui/zoom/Zoom.h"
#include "ui/zoom/ZoomFit.h"
#include "ui/zoom/ZoomPreference.h"

namespace {

// The area is the room the screen has for windows; the percent is the zoom expected for a window
// of 1420 by 700 at 100%.
struct FitCase {
  const char* name;
  int area_w, area_h;
  int percent;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class FittingZoomTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingZoomTest, LargestStepThatFitsTheWorkArea) {
  const FitCase& c = GetParam();
  EXPECT_EQ(fitting_zoom(c.area_w, c.area_h, 1420, 700), c.percent);
}

// On the laptop 90% needs 1278 by 630 and fits, while 100% needs 1420 of the 1366 pixels. Full HD
// has room for 125% (1775 by 875) but stays at 100, and so does 2839 by 1400, one pixel short of
// twice the window. On 3840 by 2100, 250% needs a width of 3550 and 300% would need 4260. Where
// even 75% (1065 by 525) does not fit, 75 is still the answer.
INSTANTIATE_TEST_SUITE_P(
    Screens, FittingZoomTest,
    ::testing::Values(FitCase{"Laptop1366x768", 1366, 738, 90},
                      FitCase{"ExactlyTheWindow", 1420, 700, 100},
                      FitCase{"FullHdStaysAt100", 1920, 1050, 100},
                      FitCase{"JustUnderTwiceStaysAt100", 2839, 1400, 100},
                      FitCase{"TwiceTheWindow", 2840, 1400, 200}, FitCase{"FourK", 3840, 2100, 250},
                      FitCase{"TooSmallForAnyStepTakesTheSmallest", 800, 600, 75},
                      FitCase{"LowScreen", 1920, 600, 75}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// `fits` is kept apart from `largest` because the smallest step, 75, is also the answer when no
// step fits.
struct StepCase {
  const char* name;
  int area_w, area_h;
  int largest;  // the largest step offered
  bool fits;    // whether the window fits at that step
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name << " (" << c.area_w << "x" << c.area_h << " -> " << c.largest << "%)";
}

class LargestFittingStepTest : public ::testing::TestWithParam<StepCase> {};

// The steps the keys offer: every step up to the largest at which the main window fits.
TEST_P(LargestFittingStepTest, StepsUpToTheLargestThatFitsAreOffered) {
  const StepCase& c = GetParam();
  EXPECT_EQ(largest_fitting_step(c.area_w, c.area_h, MainWindow::kWidth, MainWindow::kHeight),
            c.largest);
  // With `fits` false, each step is expected not to fit, even the 75 that largest_fitting_step
  // returned. Otherwise the steps up to `largest` must fit and those above it must not.
  for (int percent : Zoom::kSteps) {
    SCOPED_TRACE(percent);
    EXPECT_EQ(zoom_fits(percent, c.area_w, c.area_h, MainWindow::kWidth, MainWindow::kHeight),
              c.fits && percent <= c.largest);
  }
}

// With the window 1420 by 700 at 100%, 125% needs a width of 1775, so 1774 stops at 100. Unlike
// fitting_zoom, this takes the steps between 100 and 200: 1920 by 1050 gives 125. Both sides must
// fit: 2560 by 1410 has the height for 200% but not the width of 2840, hence 150.
INSTANTIATE_TEST_SUITE_P(
    Screens, LargestFittingStepTest,
    ::testing::Values(StepCase{"Laptop1366x768", 1366, 738, 90, true},
                      StepCase{"TestDisplay1600x1000", 1600, 1000, 100, true},
                      StepCase{"ExactlyTheWindow", 1420, 700, 100, true},
                      StepCase{"OnePixelShortOf125", 1774, 875, 100, true},
                      StepCase{"FullHd1920x1080", 1920, 1050, 125, true},
                      StepCase{"Wqhd2560x1440", 2560, 1410, 150, true},
                      StepCase{"FourK3840x2160", 3840, 2130, 250, true},
                      StepCase{"FiveK5120x2880", 5120, 2850, 300, true},
                      StepCase{"TooLowForAnyStepTakesTheSmallest", 1920, 500, 75, false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A percent of 0 means the text is no zoom. The text may be null, as getenv() returns for a
// variable that is not set.
struct ParseCase {
  const char* name;
  const char* text;
  int percent;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseZoomTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseZoomTest, OnlyStepsAreZooms) {
  EXPECT_EQ(parse_zoom(GetParam().text), GetParam().percent);
}

// 4294967396 is 2^32 + 100: cut to 32 bits it would become 100, a real step, so the number's range
// has to be checked before it is narrowed. One percent sign may follow the digits; the "x" in
// "100x" may not.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseZoomTest,
    ::testing::Values(ParseCase{"Plain", "150", 150}, ParseCase{"WithPercentSign", "75%", 75},
                      ParseCase{"Largest", "300", 300}, ParseCase{"NotAStep", "130", 0},
                      ParseCase{"Zero", "0", 0}, ParseCase{"Negative", "-100", 0},
                      ParseCase{"Trailing", "100x", 0}, ParseCase{"Empty", "", 0},
                      ParseCase{"Missing", nullptr, 0},
                      ParseCase{"HugeWrapsToNoStep", "4294967396", 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Here `args` starts with the program's name, as argv does, and is passed on without additions.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int percent;  // -1: the command line is refused
  std::string program;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << c.name;
}

class ZoomOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ZoomOptionTest, OptionIsReadWhereverItStands) {
  const OptionCase& c = GetParam();
  std::vector<const char*> argv;
  for (const std::string& s : c.args) argv.push_back(s.c_str());
  SimulatorOptions options;
  std::string error;
  const bool valid =
      parse_simulator_options(static_cast<int>(argv.size()), argv.data(), &options, &error);
  // A refusal must name the option and list the steps it takes. The options of a refused line are
  // not looked at.
  if (c.percent < 0) {
    EXPECT_FALSE(valid);
    EXPECT_NE(error.find("--zoom"), std::string::npos) << error;
    EXPECT_NE(error.find("75, 90, 100, 125, 150, 200, 250 or 300"), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(valid) << error;
  EXPECT_EQ(options.zoom, c.percent);
  EXPECT_EQ(options.program, c.program);
}

// The last --zoom wins even when the two are spelled differently. An empty value after the equals
// sign is refused like a missing one, not read as the 0 that stands for no option.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZoomOptionTest,
    ::testing::Values(
        OptionCase{"None", {"zib-cpu", "a.zib"}, 0, "a.zib"},
        OptionCase{"BeforeTheFile", {"zib-cpu", "--zoom", "200", "a.zib"}, 200, "a.zib"},
        OptionCase{"AfterTheFile", {"zib-cpu", "a.zib", "--zoom", "75"}, 75, "a.zib"},
        OptionCase{"WithEquals", {"zib-cpu", "--zoom=125%", "a.zib"}, 125, "a.zib"},
        OptionCase{"GivenTwiceTakesTheLast", {"zib-cpu", "--zoom", "200", "--zoom=75"}, 75, ""},
        OptionCase{"NotAStep", {"zib-cpu", "--zoom", "110"}, -1, ""},
        OptionCase{"ValueMissing", {"zib-cpu", "--zoom"}, -1, ""},
        OptionCase{"ValueEmpty", {"zib-cpu", "--zoom="}, -1, ""}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

class StartZoomTest : public ::testing::Test {
 protected:
  // Must be declared before `folder_`: members are initialised in order of declaration, and the
  // path is taken from this object.
  ScratchFolder scratch_{"zib-start-zoom"};
  std::filesystem::path folder_ = scratch_.path();
};

TEST_F(StartZoomTest, OptionThenEnvironmentThenRememberedThenFitting) {
  ZoomPreference remembered(folder_.string());
  // Each call adds one source of higher rank and leaves the lower ones in place, so a pass shows
  // which one wins: 90 fitting, 150 remembered, 250 from the environment, 200 from the option.
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 90), 90);
  remembered.Write(150);
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 90), 150);
  EXPECT_EQ(start_zoom(0, "250", remembered, 90), 250);
  EXPECT_EQ(start_zoom(200, "250", remembered, 90), 200);
}

TEST_F(StartZoomTest, EnvironmentValueThatIsNoStepIsReportedAndPassedOver) {
  ZoomPreference remembered(folder_.string());
  ::testing::internal::CaptureStderr();
  // The capture has to start before this call, which writes the complaint. Nothing has been
  // remembered, so passing over "huge" leads to the fitting 90.
  EXPECT_EQ(start_zoom(0, "huge", remembered, 90), 90);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("ZIB_ZOOM=huge"), std::string::npos);
}

TEST_F(StartZoomTest, RememberedValueThatIsNoStepIsNotUsed) {
  ZoomPreference remembered(folder_.string());
  remembered.Write(133);
  // A stored 133 reads as 0, the value for nothing remembered, so start_zoom goes on to the
  // fitting zoom.
  EXPECT_EQ(remembered.Read(), 0);
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 100), 100);
}

struct CapCase {
  const char* name;
  int asked;       // on the command line, 0 for none
  int remembered;  // 0 for none
  int opens_at;    // 0 for the largest step that fits the test display
};

void PrintTo(const CapCase& c, std::ostream* os) {
  *os << c.name << " (asked " << c.asked << ", remembered " << c.remembered << ")";
}

// The window as the program opens it, on the test display: a zoom too large for the screen is
// brought down to the largest step that fits it.
class StartZoomOnScreenTest : public SimulatorTest, public ::testing::WithParamInterface<CapCase> {
 protected:
  // ZIB_ZOOM ranks above the remembered zoom, so a value set by whoever runs the tests could
  // decide the result. It is taken out here and put back in TearDown.
  void SetUp() override {
    SimulatorTest::SetUp();
    const char* environment = std::getenv("ZIB_ZOOM");
    // Copied, because the pointer from getenv() may no longer hold the value after unsetenv().
    if (environment) saved_environment_ = environment;
    unsetenv("ZIB_ZOOM");
  }
  void TearDown() override {
    if (!saved_environment_.empty()) setenv("ZIB_ZOOM", saved_environment_.c_str(), 1);
    SimulatorTest::TearDown();
  }
  ScratchFolder scratch_{"zib-start-zoom-screen"};
  std::filesystem::path folder_ = scratch_.path();
  std::string saved_environment_;
};

TEST_P(StartZoomOnScreenTest, OpensNoLargerThanTheLargestStepThatFits) {
  const CapCase& c = GetParam();
  ZoomPreference remembered(folder_.string());
  if (c.remembered) remembered.Write(c.remembered);
  apply_start_zoom(window, c.asked, &remembered);
  pump_events();
  int x, y, w, h;
  Fl::screen_work_area(x, y, w, h);
  const int largest = largest_fitting_step(w, h, MainWindow::kWidth, MainWindow::kHeight);
  // The cases that expect a cap ask for 200 or more, so the display's own limit has to lie below
  // 200 for them to be capped.
  ASSERT_LT(largest, 200) << "the display is small enough to need a cap";
  EXPECT_EQ(window->program_zoom().percent(), c.opens_at ? c.opens_at : largest);
  EXPECT_LE(window->w(), w);
  EXPECT_LE(window->h(), h);
  EXPECT_EQ(remembered.Read(), c.remembered) << "the choice made on a larger screen is kept";
}

// In AskedOverRemembered the 200 is chosen first and then capped, so the window opens at the
// largest step and not at the remembered 75. The last case shows that the cap does not raise a
// zoom: 75 stays 75.
INSTANTIATE_TEST_SUITE_P(Choices, StartZoomOnScreenTest,
                         ::testing::Values(CapCase{"AskedOnTheCommandLine", 300, 0, 0},
                                           CapCase{"Remembered", 0, 250, 0},
                                           CapCase{"AskedOverRemembered", 200, 75, 0},
                                           CapCase{"SmallerStepIsTakenAsAsked", 75, 250, 75}),
                         [](const ::testing::TestParamInfo<CapCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
