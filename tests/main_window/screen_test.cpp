// The video screen: video memory shown as 25 rows of 80 characters, its colour controls, and
// the kept picture that redraws only changed cells.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "DisplayTestSupport.h"
#include "MainWindowParts.h"
#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MyScreen.h"

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kAmber{255, 194, 0};
const Rgb kWhite{255, 255, 255};

}  // namespace

class ScreenTest : public DisplayTest {
 protected:
  MyScreen* screen() const { return parts(window).screen; }
  // Video memory starts at address 0, and the cell at a row and column is byte 80 * row + column;
  // row 24, column 79 is byte 1999.
  unsigned char* video() const { return window->machine()->memory; }
  // The pixels of one character cell.
  Picture Cell(int row, int column) {
    // Cells are 8 by 12 pixels inside a margin of 6, so the last cell starts 638 pixels right of
    // and 294 below the screen's corner.
    return take_picture(window, screen()->x() + 6 + 8 * column, screen()->y() + 6 + 12 * row, 8,
                        12);
  }
  // The inside of the screen, within its margins.
  Picture Inside() { return take_picture(window, screen()->x() + 6, screen()->y() + 6, 640, 300); }
  // Four pixels down is still inside the top margin, above the first row of cells, so this reads
  // the background whatever the text is.
  Rgb Background() { return read_pixel(window, screen()->x() + 300, screen()->y() + 4); }
};

TEST_F(ScreenTest, DefaultLookIsGreenTextOnBlack) {
  video()[0] = 'A';
  pump_events();
  Picture cell = Cell(0, 0);
  EXPECT_TRUE(cell.contains(kGreen));
  EXPECT_EQ(cell.at(cell.x, cell.y), kBlack);
  EXPECT_EQ(Background(), kBlack);
  EXPECT_FALSE(Cell(0, 1).contains(kGreen));
}

TEST_F(ScreenTest, LastVideoByteShowsInTheLastCellAndTheNextByteNowhere) {
  video()[2000] = 'M';
  screen()->redraw();
  EXPECT_EQ(Inside().count(kBlack), 640 * 300);

  video()[1999] = 'M';
  screen()->redraw();
  EXPECT_TRUE(Cell(24, 79).contains(kGreen));
  // Equal counts mean that no green pixel lies outside the last cell.
  EXPECT_EQ(Inside().count(kGreen), Cell(24, 79).count(kGreen));
}

TEST_F(ScreenTest, ColourButtonCyclesAmberWhiteGreenAndShowsTheColour) {
  video()[0] = 'M';
  const struct {
    Fl_Color color;
    Rgb drawn;
  } cycle[] = {{fl_rgb_color(255, 194, 0), kAmber},
               {fl_rgb_color(255, 255, 255), kWhite},
               {fl_rgb_color(0, 255, 0), kGreen},
               {fl_rgb_color(255, 194, 0), kAmber}};
  // FL_GREEN is a palette index and fl_rgb_color(0, 255, 0) an RGB value: they draw alike but
  // compare unequal, so the starting colour is checked apart from the cycle. The fourth step,
  // amber again, shows that the cycle wraps.
  EXPECT_EQ(parts(window).color_button->color(), FL_GREEN);
  for (const auto& step : cycle) {
    SCOPED_TRACE(step.drawn);
    click(parts(window).color_button);
    EXPECT_EQ(screen()->text_color, step.color);
    EXPECT_EQ(parts(window).color_button->color(), step.color);
    EXPECT_TRUE(Cell(0, 0).contains(step.drawn));
  }
}

TEST_F(ScreenTest, ReverseSwapsTextAndBackgroundAndTheButtonColours) {
  video()[0] = 'M';
  click(parts(window).reverse_button);
  EXPECT_EQ(screen()->reverse, 1);
  EXPECT_EQ(Background(), kGreen);
  EXPECT_TRUE(Cell(0, 0).contains(kBlack));
  EXPECT_EQ(parts(window).reverse_button->color(), FL_WHITE);
  EXPECT_EQ(parts(window).reverse_button->labelcolor(), FL_BLACK);

  click(parts(window).reverse_button);
  EXPECT_EQ(screen()->reverse, 0);
  EXPECT_EQ(Background(), kBlack);
  EXPECT_TRUE(Cell(0, 0).contains(kGreen));
  EXPECT_EQ(parts(window).reverse_button->color(), FL_BLACK);
  EXPECT_EQ(parts(window).reverse_button->labelcolor(), FL_WHITE);
}

TEST_F(ScreenTest, HalfContrastMixesTextAndBackgroundWithGrey) {
  video()[0] = 'M';
  parts(window).contrast_dial->value(0.5);
  // Setting a dial's value in code does not run its callback, so the test calls it as a turn by
  // the user would.
  parts(window).contrast_dial->do_callback();
  pump_events();
  EXPECT_EQ(screen()->contrast, 0.5);
  // Half contrast moves each channel halfway to mid grey: 0 rises to 64 and 255 falls to 191,
  // which turns green into 64, 191, 64.
  EXPECT_EQ(Background(), (Rgb{64, 64, 64}));
  EXPECT_TRUE(Cell(0, 0).contains(Rgb{64, 191, 64}));
}

TEST_F(ScreenTest, ZeroBrightnessBlacksOutTheTextAlsoInReverse) {
  std::memset(video(), 'M', 80);
  parts(window).brightness_dial->value(0.0);
  parts(window).brightness_dial->do_callback();
  pump_events();
  EXPECT_EQ(Inside().count(kBlack), 640 * 300);

  // Reversed, the background takes the text's colour, which at zero brightness is black as well.
  click(parts(window).reverse_button);
  EXPECT_EQ(Background(), kBlack);
  EXPECT_EQ(Inside().count(kBlack), 640 * 300);
}

TEST_F(ScreenTest, ClearScreenEmptiesVideoMemoryOnly) {
  // One byte more than the screen holds is filled, so that clearing too far would show at 2000.
  std::memset(video(), 'Q', 2001);
  window->ClearScreen();
  EXPECT_EQ(Inside().count(kBlack), 640 * 300);
  EXPECT_EQ(video()[1999], 0);
  EXPECT_EQ(video()[2000], 'Q');
}

// Cell by cell updates give exactly the picture that drawing every character afresh gives, also
// where wide letters, descenders, bytes above 127 and control bytes (drawn as ^A) reach into
// neighbouring cells.
TEST_F(ScreenTest, KeptPictureEqualsAFreshDrawing) {
  const unsigned char kinds[] = {'W', '@', 'g', 'j', 'y', '_', 'M', '|', '#', ' ',
                                 0,   200, 255, 128, 1,   9,   10,  27,  31,  127};
  // A fixed seed repeats the same sequence on each run with the same library, so a failing round
  // can be reproduced.
  std::srand(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 60; ++i) {
      // The first round steps by 33 to reach 60 different cells, the last being 59 * 33 = 1947.
      // Later rounds pick at random, and as video memory is not cleared between rounds, they
      // change cells that already hold characters.
      const int cell = round == 0 ? i * 33 : std::rand() % 2000;
      video()[cell] = kinds[std::rand() % sizeof kinds];
    }
    // Column 79 and row 24, which starts at byte 1920, are forced because their characters have no
    // neighbouring cell to reach into, only the margin.
    for (int i = 0; i < 3; ++i) video()[(std::rand() % 25) * 80 + 79] = 'W';  // right edge
    for (int i = 0; i < 3; ++i) video()[1920 + std::rand() % 80] = 'g';       // bottom row
    screen()->redraw();
    Picture kept = take_picture(window, screen()->x(), screen()->y(), screen()->w(), screen()->h());

    // A change of look draws everything afresh; changing it back gives the fresh picture.
    click(parts(window).reverse_button);
    // The reversed look must be handled before the second click; otherwise the two changes could
    // cancel out and the kept picture would be compared with itself.
    pump_events();
    click(parts(window).reverse_button);
    Picture fresh =
        take_picture(window, screen()->x(), screen()->y(), screen()->w(), screen()->h());
    EXPECT_TRUE(kept.rgb == fresh.rgb);
  }
}
