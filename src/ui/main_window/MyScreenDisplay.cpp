/*
 * Turns the screen's control settings into two drawn colours and paints video memory with them.
 * The callbacks store a setting in the MyScreen passed as user data, then call ShowLook, which
 * computes the colours and schedules a redraw. The later draw hands them to the ScreenImage, so
 * nothing is painted inside a callback.
 */
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Valuator.H>

#include "machine/CPU.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MyScreen.h"
#include "ui/main_window/ScreenImage.h"

namespace {

const Fl_Color kGrey = fl_rgb_color(128, 128, 128);

// The "C" button's cycle: the text colour that follows each position.
const Fl_Color kTextColorCycle[] = {fl_rgb_color(255, 194, 0), fl_rgb_color(255, 255, 255),
                                    fl_rgb_color(0, 255, 0)};

}  // namespace

void MyScreen::ShowLook() {
  // The weight is the first colour's share: brightness 0 gives black text, and contrast 0 turns
  // text and background the same grey. Green (0, 255, 0) at brightness 0.5 becomes (0, 127, 0),
  // then at contrast 0.5 (64, 127, 64).
  const Fl_Color dimmed = fl_color_average(text_color, FL_BLACK, static_cast<float>(brightness));
  const Fl_Color foreground = fl_color_average(dimmed, kGrey, static_cast<float>(contrast));
  const Fl_Color background =
      fl_color_average(background_color, kGrey, static_cast<float>(contrast));
  shown_background_ = reverse == 1 ? foreground : background;
  shown_text_ = reverse == 1 ? background : foreground;
  color(shown_background_);
  redraw();
}

void MyScreen::draw() {
  if (!main_window || !main_window->machine()) {
    draw_box();
    return;
  }
  const Fl_Color surround = parent() ? parent()->color() : FL_BACKGROUND_COLOR;
  const int zoom = main_window->program_zoom().percent();
  // A look that differs from the last one makes the image render afresh; otherwise changed bytes
  // decide what is redrawn.
  const ScreenImage::Look look = {box(), w(), h(), shown_background_, shown_text_, surround, zoom};
  image_->Draw(x(), y(), look, main_window->machine()->memory);
}

void screen_color_cb(Fl_Widget* w, void* data) {
  MyScreen* screen = static_cast<MyScreen*>(data);
  if (!screen) return;
  // The index is used before it advances, so it must be 0 to 2 here; after 2 it wraps to 0.
  screen->text_color = kTextColorCycle[screen->color_index];
  screen->color_index = screen->color_index >= 2 ? 0 : screen->color_index + 1;
  screen->ShowLook();
  if (w) {
    w->color(screen->text_color);
    w->redraw();
  }
}

void reverse_color_cb(Fl_Widget* w, void* data) {
  MyScreen* screen = static_cast<MyScreen*>(data);
  if (!screen) return;
  screen->reverse = screen->reverse ? 0 : 1;
  if (w) {
    w->color(screen->reverse ? FL_WHITE : FL_BLACK);
    w->labelcolor(screen->reverse ? FL_BLACK : FL_WHITE);
    w->redraw();
  }
  screen->ShowLook();
}

void brightness_cb(Fl_Widget* w, void* data) {
  MyScreen* screen = static_cast<MyScreen*>(data);
  Fl_Valuator* dial = dynamic_cast<Fl_Valuator*>(w);
  // The cast also gives null for a widget that is no valuator, and the setting then stays.
  if (!screen || !dial) return;
  screen->brightness = dial->value();
  screen->ShowLook();
}

void contrast_cb(Fl_Widget* w, void* data) {
  MyScreen* screen = static_cast<MyScreen*>(data);
  Fl_Valuator* dial = dynamic_cast<Fl_Valuator*>(w);
  if (!screen || !dial) return;
  screen->contrast = dial->value();
  screen->ShowLook();
}
