// The zoom the program starts with: the --zoom option, ZIB_ZOOM, the remembered choice, and
// otherwise the largest step at which the window fits the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/ZoomStart.h"
#include "ui/zoom/ZoomPreference.h"

namespace {

struct FitCase {
  const char* name;
  int area_w, area_h;
  int percent;
};

class FittingZoomTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingZoomTest, LargestStepThatFitsTheWorkArea) {
  const FitCase& c = GetParam();
  EXPECT_EQ(fitting_zoom(c.area_w, c.area_h, 1420, 700), c.percent);
}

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

struct ParseCase {
  const char* name;
  const char* text;
  int percent;
};

class ParseZoomTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseZoomTest, OnlyStepsAreZooms) {
  EXPECT_EQ(parse_zoom(GetParam().text), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseZoomTest,
    ::testing::Values(ParseCase{"Plain", "150", 150}, ParseCase{"WithPercentSign", "75%", 75},
                      ParseCase{"Largest", "300", 300}, ParseCase{"NotAStep", "130", 0},
                      ParseCase{"Zero", "0", 0}, ParseCase{"Negative", "-100", 0},
                      ParseCase{"Trailing", "100x", 0}, ParseCase{"Empty", "", 0},
                      ParseCase{"Missing", nullptr, 0},
                      ParseCase{"HugeWrapsToNoStep", "4294967396", 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int percent;
  std::vector<std::string> rest;
};

class ZoomOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ZoomOptionTest, OptionIsTakenOutOfTheArguments) {
  const OptionCase& c = GetParam();
  std::vector<std::string> storage = c.args;
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(storage.size());
  EXPECT_EQ(take_zoom_option(&argc, argv.data()), c.percent);
  std::vector<std::string> rest(argv.begin(), argv.begin() + argc);
  EXPECT_EQ(rest, c.rest);
  EXPECT_EQ(argv[argc], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZoomOptionTest,
    ::testing::Values(
        OptionCase{"None", {"zib-cpu", "a.zib"}, 0, {"zib-cpu", "a.zib"}},
        OptionCase{
            "BeforeTheFile", {"zib-cpu", "--zoom", "200", "a.zib"}, 200, {"zib-cpu", "a.zib"}},
        OptionCase{"AfterTheFile", {"zib-cpu", "a.zib", "--zoom", "75"}, 75, {"zib-cpu", "a.zib"}},
        OptionCase{"WithEquals", {"zib-cpu", "--zoom=125%", "a.zib"}, 125, {"zib-cpu", "a.zib"}},
        OptionCase{"NotAStep", {"zib-cpu", "--zoom", "110"}, -1, {"zib-cpu"}},
        OptionCase{"ValueMissing", {"zib-cpu", "--zoom"}, -1, {"zib-cpu"}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

class StartZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("zib-start-zoom-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(StartZoomTest, OptionThenEnvironmentThenRememberedThenFitting) {
  ZoomPreference remembered(folder_.string());
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 90), 90);
  remembered.Write(150);
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 90), 150);
  EXPECT_EQ(start_zoom(0, "250", remembered, 90), 250);
  EXPECT_EQ(start_zoom(200, "250", remembered, 90), 200);
}

TEST_F(StartZoomTest, EnvironmentValueThatIsNoStepIsReportedAndPassedOver) {
  ZoomPreference remembered(folder_.string());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_zoom(0, "huge", remembered, 90), 90);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("ZIB_ZOOM=huge"), std::string::npos);
}

TEST_F(StartZoomTest, RememberedValueThatIsNoStepIsNotUsed) {
  ZoomPreference remembered(folder_.string());
  remembered.Write(133);
  EXPECT_EQ(remembered.Read(), 0);
  EXPECT_EQ(start_zoom(0, nullptr, remembered, 100), 100);
}

}  // namespace
