// The Delay and Address fields read their numbers as before, and show what was taken once the
// student leaves them: text without digits is a delay of 0, a negative delay or an address
// outside memory is not taken and the field shows again the value in effect.
#include <gtest/gtest.h>
// gtest comes first: the toolkit's X headers define None, which gtest uses as a name.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <ostream>
#include <string>

#include "DebuggingTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RunDriver.h"
#include "ui/main_window/MemoryRegion.h"

namespace {

struct FieldCase {
  const char* name;
  bool delay;         // the Delay field, else the Address field
  const char* typed;  // after a valid value: 40 for the delay, 500 for the address
  const char* shown;  // once the focus has left the field
  int taken;          // the delay in effect, or the grid's first address
};
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

class NumberFieldTest : public DebuggingTest, public ::testing::WithParamInterface<FieldCase> {
 protected:
  // Types text into a field, replacing what it held, and moves the focus on as a click elsewhere
  // does.
  void TypeInto(Fl_Input* field, const std::string& text) {
    Fl::focus(field);
    field->value("");
    for (char c : text) Key(static_cast<unsigned char>(c), 0, field);
    Fl::focus(parts(window).memory_region);
    pump_events();
  }
};

TEST_P(NumberFieldTest, TheFieldShowsWhatWasTaken) {
  const FieldCase& c = GetParam();
  Fl_Input* field = c.delay ? parts(window).delay_input : parts(window).address_input;
  TypeInto(field, c.delay ? "40" : "500");
  TypeInto(field, c.typed);
  EXPECT_STREQ(field->value(), c.shown);
  if (c.delay) {
    EXPECT_EQ(window->run().delay(), c.taken);
  } else {
    window->redraw();
    pump_events();
    EXPECT_EQ(parts(window).memory_region->first_address, c.taken);
  }
}

const FieldCase kFields[] = {
    {"DelayNumber", true, "100", "100", 100},
    {"DelayWithoutDigits", true, "abc", "0", 0},
    {"DelayNegative", true, "-5", "40", 40},
    {"AddressNumber", false, "1200", "1200", 1200},
    {"AddressBeyondMemory", false, "2000000", "500", 500},
    {"AddressNegative", false, "-5", "500", 500},
};

INSTANTIATE_TEST_SUITE_P(Fields, NumberFieldTest, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
