// The Delay field and its roller: the word "Delay" is drawn above the roller where it can be read,
// and the field shows the whole delay it took, however long, at every zoom.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Roller.H>
#include <FL/fl_draw.H>

#include <ostream>
#include <string>
#include <vector>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/DelayField.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

// Pixels of a rectangle of the window much lighter than the window's dark grey: a label's ink.
int light_pixels(MainWindow* window, int x, int y, int w, int h) {
  const std::vector<unsigned char> pixels = read_pixels(window, x, y, w, h);
  int light = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (pixels[i] > 150 && pixels[i + 1] > 150 && pixels[i + 2] > 150) ++light;
  return light;
}

class DelayFieldTest : public DebuggingTest {
 protected:
  // Types text into the field, replacing what it held, and moves the focus on as a click
  // elsewhere does.
  void TypeDelay(const std::string& text) {
    DelayField* field = parts(window).delay_input;
    Fl::focus(field);
    field->value("");
    for (char c : text) Key(static_cast<unsigned char>(c), 0, field);
    Fl::focus(parts(window).memory_region);
    pump_events();
  }
  // Whether the field's text, at the size it is drawn, fits inside the field whole and is
  // drawn from its first character.
  void ExpectShownWhole() {
    DelayField* field = parts(window).delay_input;
    window->redraw();
    pump_events();
    fl_font(field->textfont(), field->textsize());
    const double text_width = fl_width(field->value());
    EXPECT_LE(text_width, field->w() - Fl::box_dw(field->box()) - 6)
        << "at text size " << field->textsize();
    // The digits' ink, black on the field's white, spans the whole text and stays off the
    // field's inner edges: no digit is cut off.
    const int inner_x = field->x() + Fl::box_dx(field->box());
    const int inner_y = field->y() + Fl::box_dy(field->box());
    const int inner_w = field->w() - Fl::box_dw(field->box());
    const int inner_h = field->h() - Fl::box_dh(field->box());
    const std::vector<unsigned char> pixels =
        read_pixels(window, inner_x, inner_y, inner_w, inner_h);
    int left = -1, right = -1;
    for (int y = 0; y < inner_h; ++y) {
      for (int x = 0; x < inner_w; ++x) {
        const unsigned char* p = &pixels[3 * (y * inner_w + x)];
        if (p[0] > 100 || p[1] > 100 || p[2] > 100) continue;
        if (left < 0 || x < left) left = x;
        if (x > right) right = x;
      }
    }
    ASSERT_GE(left, 0) << "no digits drawn";
    EXPECT_GT(left, 0) << "cut off at the left";
    EXPECT_LT(right, inner_w - 1) << "cut off at the right";
    EXPECT_GE(right - left + 1, text_width - 4) << "only part of the number shows";
  }
};

TEST_F(DelayFieldTest, TheWordDelayStandsAboveTheRollerInReadableSize) {
  const Fl_Roller* roller = parts(window).delay_roller;
  ASSERT_STREQ(roller->label(), "Delay");
  EXPECT_GE(roller->labelsize(), 10);
  int label_w = 0, label_h = 0;
  fl_font(roller->labelfont(), roller->labelsize());
  fl_measure(roller->label(), label_w, label_h);
  // The label's ink lies between the top of the window's bar of fields and the roller, clear of
  // the roller and of the field below it.
  EXPECT_GT(light_pixels(window, roller->x(), roller->y() - label_h, roller->w(), label_h), 20);
  EXPECT_EQ(parts(window).delay_input->label(), nullptr) << "no second label under the roller";
}

struct LongDelay {
  const char* name;
  const char* typed;
  int percent;
  int taken;
};
void PrintTo(const LongDelay& c, std::ostream* os) {
  *os << c.name;
}

class LongDelayTest : public DelayFieldTest, public ::testing::WithParamInterface<LongDelay> {};

TEST_P(LongDelayTest, TheFieldShowsTheWholeDelayItTook) {
  const LongDelay& c = GetParam();
  ASSERT_TRUE(window->program_zoom().Set(c.percent));
  pump_events();
  TypeDelay(c.typed);
  EXPECT_EQ(window->run().delay(), c.taken);
  EXPECT_EQ(std::string(parts(window).delay_input->value()), std::to_string(c.taken));
  ExpectShownWhole();
}

INSTANTIATE_TEST_SUITE_P(Delays, LongDelayTest,
                         ::testing::Values(LongDelay{"HundredThousand", "100000", 100, 100000},
                                           LongDelay{"Largest", "2147483647", 100, 2147483647},
                                           LongDelay{"MillionZoomed", "1000000", 125, 1000000},
                                           LongDelay{"HundredThousandSmall", "100000", 75, 100000},
                                           LongDelay{"ShortAfterLong", "40", 100, 40}),
                         [](const ::testing::TestParamInfo<LongDelay>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DelayFieldTest, AShortDelayTakesTheFullTextSizeAgain) {
  const int full = parts(window).delay_input->textsize();
  TypeDelay("100000");
  EXPECT_LT(parts(window).delay_input->textsize(), full);
  TypeDelay("40");
  EXPECT_EQ(parts(window).delay_input->textsize(), full);
}

TEST_F(DelayFieldTest, ALongDelayStillFitsAfterAZoom) {
  TypeDelay("100000");
  ASSERT_TRUE(window->program_zoom().Set(150));
  pump_events();
  EXPECT_STREQ(parts(window).delay_input->value(), "100000");
  ExpectShownWhole();
  ASSERT_TRUE(window->program_zoom().Set(100));
  pump_events();
  ExpectShownWhole();
  TypeDelay("25");
  EXPECT_EQ(parts(window).delay_input->textsize(), 14) << "the layout's size at 100%";
}

TEST_F(DelayFieldTest, TheRollerShowsItsDelayWhole) {
  parts(window).delay_roller->value(1.0);
  parts(window).delay_roller->do_callback();
  EXPECT_STREQ(parts(window).delay_input->value(), "1000");
  EXPECT_EQ(window->run().delay(), 1000);
  ExpectShownWhole();
}

}  // namespace
