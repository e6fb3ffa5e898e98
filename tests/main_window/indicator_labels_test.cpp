// The lights' labels GT, EQ, LT, ERR and EXEC are drawn at the size of the window's other small
// text at 100%, each readable in its own row beside its light.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "MainWindowParts.h"
#include "ui/main_window/MainWindow.h"

namespace {

struct Light {
  const char* name;
  std::function<Fl_Box*(MainWindow*)> box;
  int room;  // pixels to the right of the light up to the next one on its row
};
void PrintTo(const Light& c, std::ostream* os) {
  *os << c.name;
}

class IndicatorLabelTest : public SimulatorTest, public ::testing::WithParamInterface<Light> {};

TEST_P(IndicatorLabelTest, TheLabelIsReadableBesideItsLight) {
  const Light& light = GetParam();
  const Fl_Box* box = light.box(window);
  EXPECT_EQ(box->labelsize(), 10);
  // The label's light ink in the light's row, to the right of the light.
  const int x = box->x() + box->w() + 1;
  const int w = light.room - 2;
  const std::vector<unsigned char> pixels = read_pixels(window, x, box->y(), w, box->h());
  int top = -1, bottom = -1, right = -1;
  for (int y = 0; y < box->h(); ++y) {
    for (int i = 0; i < w; ++i) {
      const unsigned char* p = &pixels[3 * (y * w + i)];
      if (p[0] < 150 || p[1] < 150 || p[2] < 150) continue;
      if (top < 0) top = y;
      bottom = y;
      if (i > right) right = i;
    }
  }
  ASSERT_GE(top, 0) << "no label drawn";
  EXPECT_GE(bottom - top + 1, 7) << "letters of 5 pixels were too small to read";
  EXPECT_LT(right, w - 1) << "the label runs into the next light";
}

INSTANTIATE_TEST_SUITE_P(
    Lights, IndicatorLabelTest,
    ::testing::Values(Light{"GT", [](MainWindow* m) { return parts(m).gt_box; }, 30},
                      Light{"EQ", [](MainWindow* m) { return parts(m).eq_box; }, 30},
                      Light{"LT", [](MainWindow* m) { return parts(m).lt_box; }, 20},
                      Light{"ERR", [](MainWindow* m) { return parts(m).err_box; }, 30},
                      Light{"EXEC", [](MainWindow* m) { return parts(m).exec_box; }, 70}),
    [](const ::testing::TestParamInfo<Light>& info) { return std::string(info.param.name); });

}  // namespace
